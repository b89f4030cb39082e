// The DOS services on Unix, for the terminal backend.
#include "platform/terminal_dos.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/posix_file.h"
#include "platform/terminal_session.h"

namespace fbrowse::platform {

namespace {
// Growth of the file shown at its end is told no more often than this.
constexpr auto kGrowthInterval = std::chrono::milliseconds(100);
}  // namespace

TerminalDos::TerminalDos(std::string program_name, std::string file_name,
                         StandardInput standard_input, BiosServices& keyboard,
                         TerminalScreen& screen)
    : program_name_(std::move(program_name)),
      file_name_(std::move(file_name)),
      standard_input_(standard_input),
      keyboard_(keyboard),
      screen_(screen) {
  // No name while standard input is not the terminal: standard input is the file.
  if (file_name_.empty() && standard_input_.aside >= 0) file_name_ = kStandardInputName;
}

TerminalDos::~TerminalDos() {
  if (changes_fd_ >= 0) ::close(changes_fd_);
}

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
  // A command: the streams may be read on as far as it asks, up to the bound past what the
  // commands before it reached. Only a key moves the bound: a repaint for data that came (a
  // page that follows a stream's end), or a line that does not end, never does.
  AllowStreamsFurther();
  auto c = std::uint8_t(key & 0xFF);
  if (c == 0) pending_scan_ = key >> 8;
  return c;
}

bool TerminalDos::WaitForKeyOrGrowth(FileHandle handle, std::uint64_t size) {
  for (;;) {
    // This is the command loop's wait too: the display may take a new size here.
    keyboard_.TakeRequestedDisplaySize();
    if (pending_scan_ >= 0 || keyboard_.KeyWaiting()) return true;
    int timeout = -1;
    // What the copy has taken in while waiting (the copy itself runs in WaitOnce), or what a
    // file that is written to holds now (its changes wake the wait; a cut one does too).
    auto stream = streams_.find(handle);
    const bool changed = stream != streams_.end() ? stream->second->copied() > size
                                                  : FileSizeOf(handle) != size;
    if (changed) {
      const auto since = std::chrono::steady_clock::now() - last_growth_;
      if (since >= kGrowthInterval) {
        last_growth_ = std::chrono::steady_clock::now();
        return false;
      }
      timeout = int(std::chrono::duration_cast<std::chrono::milliseconds>(kGrowthInterval - since)
                        .count()) +
                1;
    }
    watching_changes_ = stream == streams_.end();
    screen_.WaitOnce(timeout);
    watching_changes_ = false;
  }
}

std::optional<FileHandle> TerminalDos::Open(const char* name) {
  // An open may wait too (a stalled network file): the line shown meanwhile names it.
  if (watch_) watch_->SetSubject(name);
  OpenedFile opened = OpenReadOnly(name, standard_input_.aside);
  if (opened.fd < 0 && standard_input_.terminal && std::string_view(name) == kStandardInputName)
    opened.reason = kNothingPipedIn;
  if (opened.fd >= 0 && opened.kind == FileKind::stream) {
    std::string note;
    auto copy = StreamCopy::Start(opened.fd, &opened.reason, StreamCopy::kReadAhead, &note);
    if (!note.empty()) pending_errors_ += program_name_ + ": " + note + "\n";
    if (copy) {
      streams_[opened.fd] = std::move(copy);
    } else {
      opened.fd = -1;
      pending_errors_ += OpenFailureLine(program_name_, name,
                                         std::string("no temporary file for its copy in /tmp: ") +
                                             opened.reason);
      return std::nullopt;
    }
  }
  if (opened.fd < 0) {
    pending_errors_ += OpenFailureLine(program_name_, name, opened.reason);
    return std::nullopt;
  }
  positions_[opened.fd] = 0;
  if (opened.kind == FileKind::file && changes_fd_ < 0) {
    // Tells when the file is written to, so that a page showing its end can follow it.
    changes_fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (changes_fd_ >= 0 && ::inotify_add_watch(changes_fd_, name, IN_MODIFY) < 0) {
      ::close(changes_fd_);
      changes_fd_ = -1;
    }
  }
  return opened.fd;
}

