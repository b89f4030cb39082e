// Read-only access to real files for both backends: the open rules (regular files and block
// devices only, never blocking on a FIFO), 64-bit seeks, reads that retry interrupted calls and
// continue short ones, and read failures turned into critical errors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/dos_services.h"

namespace fbrowse::platform {

// Opens `name` read-only; nullopt unless it is a regular file or a block device.
std::optional<int> OpenReadOnlyFile(const char* name);

// The size of the open file `fd` (a regular file or a block device); 0 when unknown.
std::uint64_t FileSizeOf(int fd);

// The critical-error code DOS would give for a failed read with this errno.
std::uint8_t CriticalCodeForErrno(int error);

// Reads up to buffer.size() bytes at `offset`; stops early only at the end of the file. On a
// failure calls `handler` (when set) with the code and drive C: and retries while it answers
// retry; nullopt once it answers fail (or when there is no handler).
std::optional<std::size_t> ReadFileAt(int fd, std::uint64_t offset, std::span<std::uint8_t> buffer,
                                      CriticalErrorHandler handler, void* context);

}  // namespace fbrowse::platform
