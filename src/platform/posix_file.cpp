// Real files under both backends.
#include "platform/posix_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/quoted_text.h"

namespace fbrowse::platform {

namespace {

// True for a file whose contents are made as they are read, so that its size says nothing.
bool SizeIsMadeUp(int fd, const struct stat& st) {
  constexpr long kProcfs = 0x9fa0, kSysfs = 0x62656572;
  struct statfs fs {};
  return S_ISREG(st.st_mode) && st.st_size == 0 && ::fstatfs(fd, &fs) == 0 &&
         (fs.f_type == kProcfs || fs.f_type == kSysfs);
}

}  // namespace

OpenedFile OpenReadOnly(const char* name, int standard_input) {
  OpenedFile opened;
  int fd = -1;
  if (std::string_view(name) == kStandardInputName) {
    fd = standard_input >= 0 ? ::fcntl(standard_input, F_DUPFD_CLOEXEC, 0) : -1;
    if (fd < 0) errno = EBADF;
  } else {
    fd = ::open(name, O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  }
  if (fd < 0) {
    opened.reason = std::strerror(errno);
    return opened;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    opened.reason = std::strerror(errno);
  } else if ((S_ISREG(st.st_mode) || S_ISBLK(st.st_mode)) && !SizeIsMadeUp(fd, st)) {
    opened.fd = fd;
  } else if (S_ISREG(st.st_mode)) {
    // A file of procfs or sysfs made as it is read (its size reads 0; /proc/kmsg blocks until
    // the kernel has something to say): read as it comes, as a stream.
    opened.fd = fd;
    opened.kind = FileKind::stream;
  } else if (S_ISFIFO(st.st_mode) || (S_ISCHR(st.st_mode) && !::isatty(fd))) {
    opened.fd = fd;
    opened.kind = FileKind::stream;
  } else if (S_ISDIR(st.st_mode)) {
    opened.reason = std::strerror(EISDIR);
  } else if (S_ISCHR(st.st_mode)) {
    opened.reason = "Is a terminal";  // the keys come from it
  } else {
    opened.reason = std::strerror(ENXIO);  // a socket
  }
  if (opened.fd < 0) {
    ::close(fd);
    return opened;
  }
  // A file is read with positioned reads, which should wait for the disk; a stream is read
  // only when poll says it is ready.
  if (opened.kind == FileKind::file) {
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  }
  return opened;
}

std::string OpenFailureLine(std::string_view program, std::string_view name,
                            std::string_view reason) {
  std::string line(program);
  line += ": ";
  line += QuotedForTerminal(name);
  line += ": ";
  line += QuotedForTerminal(reason);
  line += '\n';
  return line;
}

std::uint64_t FileSizeOf(int fd) {
  // The file position is not used by the positioned reads, so moving it costs nothing.
  off_t end = ::lseek(fd, 0, SEEK_END);
  return end > 0 ? std::uint64_t(end) : 0;
}

namespace {

std::uint64_t StampOf(const struct stat& st) {
  auto ns = [](const timespec& t) {
    return std::uint64_t(t.tv_sec) * 1000000000u + std::uint64_t(t.tv_nsec);
  };
  return ns(st.st_mtim) ^ (ns(st.st_ctim) << 1) ^ std::uint64_t(st.st_ino);
}

}  // namespace

std::uint64_t ChangeStampOf(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return 0;
  return StampOf(st);
}

FileSizeAndStamp FileSizeAndStampOf(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return {FileSizeOf(fd), 0};
  // A block device's size is known only by seeking to its end.
  if (!S_ISREG(st.st_mode)) return {FileSizeOf(fd), StampOf(st)};
  return {st.st_size > 0 ? std::uint64_t(st.st_size) : 0, StampOf(st)};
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
