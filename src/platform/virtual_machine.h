// The in-memory machine the tests run on: video memory and BIOS data area (VideoState), a
// scripted keyboard with shift flags, a DOS of any version with a command line, real files and
// in-memory files with injectable read failures, and a terminate that throws Terminated.
//
// The display is 80 x 25 unless a test gives it another size (SetDisplaySize); ScriptResize()
// makes the window change size at a wait, as a terminal resize would.
//
// Keys: ScriptKeys() queues keys that arrive while the program waits (one arrival per wait);
// ScriptBurst() and ScriptPaste() queue keys that arrive together at one wait (a burst sent in
// one write, a bracketed paste); TypeAhead() puts keys straight into the BIOS buffer, arrived
// now. The keyboard's clock counts events: each wait that brings keys, each present for a
// wait and each closing of a paste's screen is one step, so a test can tell exactly which keys
// arrived before a screen was shown. When the program waits and the script is empty, the
// machine throws OutOfKeys, so that a test never hangs.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/bios_services.h"
#include "platform/dos_services.h"
#include "platform/key_queue.h"

namespace fbrowse::platform {

class StreamCopy;  // platform/stream_copy.h

struct OutOfKeys {};

class VirtualBios : public BiosServices {
 public:
  // Keys that arrive one per wait, in order.
  void ScriptKeys(std::initializer_list<std::uint16_t> keys);
  void ScriptKey(std::uint16_t key);
  // Keys that all arrive at the next wait, at one moment.
  void ScriptBurst(const std::vector<std::uint16_t>& keys);
  // A bracketed paste that arrives whole at the next wait.
  void ScriptPaste(const std::vector<std::uint16_t>& keys);
  // A change of the shift flags that happens at the next wait (for a lone Alt: kShiftAlt,
  // then 0).
  void ScriptShiftFlags(std::uint8_t flags);
  // A resize of the window at the next wait: the backend requests the new size (any size; the
  // display takes it at the command loop's wait, if it is large enough).
  void ScriptResize(DisplaySize size);
  // Something that happens at a wait in place of a key (a file that grows, say).
  void ScriptAction(std::function<void()> action);
  // A key already waiting in the BIOS buffer: it arrived now, before whatever is shown next.
  void TypeAhead(std::uint16_t key) { Arrive({key, false, clock_}); }
  std::size_t ScriptedLeft() const { return script_.size(); }
  // Whether an action is still to come: only then can a wait end without a key.
  bool ActionScripted() const;
  // Whether the next thing scripted is an action (false when nothing is).
  bool ActionNext() const;
  std::size_t waits() const { return waits_; }
  std::size_t presents() const { return presents_; }
  KeyMoment now() const { return clock_; }

  // What the keyboard did, in order, kept once a test asks for it: the keys as they arrive and
  // as the program reads them, each present for a wait and each closing of a paste's screen
  // (their moment in `key.arrived`).
  struct KeyEvent {
    enum class Kind : std::uint8_t { arrived, presented, pastes_dropped, read } kind;
    DecodedKey key;
  };
  void KeepLog() { keep_log_ = true; }
  const std::vector<KeyEvent>& log() const { return log_; }

  bool KeyWaiting() override { return !keys_.empty(); }
  std::uint16_t ReadKey() override;
  KeyMoment LastKeyArrived() const override { return last_arrived_; }
  std::uint8_t ShiftFlags() override { return shift_flags_; }
  KeyMoment PresentForKeys() override;
  void DiscardTypeAhead(KeyMoment shown) override { keys_.DropBefore(shown); }
  void DiscardPastesBefore(KeyMoment moment) override { keys_.DropPastesBefore(moment); }
  void DropPastes() override;
  void WaitForInput() override;
  // Records the rows as the bytes of their cells, trailing blanks left out.
  void PrintRows(int first_row, int count, std::uint8_t plain_attribute) override;
  const std::vector<std::string>& printed() const { return printed_; }

 private:
  struct Event {
    enum class Kind : std::uint8_t { key, shift_flags, resize, action } kind;
    std::uint16_t value;
    bool pasted = false;
    bool with_previous = false;  // arrives at the same wait as the event before
    DisplaySize size{};          // of a resize
    std::function<void()> action{};
  };
  KeyMoment Step() { return clock_ += KeyMoment(1); }
  void Arrive(DecodedKey key);
  void Log(KeyEvent::Kind kind, DecodedKey key) {
    if (keep_log_) log_.push_back({kind, key});
  }

