// The DOS services on Unix, for the terminal backend.
#include "platform/terminal_dos.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/posix_file.h"
#include "platform/terminal_session.h"

namespace fbrowse::platform {

void TerminalDos::WriteText(std::string_view text) {
  pending_output_.append(text.substr(0, text.find('$')));
  pending_output_ += '\n';
}

std::uint8_t TerminalDos::ReadCharacter() {
  if (pending_scan_ >= 0) {
    auto s = std::uint8_t(pending_scan_);
    pending_scan_ = -1;
    return s;
  }
  std::uint16_t key = keyboard_.ReadCommandKey();
  auto c = std::uint8_t(key & 0xFF);
  if (c == 0) pending_scan_ = key >> 8;
  return c;
}

std::optional<FileHandle> TerminalDos::Open(const char* name) {
  auto fd = OpenReadOnlyFile(name);
  if (fd) positions_[*fd] = 0;
  return fd;
}

void TerminalDos::Seek(FileHandle handle, std::uint64_t offset) {
  if (auto it = positions_.find(handle); it != positions_.end()) it->second = offset;
}

std::optional<std::size_t> TerminalDos::Read(FileHandle handle, std::span<std::uint8_t> buffer) {
  auto it = positions_.find(handle);
  if (it == positions_.end()) return std::nullopt;
  screen_.PresentIfStale();
  auto got = ReadFileAt(handle, it->second, buffer, handler_, context_);
  if (got) it->second += *got;
  return got;
}

void TerminalDos::Close(FileHandle handle) {
  if (positions_.erase(handle) > 0) ::close(handle);
}

std::uint64_t TerminalDos::FileSize(FileHandle handle) {
  return FileSizeOf(handle);
}

void TerminalDos::FlushOutput() {
  std::fflush(stdout);
  WriteAll(STDERR_FILENO, error_note_.data(), error_note_.size());
  error_note_.clear();
  WriteAll(STDOUT_FILENO, pending_output_.data(), pending_output_.size());
  pending_output_.clear();
}

void TerminalDos::DoTerminate(int code) {
  screen_.GiveBack();
  FlushOutput();
  std::exit(code);
}

}  // namespace fbrowse::platform