void TerminalDos::Seek(FileHandle handle, std::uint64_t offset) {
  if (auto it = positions_.find(handle); it != positions_.end()) it->second = offset;
}

std::optional<std::size_t> TerminalDos::Read(FileHandle handle, std::span<std::uint8_t> buffer) {
  auto it = positions_.find(handle);
  if (it == positions_.end()) return std::nullopt;
  screen_.PresentIfStale();
  auto stream = streams_.find(handle);
  if (watch_) watch_->progress().NoteRead(it->second);
  auto got = stream != streams_.end()
                 ? stream->second->ReadAt(it->second, buffer, handler_, context_)
                 : ReadFileAt(handle, it->second, buffer, handler_, context_);
  if (watch_) watch_->progress().NoteReadDone();
  if (got) it->second += *got;
  return got;
}

void TerminalDos::Close(FileHandle handle) {
  if (positions_.erase(handle) == 0) return;
  if (streams_.erase(handle) == 0) ::close(handle);  // a stream's copy closes its own
}

std::uint64_t TerminalDos::FileSize(FileHandle handle) {
  auto stream = streams_.find(handle);
  return stream != streams_.end() ? stream->second->Size() : FileSizeOf(handle);
}

std::uint64_t TerminalDos::ChangeStamp(FileHandle handle) {
  return streams_.count(handle) != 0 ? 0 : ChangeStampOf(handle);
}

DosServices::SizeAndStamp TerminalDos::SizeAndStampOf(FileHandle handle) {
  if (streams_.count(handle) != 0) return {FileSize(handle), 0};
  const FileSizeAndStamp now = FileSizeAndStampOf(handle);
  return {now.size, now.stamp};
}

void TerminalDos::WaitForMoreData(FileHandle handle, std::uint64_t size) {
  auto stream = streams_.find(handle);
  if (stream == streams_.end()) return;
  screen_.BeginQuietWait();
  WaitForStream(*stream->second, size);
  screen_.EndQuietWait();
}

void TerminalDos::RunStreamToEnd(FileHandle handle, bool run) {
  auto stream = streams_.find(handle);
  if (stream != streams_.end()) stream->second->RunToEnd(run);
}

StreamFacts TerminalDos::StreamState(FileHandle handle) {
  auto stream = streams_.find(handle);
  return stream != streams_.end() ? stream->second->facts() : StreamFacts{};
}

int TerminalDos::StreamWaitFd() const {
  for (const auto& [handle, copy] : streams_) {
    if (int fd = copy->WaitFd(); fd >= 0) return fd;
  }
  return watching_changes_ ? changes_fd_ : -1;
}

void TerminalDos::CopyStreams() {
  for (auto& [handle, copy] : streams_) copy->CopySome();
  if (changes_fd_ >= 0) {
    alignas(inotify_event) char events[4096];
    while (::read(changes_fd_, events, sizeof events) > 0) {
    }
  }
}

void TerminalDos::AllowStreamsFurther() {
  for (auto& [handle, copy] : streams_) copy->AllowFurther();
}

void TerminalDos::FlushOutput() {
  std::fflush(stdout);
  WriteAll(STDERR_FILENO, error_note_.data(), error_note_.size());
  error_note_.clear();
  WriteAll(STDERR_FILENO, pending_errors_.data(), pending_errors_.size());
  pending_errors_.clear();
  WriteAll(STDOUT_FILENO, pending_output_.data(), pending_output_.size());
  pending_output_.clear();
}

void TerminalDos::DoTerminate(int code) {
  screen_.GiveBack();
  FlushOutput();
  std::exit(code);
}

}  // namespace fbrowse::platform