  std::deque<Event> script_;
  KeyQueue keys_;
  KeyMoment clock_{0};
  KeyMoment last_arrived_{0};
  std::uint8_t shift_flags_ = 0;
  std::size_t waits_ = 0;
  std::size_t presents_ = 0;
  bool keep_log_ = false;
  std::vector<KeyEvent> log_;
  std::vector<std::string> printed_;
};

// An in-memory file's contents: either bytes, or a generator for files too large to hold.
struct MemoryFile {
  std::string bytes;
  std::uint64_t generated_size = 0;  // used when `generate` is set
  std::function<void(std::uint64_t offset, std::span<std::uint8_t> out)> generate;
  // Read failures: a read that touches the bytes from `fail_offset` (`fail_length` of them)
  // fails while `failures_left` > 0; with `fail_every_other`, only every other such read fails
  // (a place that comes and goes).
  std::uint64_t fail_offset = 0;
  std::uint64_t fail_length = 1;
  int failures_left = 0;
  bool fail_every_other = false;
  std::uint64_t touches = 0;  // reads that touched the failing bytes so far
  std::uint8_t fail_code = kErrorReadFault;

  std::uint64_t size() const { return generate ? generated_size : bytes.size(); }
};

class VirtualDos : public DosServices {
 public:
  explicit VirtualDos(VirtualBios& keyboard) : keyboard_(keyboard) {}
  ~VirtualDos() override;

  void SetVersion(DosVersion v) { version_ = v; }
  // The name that begins the lines written to standard error, as a program's would.
  void SetProgramName(std::string name) { program_name_ = std::move(name); }
  // A DOS-style tail (the name is its first word) or, with whole_name, one Unix argument.
  void SetCommandLine(std::string text, bool whole_name = false);
  MemoryFile& AddFile(const std::string& name, std::string bytes);
  MemoryFile& AddGeneratedFile(const std::string& name, std::uint64_t size,
                               std::function<void(std::uint64_t, std::span<std::uint8_t>)> gen);
  MemoryFile* File(const std::string& name);
  // Real files are opened from the file system when no in-memory file has the name.

  const std::vector<std::string>& output() const { return output_; }
  // Lines written to standard error (the reason a file cannot be opened).
  const std::vector<std::string>& errors() const { return errors_; }
  // The descriptor that the name "-" opens (-1: none).
  void SetStandardInput(int fd) { standard_input_ = fd; }
  // How far a stream opened from here on is read ahead (0: StreamCopy::kReadAhead).
  void SetStreamReadAhead(std::uint64_t bytes) { stream_read_ahead_ = bytes; }
  // The copy behind an open stream, nullptr for anything else.
  const StreamCopy* Stream(FileHandle handle) const;
  StreamCopy* Stream(FileHandle handle);
  std::optional<int> exit_code() const { return exit_code_; }
  int open_files() const { return int(handles_.size()); }
  std::size_t reads() const { return reads_; }
  CriticalErrorHandler handler() const { return handler_; }
  void* handler_context() const { return handler_context_; }

  DosVersion Version() override { return version_; }
  CommandTail CommandLine() override { return {command_line_, whole_name_}; }
  void WriteText(std::string_view text) override;
  std::uint8_t ReadCharacter() override;
  bool WaitForKeyOrGrowth(FileHandle handle, std::uint64_t size) override;
  std::optional<FileHandle> Open(const char* name) override;
  void Seek(FileHandle handle, std::uint64_t offset) override;
  std::optional<std::size_t> Read(FileHandle handle, std::span<std::uint8_t> buffer) override;
  void Close(FileHandle handle) override;
  std::uint64_t FileSize(FileHandle handle) override;
  std::uint64_t ChangeStamp(FileHandle handle) override;
  void WaitForMoreData(FileHandle handle, std::uint64_t size) override;
  void RunStreamToEnd(FileHandle handle, bool run) override;
  StreamFacts StreamState(FileHandle handle) override;
  void SetCriticalErrorHandler(CriticalErrorHandler handler, void* context) override {
    handler_ = handler;
    handler_context_ = context;
  }

 protected:
  void DoTerminate(int code) override;

 private:
  struct Open_ {
    MemoryFile* memory = nullptr;  // or a real file:
    int fd = -1;
    std::shared_ptr<StreamCopy> stream;  // or a real stream
    std::uint64_t position = 0;
  };
  void AllowStreamsFurther();
  VirtualBios& keyboard_;
  DosVersion version_{};
  std::string program_name_ = "program";
  std::string command_line_;
  bool whole_name_ = false;
  std::map<std::string, MemoryFile> files_;
  std::map<FileHandle, Open_> handles_;
  FileHandle next_handle_ = 5;
  std::vector<std::string> output_;
  std::vector<std::string> errors_;
  int standard_input_ = -1;
  std::uint64_t stream_read_ahead_ = 0;  // 0: StreamCopy's own
  std::optional<int> exit_code_;
  std::optional<std::uint8_t> pending_scan_;
  CriticalErrorHandler handler_ = nullptr;
  void* handler_context_ = nullptr;
  std::size_t reads_ = 0;
};

// Both halves together, as a test holds them.
struct VirtualMachine {
  VirtualBios bios;
  VirtualDos dos{bios};
};

}  // namespace fbrowse::platform
