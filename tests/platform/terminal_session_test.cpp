// A stop held back while the backend writes comes once the last hold ends, exactly once, also
// when the hold is taken on a thread that blocks every signal (as the watch of long reads does).
#include "platform/terminal_session.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace fbrowse::platform {
namespace {

std::string ReadWhatIsThere(int fd) {
  std::string got;
  char c;
  while (::read(fd, &c, 1) == 1) got += c;
  return got;
}

TEST(StopHeld, AStopThatComesWhileHeldComesWhenTheLastHoldEnds) {
  const struct {
    const char* what;
    bool nested;
    bool on_thread;  // held on a thread that blocks every signal
  } cases[] = {
      {"held once", false, false},
      {"held twice, one inside the other", true, false},
      {"held on a thread that takes no signal", false, true},
  };
  for (const auto& c : cases) {
    int pipe_fds[2];
    ASSERT_EQ(::pipe2(pipe_fds, O_NONBLOCK), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::setpgid(0, 0);  // a group of its own, whose parent is in the session: it can stop
      TerminalSession session;
      session.InstallWaitHandlers();
      auto held_write = [&] {
        StopHeld held;
        {
          StopHeld inner;
          ::kill(::getpid(), SIGTSTP);
          if (!c.nested) {
            [[maybe_unused]] auto n = ::write(pipe_fds[1], "a", 1);
          }
        }
        if (c.nested) {
          [[maybe_unused]] auto n = ::write(pipe_fds[1], "a", 1);
        }
      };
      if (c.on_thread) {
        std::thread writer([&] {
          sigset_t all;
          sigfillset(&all);
          ::pthread_sigmask(SIG_BLOCK, &all, nullptr);
          held_write();
        });
        writer.join();
      } else {
        held_write();
      }
      [[maybe_unused]] auto n = ::write(pipe_fds[1], "b", 1);
      ::_exit(0);
    }
    ::close(pipe_fds[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child) << c.what;
    EXPECT_TRUE(WIFSTOPPED(status)) << c.what;
    // Stopped after everything written under the hold, before anything after it.
    EXPECT_EQ(ReadWhatIsThere(pipe_fds[0]), "a") << c.what;
    ::kill(child, SIGCONT);
    ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child) << c.what;
    if (WIFSTOPPED(status)) {
      ADD_FAILURE() << c.what << ": stopped again";
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.what;
    EXPECT_EQ(ReadWhatIsThere(pipe_fds[0]), "b") << c.what;
    ::close(pipe_fds[0]);
  }
}

}  // namespace
}  // namespace fbrowse::platform
