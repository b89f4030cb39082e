// Read-only access to real files for both backends: the open rules (never blocking on a FIFO;
// regular files and block devices are read in place, pipes, FIFOs and character devices other
// than a terminal are streams), the reason a name cannot be opened, 64-bit seeks, reads that
// retry interrupted calls and continue short ones, and read failures turned into critical
// errors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/dos_services.h"

namespace fbrowse::platform {

enum class FileKind : std::uint8_t { file, stream };

struct OpenedFile {
  int fd = -1;  // -1: not opened, see `reason`
  FileKind kind = FileKind::file;
  const char* reason = "";  // the system's words for why it could not be opened
};

// Opens `name` read-only. `standard_input` is the descriptor that "-" names (-1: none; it is
// duplicated, so the caller keeps its own). A directory, a socket or a terminal cannot be
// opened.
[[nodiscard]] OpenedFile OpenReadOnly(const char* name, int standard_input = -1);

// The reason given when "-" names standard input and standard input is the terminal.
inline constexpr const char* kNothingPipedIn = "standard input is a terminal; nothing was piped in";

// The line for standard error before "File Not Found": "PROGRAM: NAME: REASON\n", the name and
// the reason quoted where they hold anything but printable characters (QuotedForTerminal).
std::string OpenFailureLine(std::string_view program, std::string_view name,
                            std::string_view reason);

// The size of the open file `fd` (a regular file or a block device); 0 when unknown.
std::uint64_t FileSizeOf(int fd);
// The file's times of change (contents and status) folded into one number; 0 when unknown.
std::uint64_t ChangeStampOf(int fd);
// FileSizeOf and ChangeStampOf together, from one fstat for a regular file.
struct FileSizeAndStamp {
  std::uint64_t size = 0;
  std::uint64_t stamp = 0;
};
FileSizeAndStamp FileSizeAndStampOf(int fd);

// The critical-error code DOS would give for a failed read with this errno.
std::uint8_t CriticalCodeForErrno(int error);

// Reads up to buffer.size() bytes at `offset`; stops early only at the end of the file. On a
// failure calls `handler` (when set) with the code and drive C: and retries while it answers
// retry; nullopt once it answers fail (or when there is no handler).
std::optional<std::size_t> ReadFileAt(int fd, std::uint64_t offset, std::span<std::uint8_t> buffer,
                                      CriticalErrorHandler handler, void* context);

}  // namespace fbrowse::platform
