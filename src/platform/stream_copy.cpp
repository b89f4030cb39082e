// The copy of a stream into an unlinked temporary file.
#include "platform/stream_copy.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/posix_file.h"
#include "platform/quoted_text.h"

namespace fbrowse::platform {

namespace {

// At most this much is copied at a time while the program waits for keys, so that a key is
// answered at once however fast the writer is.
constexpr std::uint64_t kShare = std::uint64_t{1} << 20;
// A larger pipe buffer lets a fast writer run ahead between two copies.
constexpr int kPipeSize = 1 << 20;

// A temporary file in `dir`: unlinked from the start (O_TMPFILE), or unlinked at once after it
// is made, so that it is gone however the program ends. -1 with errno set when it cannot be.
int TemporaryFileIn(const char* dir) {
  int fd = ::open(dir, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  std::string path = std::string(dir) + "/fbrowse-XXXXXX";
  fd = ::mkostemp(path.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(path.c_str());
  return fd;
}

// The temporary file: in TMPDIR, else (unset, or it cannot take one) in /tmp. Why TMPDIR could
// not take it goes to `note`.
int MakeTemporaryFile(std::string& note) {
  const char* dir = std::getenv("TMPDIR");
  if (dir != nullptr && *dir != '\0') {
    const int fd = TemporaryFileIn(dir);
    if (fd >= 0) return fd;
    note = "TMPDIR " + QuotedForTerminal(dir) + ": " + std::strerror(errno) +
           "; the copy of the input goes to /tmp";
  }
  return TemporaryFileIn("/tmp");
}

bool WriteFull(int fd, const std::uint8_t* data, std::size_t size, std::uint64_t offset) {
  while (size > 0) {
    ssize_t n = ::pwrite(fd, data, size, off_t(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= std::size_t(n);
    offset += std::uint64_t(n);
  }
  return true;
}

}  // namespace

std::unique_ptr<StreamCopy> StreamCopy::Start(int source, const char** reason,
                                              std::uint64_t read_ahead, std::string* note) {
  std::string why_not_tmpdir;
  int file = MakeTemporaryFile(why_not_tmpdir);
  if (note) *note = why_not_tmpdir;
  if (file < 0) {
    *reason = std::strerror(errno);
    ::close(source);
    return nullptr;
  }
  ::fcntl(source, F_SETPIPE_SZ, kPipeSize);  // only pipes have one; a failure costs nothing
  return std::unique_ptr<StreamCopy>(new StreamCopy(source, file, read_ahead));
}

StreamCopy::StreamCopy(int source, int file, std::uint64_t read_ahead)
    : source_(source), file_(file), read_ahead_(read_ahead), limit_(read_ahead) {}

StreamCopy::~StreamCopy() {
  ::close(source_);
  ::close(file_);
}

bool StreamCopy::Transfer(std::size_t count) {
  pollfd ready{source_, POLLIN, 0};
  int n = ::poll(&ready, 1, 0);
  if (n < 0) return errno == EINTR;
  if (n == 0) return false;
  if (!(ready.revents & POLLIN)) {
    // The writer has gone and everything it wrote is copied.
    if (ready.revents & (POLLHUP | POLLERR | POLLNVAL)) ended_ = true;
    return false;
  }
  if (splice_) {
    loff_t at = loff_t(copied_);
    ssize_t got = ::splice(source_, nullptr, file_, &at, count, SPLICE_F_MOVE | SPLICE_F_NONBLOCK);
    if (got > 0) {
      copied_ += std::uint64_t(got);
      return true;
    }
    if (got == 0) {
      ended_ = true;
      return false;
    }
    if (errno == EINTR) return true;
    if (errno == EAGAIN) return false;
    if (errno == ENOSPC || errno == EFBIG || errno == EDQUOT || errno == EIO) {
      cut_ = true;
      return false;
    }
    splice_ = false;  // not a pipe, or a file the system cannot splice into: copy by hand
  }
  ssize_t got = ::read(source_, buffer_.data(), std::min(count, buffer_.size()));
  if (got < 0) {
    if (errno == EINTR) return true;
    if (errno != EAGAIN) ended_ = true;  // a stream that fails has ended there
    return false;
  }
  if (got == 0) {
    ended_ = true;
    return false;
  }
  if (!WriteFull(file_, buffer_.data(), std::size_t(got), copied_)) {
    cut_ = true;
    return false;
  }
  copied_ += std::uint64_t(got);
  return true;
}

void StreamCopy::CopyReady(std::uint64_t want) {
  want = std::min(want, limit_);
  while (copied_ < want && !ended_ && !cut_) {
    if (!Transfer(std::size_t(std::min<std::uint64_t>(want - copied_, kShare)))) return;
  }
}

void StreamCopy::CopySome() {
  CopyReady(copied_ + kShare);
}

void StreamCopy::AllowFurther() {
  limit_ = std::max(limit_, reached_ + read_ahead_);
}

void StreamCopy::RunToEnd(bool run) {
  running_ = run;
  limit_ = run ? UINT64_MAX : copied_;
}

int StreamCopy::WaitFd() const {
  return ended_ || cut_ || copied_ >= limit_ ? -1 : source_;
}

std::optional<std::size_t> StreamCopy::ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer,
                                              CriticalErrorHandler handler, void* context) {
  CopyReady(offset + buffer.size());
  auto got = ReadFileAt(file_, offset, buffer, handler, context);
  if (got) reached_ = std::max(reached_, offset + *got);
  return got;
}

std::uint64_t StreamCopy::Size() {
  CopyReady(running_ ? copied_ + kShare : limit_);
  return copied_;
}

void WaitForStream(StreamCopy& copy, std::uint64_t size) {
  copy.AllowFurther();
  while (copy.copied() <= size) {
    const int fd = copy.WaitFd();
    if (fd < 0) return;
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, -1) < 0 && errno != EINTR) return;
    copy.CopySome();
  }
}

}  // namespace fbrowse::platform
