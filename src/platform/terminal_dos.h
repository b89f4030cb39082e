// The DOS services of the terminal backend: the file named on the command line, text for
// standard output (kept until the terminal is given back, so that it lands on the shell's
// screen), console input from the backend's keyboard, read-only files with the critical-error
// handler, and terminate.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/bios_services.h"
#include "platform/dos_services.h"

namespace fbrowse::platform {

// What the DOS services ask of the terminal the backend draws on.
class TerminalScreen {
 public:
  // Draws what was painted, when the last drawing is long ago: a long scan may be starting.
  virtual void PresentIfStale() = 0;
  virtual void GiveBack() = 0;

 protected:
  ~TerminalScreen() = default;
};

class TerminalDos : public DosServices {
 public:
  TerminalDos(std::string file_name, BiosServices& keyboard, TerminalScreen& screen)
      : file_name_(std::move(file_name)), keyboard_(keyboard), screen_(screen) {}

  DosVersion Version() override { return {5, 0}; }
  CommandTail CommandLine() override { return {file_name_, true}; }
  void WriteText(std::string_view text) override;
  std::uint8_t ReadCharacter() override;
  std::optional<FileHandle> Open(const char* name) override;
  void Seek(FileHandle handle, std::uint64_t offset) override;
  std::optional<std::size_t> Read(FileHandle handle, std::span<std::uint8_t> buffer) override;
  void Close(FileHandle handle) override;
  std::uint64_t FileSize(FileHandle handle) override;
  void SetCriticalErrorHandler(CriticalErrorHandler handler, void* context) override {
    handler_ = handler;
    context_ = context;
  }

  // A line for standard error, written before the text kept for standard output.
  void SetErrorNote(std::string note) { error_note_ = std::move(note); }
  // Writes the note and the text kept for standard output.
  void FlushOutput();

 protected:
  [[noreturn]] void DoTerminate(int code) override;

 private:
  std::string file_name_;
  BiosServices& keyboard_;
  TerminalScreen& screen_;
  std::string pending_output_;
  std::string error_note_;
  int pending_scan_ = -1;
  std::map<FileHandle, std::uint64_t> positions_;
  CriticalErrorHandler handler_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace fbrowse::platform
