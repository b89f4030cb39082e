// The operating-system services the browser calls, shaped as DOS offers them: version, console
// output and input without echo, read-only files, terminate, the critical-error vector and the
// command line. Two backends implement them: the in-memory one for tests and the terminal one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string_view>

namespace fbrowse::platform {

struct DosVersion {
  std::uint8_t major = 5;
  std::uint8_t minor = 0;
};

// The critical-error answers of DOS.
inline constexpr int kCriticalRetry = 1;
inline constexpr int kCriticalFail = 3;

// Critical-error codes the file services raise.
inline constexpr std::uint8_t kErrorNotReady = 2;
inline constexpr std::uint8_t kErrorReadFault = 11;
inline constexpr std::uint8_t kDriveC = 2;

// Called inside a failing file service with the error code and the drive (0 = A); answers
// kCriticalRetry or kCriticalFail. `context` is whatever was registered with it.
using CriticalErrorHandler = int (*)(void* context, std::uint8_t code, std::uint8_t drive);

using FileHandle = int;

// The file name that stands for standard input.
inline constexpr std::string_view kStandardInputName = "-";

// What a stream has delivered so far. For a file read in place: not a stream, ended.
struct StreamFacts {
  bool stream = false;
  bool ended = true;            // nothing more will come
  bool cut = false;             // the copy could take no more: the input was cut short
  std::uint64_t delivered = 0;  // bytes copied so far
};

// What the command line gives: on Unix the first argument names the file whole; a DOS-style
// tail (the virtual backend can give one) names it by its first word.
struct CommandTail {
  std::string_view text;    // empty: no name given
  bool whole_name = false;  // true: `text` is the name as it stands
};

class DosServices {
 public:
  virtual ~DosServices() = default;

  virtual DosVersion Version() = 0;
  virtual CommandTail CommandLine() = 0;

  // Writes `text` up to (not including) its first '$' to standard output, then a newline.
  virtual void WriteText(std::string_view text) = 0;

  // Waits for a key; an extended key arrives as 00h and the next call gives its scan code. A
  // key read here moves on the bound of a stream's read-ahead (from the furthest byte read).
  [[nodiscard]] virtual std::uint8_t ReadCharacter() = 0;
  // Waits until a key is waiting (true; ReadCharacter then reads it at once) or the file no
  // longer has `size` bytes (false: it grew, or a file read in place was cut), which is told at
  // most about ten times a second. It leaves
  // the read-ahead bound where the last key put it, so data arriving without a key stops there.
  [[nodiscard]] virtual bool WaitForKeyOrGrowth(FileHandle handle, std::uint64_t size) = 0;

  // Opens a file read-only: a regular file or a block device in place, a stream (standard
  // input as "-", a pipe, a FIFO, a character device other than a terminal) through a copy
  // that is read like a file. nullopt when it cannot be opened; the reason has then gone to
  // standard error (after the terminal is given back), one line naming the file.
  [[nodiscard]] virtual std::optional<FileHandle> Open(const char* name) = 0;
  virtual void Seek(FileHandle handle, std::uint64_t offset) = 0;
  // Reads up to buffer.size() bytes (fewer only at the end of the file). A failure goes through
  // the critical-error handler; when it answers fail the read returns nullopt.
  [[nodiscard]] virtual std::optional<std::size_t> Read(FileHandle handle,
                                                        std::span<std::uint8_t> buffer) = 0;
  virtual void Close(FileHandle handle) = 0;
  // The size of the file as the system reports it now (moving the file pointer to the end, as
  // DOS would): where a reader going forward can expect the data to end.
  virtual std::uint64_t FileSize(FileHandle handle) = 0;
  // A number that changes whenever the contents of the file read in place change (on Unix its
  // times of change); reads nothing. 0 for a stream, whose copy only ever grows.
  virtual std::uint64_t ChangeStamp(FileHandle handle) = 0;
  // Both at once, as a look at the file needs them (one question to the system where it can).
  struct SizeAndStamp {
    std::uint64_t size = 0;
    std::uint64_t stamp = 0;
  };
  virtual SizeAndStamp SizeAndStampOf(FileHandle handle) {
    return {FileSize(handle), ChangeStamp(handle)};
  }
  // Waits, drawing nothing and reading no key, until the stream `handle` holds more than `size`
  // bytes or will hold no more (it has ended, or its copy can take no more); returns at once
  // for a file read in place.
  virtual void WaitForMoreData(FileHandle handle, std::uint64_t size) = 0;
  // From true to false: the stream `handle` is copied on to its end while the program waits
  // (WaitForKeyOrGrowth), past the read-ahead bound; false stops it where it is. Nothing for a
  // file read in place.
  virtual void RunStreamToEnd(FileHandle handle, bool run) = 0;
  // Whether the file is a stream, and what it has delivered; reads and copies nothing.
  virtual StreamFacts StreamState(FileHandle handle) = 0;

  // Gives the terminal back and ends the process with `code`. The virtual backend throws
  // platform::Terminated instead, so that a test can observe the exit.
  [[noreturn]] void Terminate(int code) {
    DoTerminate(code);
    std::abort();  // a backend's DoTerminate never returns
  }

  virtual void SetCriticalErrorHandler(CriticalErrorHandler handler, void* context) = 0;

 protected:
  virtual void DoTerminate(int code) = 0;
};

// Thrown by the virtual backend's Terminate.
struct Terminated {
  int code;
};

}  // namespace fbrowse::platform
