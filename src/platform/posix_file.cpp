// Real files under both backends.
#include "platform/posix_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace fbrowse::platform {

std::optional<int> OpenReadOnlyFile(const char* name) {
  int fd = ::open(name, O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISBLK(st.st_mode))) {
    ::close(fd);
    return std::nullopt;
  }
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

std::uint64_t FileSizeOf(int fd) {
  // The file position is not used by the positioned reads, so moving it costs nothing.
  off_t end = ::lseek(fd, 0, SEEK_END);
  return end > 0 ? std::uint64_t(end) : 0;
}

std::uint8_t CriticalCodeForErrno(int error) {
  switch (error) {
    case ENXIO:
    case ENODEV:
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
      return kErrorNotReady;
    default:
      return kErrorReadFault;
  }
}

std::optional<std::size_t> ReadFileAt(int fd, std::uint64_t offset, std::span<std::uint8_t> buffer,
                                      CriticalErrorHandler handler, void* context) {
  std::size_t done = 0;
  while (done < buffer.size()) {
    ssize_t got = ::pread(fd, buffer.data() + done, buffer.size() - done, off_t(offset + done));
    if (got > 0) {
      done += std::size_t(got);
      continue;
    }
    if (got == 0) break;
    if (errno == EINTR) continue;
    int answer = handler ? handler(context, CriticalCodeForErrno(errno), kDriveC) : kCriticalFail;
    if (answer != kCriticalRetry) return std::nullopt;
  }
  return done;
}

}  // namespace fbrowse::platform
