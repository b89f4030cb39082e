// A preload library for tests in a real terminal: read calls on one file fail with EIO while
// they touch a given byte, a given number of times. Set by the environment of the program:
//   FBROWSE_FAIL_FILE    the file whose reads fail (matched by device and inode)
//   FBROWSE_FAIL_OFFSET  the first byte that a failing read touches
//   FBROWSE_FAIL_LENGTH  how many bytes from there fail (1 when not set)
//   FBROWSE_FAIL_COUNT   how many reads fail before the bytes read again
//   FBROWSE_STALL_FILE   a file whose reads never return, as on a stalled network file system
// pread, pread64 and read are all covered, so the backend's choice of call does not matter.
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace {

using PreadFn = ssize_t (*)(int, void*, size_t, off_t);
using ReadFn = ssize_t (*)(int, void*, size_t);

struct Failure {
  bool set = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::uint64_t offset = 0;
  std::uint64_t length = 1;
  long left = 0;
};

Failure& TheFailure() {
  static Failure f = [] {
    Failure f;
    const char* file = std::getenv("FBROWSE_FAIL_FILE");
    const char* offset = std::getenv("FBROWSE_FAIL_OFFSET");
    const char* count = std::getenv("FBROWSE_FAIL_COUNT");
    struct stat st {};
    if (file && offset && count && ::stat(file, &st) == 0) {
      f.set = true;
      f.device = st.st_dev;
      f.inode = st.st_ino;
      f.offset = std::strtoull(offset, nullptr, 10);
      f.left = std::strtol(count, nullptr, 10);
      if (const char* length = std::getenv("FBROWSE_FAIL_LENGTH"))
        f.length = std::strtoull(length, nullptr, 10);
    }
    return f;
  }();
  return f;
}

// True when this read of `count` bytes at `offset` on `fd` is to fail; uses up one failure.
bool Fails(int fd, std::uint64_t offset, size_t count) {
  Failure& f = TheFailure();
  if (!f.set || f.left <= 0 || count == 0) return false;
  if (offset >= f.offset + f.length || f.offset >= offset + count) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_dev != f.device || st.st_ino != f.inode) return false;
  --f.left;
  return true;
}

// A read of the stalled file waits for ever (until the process ends).
void StallIfStalled(int fd) {
  static const struct Stalled {
    bool set = false;
    dev_t device = 0;
    ino_t inode = 0;
  } stalled = [] {
    Stalled s;
    struct stat st {};
    if (const char* file = std::getenv("FBROWSE_STALL_FILE"); file && ::stat(file, &st) == 0) {
      s = {true, st.st_dev, st.st_ino};
    }
    return s;
  }();
  if (!stalled.set) return;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_dev != stalled.device || st.st_ino != stalled.inode) return;
  for (;;) ::pause();
}

template <typename Fn>
Fn Next(const char* name) {
  return reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, name));
}

// A positioned read that fails with EIO when it is to, else the real one.
ssize_t FailOr(int fd, void* buffer, size_t count, off_t offset, PreadFn next) {
  StallIfStalled(fd);
  if (Fails(fd, std::uint64_t(offset), count)) {
    errno = EIO;
    return -1;
  }
  return next(fd, buffer, count, offset);
}

}  // namespace

extern "C" {

ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
  static PreadFn next = Next<PreadFn>("pread");
  return FailOr(fd, buffer, count, offset, next);
}

ssize_t pread64(int fd, void* buffer, size_t count, off_t offset) {
  static PreadFn next = Next<PreadFn>("pread64");
  return FailOr(fd, buffer, count, offset, next);
}

ssize_t read(int fd, void* buffer, size_t count) {
  static ReadFn next = Next<ReadFn>("read");
  StallIfStalled(fd);
  const off_t at = ::lseek(fd, 0, SEEK_CUR);
  if (at >= 0 && Fails(fd, std::uint64_t(at), count)) {
    errno = EIO;
    return -1;
  }
  return next(fd, buffer, count);
}

}  // extern "C"
