// The DOS services of the terminal backend: the file named on the command line, text for
// standard output (kept until the terminal is given back, so that it lands on the shell's
// screen), console input from the backend's keyboard, read-only files with the critical-error
// handler, and terminate.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/bios_services.h"
#include "platform/dos_services.h"
#include "platform/long_read_watch.h"
#include "platform/stream_copy.h"
#include "platform/terminal_stdin.h"

namespace fbrowse::platform {

// What the DOS services ask of the terminal the backend draws on.
class TerminalScreen {
 public:
  // Draws what was painted, when the last drawing is long ago: a long scan may be starting.
  virtual void PresentIfStale() = 0;
  virtual void GiveBack() = 0;
  // Draws, then waits up to `timeout_ms` (-1: for ever) for a key or a stream that is ready,
  // copying what it has; returns when either came or the time is up.
  virtual void WaitOnce(int timeout_ms) = 0;
  // Around a wait that draws nothing and reads no key (for a stream's data): the program is not
  // busy meanwhile, so nothing takes the terminal to say what it waits for.
  virtual void BeginQuietWait() = 0;
  virtual void EndQuietWait() = 0;

 protected:
  ~TerminalScreen() = default;
};

class TerminalDos : public DosServices {
 public:
  // `program_name` begins the lines written to standard error; `standard_input`: what
  // standard input was when it is not the terminal, the file that "-" and a missing name stand
  // for.
  TerminalDos(std::string program_name, std::string file_name, StandardInput standard_input,
              BiosServices& keyboard, TerminalScreen& screen);
  ~TerminalDos() override;

  DosVersion Version() override { return {5, 0}; }
  CommandTail CommandLine() override { return {file_name_, true}; }
  const std::string& program_name() const { return program_name_; }
  void WriteText(std::string_view text) override;
  std::uint8_t ReadCharacter() override;
  bool WaitForKeyOrGrowth(FileHandle handle, std::uint64_t size) override;
  std::optional<FileHandle> Open(const char* name) override;
  void Seek(FileHandle handle, std::uint64_t offset) override;
  std::optional<std::size_t> Read(FileHandle handle, std::span<std::uint8_t> buffer) override;
  void Close(FileHandle handle) override;
  std::uint64_t FileSize(FileHandle handle) override;
  std::uint64_t ChangeStamp(FileHandle handle) override;
  SizeAndStamp SizeAndStampOf(FileHandle handle) override;
  void WaitForMoreData(FileHandle handle, std::uint64_t size) override;
  void RunStreamToEnd(FileHandle handle, bool run) override;
  StreamFacts StreamState(FileHandle handle) override;
  void SetCriticalErrorHandler(CriticalErrorHandler handler, void* context) override {
    handler_ = handler;
    context_ = context;
  }

  // Where reads note their place and the files opened their names, for the line shown while a
  // read runs long (nullptr: nowhere).
  void SetLongReadWatch(LongReadWatch* watch) { watch_ = watch; }

  // A line for standard error, written before the text kept for standard output.
  void SetErrorNote(std::string note) { error_note_ = std::move(note); }
  // Writes the note and the lines kept for standard error, then the text kept for standard
  // output.
  void FlushOutput();

  // The streams being copied, for the backend's wait: the descriptor to poll (-1: none wanted
  // now), and the copy of what is ready once it is readable.
  int StreamWaitFd() const;
  void CopyStreams();
  // The user is about to press a key: the streams may be read further ahead.
  void AllowStreamsFurther();

 protected:
  [[noreturn]] void DoTerminate(int code) override;

 private:
  std::string program_name_;
  std::string file_name_;
  StandardInput standard_input_;
  BiosServices& keyboard_;
  TerminalScreen& screen_;
  std::string pending_errors_;
  std::string pending_output_;
  std::map<FileHandle, std::unique_ptr<StreamCopy>> streams_;
  std::chrono::steady_clock::time_point last_growth_{};
  int changes_fd_ = -1;            // inotify on the file read in place, -1: none
  bool watching_changes_ = false;  // a wait for more data of that file is on
  std::string error_note_;
  int pending_scan_ = -1;
  std::map<FileHandle, std::uint64_t> positions_;
  LongReadWatch* watch_ = nullptr;
  CriticalErrorHandler handler_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace fbrowse::platform
