// The copy of a stream: what is ready and no more, never waiting for the writer; the read-ahead
// bound and how the user moves it; the end of the stream; a temporary file that can take no
// more keeps what it has.
#include "platform/stream_copy.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <string>

namespace fbrowse::platform {
namespace {

// A pipe with `bytes` already written into it; the writing end stays open unless closed.
struct Pipe {
  int read_fd = -1, write_fd = -1;
  explicit Pipe(const std::string& bytes) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    read_fd = fds[0];
    write_fd = fds[1];
    EXPECT_EQ(::write(write_fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }
  ~Pipe() { CloseWriter(); }
  void CloseWriter() {
    if (write_fd >= 0) ::close(write_fd);
    write_fd = -1;
  }
};

std::unique_ptr<StreamCopy> Copy(int fd, std::uint64_t read_ahead) {
  const char* reason = "";
  auto copy = StreamCopy::Start(fd, &reason, read_ahead);
  EXPECT_NE(copy, nullptr) << reason;
  return copy;
}

TEST(StreamCopy, TakesWhatIsReadyUpToTheBoundAndNeverWaits) {
  Pipe pipe(std::string(40000, 'a'));
  auto copy = Copy(pipe.read_fd, 16384);
  EXPECT_EQ(copy->Size(), 16384u);  // the bound, though more is ready
  std::array<std::uint8_t, 100> buffer{};
  EXPECT_EQ(copy->ReadAt(16384, buffer, nullptr, nullptr), 0u);  // not past the bound
  EXPECT_EQ(copy->ReadAt(10000, buffer, nullptr, nullptr), 100u);
  copy->AllowFurther();  // a key: the bound moves on from the furthest place read
  EXPECT_EQ(copy->Size(), 32768u);
  copy->AllowFurther();
  EXPECT_EQ(copy->Size(), 32768u);  // nothing read further since: the bound stays
  std::array<std::uint8_t, 30000> rest{};
  EXPECT_EQ(copy->ReadAt(10100, rest, nullptr, nullptr), 32768u - 10100u);
  copy->AllowFurther();
  EXPECT_EQ(copy->Size(), 40000u);  // all that is ready, the writer still there
  EXPECT_FALSE(copy->ended());
  EXPECT_GE(copy->WaitFd(), 0);  // more may come: wait for it with the keys
  pipe.CloseWriter();
  EXPECT_EQ(copy->Size(), 40000u);
  EXPECT_TRUE(copy->ended());
  EXPECT_EQ(copy->WaitFd(), -1);
}

TEST(StreamCopy, AFullTemporaryFileKeepsWhatWasCopied) {
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  Pipe pipe(std::string(50000, 'b'));
  pipe.CloseWriter();
  auto copy = Copy(pipe.read_fd, StreamCopy::kReadAhead);
  rlimit small = before;
  small.rlim_cur = 20000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::uint64_t size = copy->Size();
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &before), 0);
  EXPECT_EQ(size, 20000u);
  EXPECT_TRUE(copy->cut());
  EXPECT_TRUE(copy->facts().cut);
  EXPECT_TRUE(copy->facts().ended);
  std::array<std::uint8_t, 100> buffer{};
  EXPECT_EQ(copy->ReadAt(19950, buffer, nullptr, nullptr), 50u);
  EXPECT_EQ(buffer[49], 'b');
}

}  // namespace
}  // namespace fbrowse::platform
