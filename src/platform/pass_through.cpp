// The copy to standard output. The kernel copies where it can (sendfile from a file, splice
// from or into a pipe), so a large file never passes through this process; anything those
// refuse is copied with read and write, which also tells which side failed and why.
#include "platform/pass_through.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos_services.h"
#include "platform/posix_file.h"
#include "platform/terminal_session.h"

namespace fbrowse::platform {
namespace {

constexpr std::size_t kKernelChunk = std::size_t{1} << 30;  // bytes asked of one sendfile/splice
constexpr std::size_t kBufferSize = std::size_t{256} << 10;
constexpr std::string_view kStandardOutput = "standard output";

struct Outcome {
  enum class Kind { done, reader_gone, read_failed, write_failed, other_way } kind;
  int error = 0;
};

int Complain(std::string_view program, std::string_view name, std::string_view reason) {
  const std::string line = OpenFailureLine(program, name, reason);
  WriteAll(STDERR_FILENO, line.data(), line.size());
  return kPassThroughFailed;
}

// For a descriptor that whoever gave it to us left non-blocking.
void AwaitReady(int fd, short events) {
  pollfd p{fd, events, 0};
  while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
  }
}

// From a regular file (or a block device) to anything.
Outcome SendFile(int in, int out) {
  for (;;) {
    const ssize_t n = ::sendfile(out, in, nullptr, kKernelChunk);
    if (n > 0) continue;
    if (n == 0) return {Outcome::Kind::done};
    if (errno == EINTR) continue;
    if (errno == EPIPE) return {Outcome::Kind::reader_gone};
    // The file offset is where the kernel stopped: read and write go on from there.
    return {Outcome::Kind::other_way};
  }
}

// From or into a pipe.
Outcome Splice(int in, int out) {
  for (;;) {
    const ssize_t n =
        ::splice(in, nullptr, out, nullptr, kKernelChunk, SPLICE_F_MOVE | SPLICE_F_MORE);
    if (n > 0) continue;
    if (n == 0) return {Outcome::Kind::done};
    if (errno == EINTR) continue;
    if (errno == EPIPE) return {Outcome::Kind::reader_gone};
    // Not a kind of descriptor splice takes, or one side not ready (which, splice cannot say).
    return {Outcome::Kind::other_way};
  }
}

Outcome ReadWrite(int in, int out) {
  std::vector<char> buffer(kBufferSize);
  for (;;) {
    const ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got == 0) return {Outcome::Kind::done};
    if (got < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        AwaitReady(in, POLLIN);
        continue;
      }
      return {Outcome::Kind::read_failed, errno};
    }
    for (ssize_t put = 0; put < got;) {
      const ssize_t n = ::write(out, buffer.data() + put, std::size_t(got - put));
      if (n > 0) {
        put += n;
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        AwaitReady(out, POLLOUT);
        continue;
      }
      if (n < 0 && errno == EPIPE) return {Outcome::Kind::reader_gone};
      return {Outcome::Kind::write_failed, n < 0 ? errno : EIO};
    }
  }
}

Outcome Copy(int in, const struct stat& in_stat, int out, const struct stat& out_stat) {
  Outcome outcome{Outcome::Kind::other_way};
  if (S_ISREG(in_stat.st_mode) || S_ISBLK(in_stat.st_mode)) {
    outcome = SendFile(in, out);
  } else if (S_ISFIFO(in_stat.st_mode) || S_ISFIFO(out_stat.st_mode)) {
    outcome = Splice(in, out);
  }
  return outcome.kind == Outcome::Kind::other_way ? ReadWrite(in, out) : outcome;
}

}  // namespace

int PassThrough(std::string_view program, std::string_view name) {
  const bool standard_input = name.empty() || name == kStandardInputName;
  const std::string shown_name =
      standard_input ? std::string(kStandardInputName) : std::string(name);
  int in = STDIN_FILENO;
  if (standard_input) {
    if (::fcntl(STDIN_FILENO, F_GETFD) < 0)
      return Complain(program, shown_name, std::strerror(errno));
    if (::isatty(STDIN_FILENO)) return Complain(program, shown_name, kNothingPipedIn);
  } else {
    // Without O_NONBLOCK: a FIFO is waited for until its writer comes, as for any reader.
    in = ::open(shown_name.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (in < 0) return Complain(program, shown_name, std::strerror(errno));
  }
  struct stat in_stat {};
  struct stat out_stat {};
  const char* refusal = nullptr;
  if (::fstat(in, &in_stat) != 0 || ::fstat(STDOUT_FILENO, &out_stat) != 0) {
    refusal = std::strerror(errno);
  } else if (S_ISDIR(in_stat.st_mode)) {
    refusal = std::strerror(EISDIR);
  } else if (!standard_input && S_ISCHR(in_stat.st_mode) && ::isatty(in)) {
    refusal = "Is a terminal";  // as when browsing: the keys come from it
  } else if (S_ISREG(in_stat.st_mode) && S_ISREG(out_stat.st_mode) &&
             in_stat.st_dev == out_stat.st_dev && in_stat.st_ino == out_stat.st_ino &&
             in_stat.st_size > 0) {
    refusal = "the input is also standard output";  // it would copy itself for ever
  }
  if (refusal) {
    if (!standard_input) ::close(in);
    return Complain(program, shown_name, refusal);
  }

  const Outcome outcome = Copy(in, in_stat, STDOUT_FILENO, out_stat);
  if (!standard_input) ::close(in);
  switch (outcome.kind) {
    case Outcome::Kind::read_failed:
      return Complain(program, shown_name, std::strerror(outcome.error));
    case Outcome::Kind::write_failed:
      return Complain(program, kStandardOutput, std::strerror(outcome.error));
    default:
      return 0;
  }
}

}  // namespace fbrowse::platform
