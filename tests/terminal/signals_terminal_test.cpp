// Signals sent to the built program in a real terminal (tmux): every signal whose default
// action ends a process, in the page, in a prompt over it and in the name prompt, gives the
// terminal back (the same modes, the alternate screen left); SIGPIPE and SIGXFSZ are ignored,
// and a copy that meets the file size limit ends as on a full disk; a flood of signals never
// leaves the terminal broken; too few file descriptors give a reason and exit 8.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "terminal/tmux_session.h"

namespace fbrowse::testing {
namespace {

using namespace std::chrono_literals;

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

enum class Where { page, find_prompt, name_prompt };

class Signals : public ::testing::TestWithParam<Where> {
 protected:
  void SetUp() override {
    if (TmuxMissing()) GTEST_SKIP() << "tmux is not installed";
    if (BinaryPath("fbrowse").empty()) GTEST_SKIP() << "FBROWSE_BINARY_DIR is not set";
  }

  // The program with the terminal's modes saved before and after it, its process id recorded,
  // `before` run first in the same shell (a ulimit), `source` piped into it.
  static std::unique_ptr<TmuxSession> Start(const std::string& arguments,
                                            const std::string& before = "",
                                            const std::string& source = "") {
    TmuxOptions o;
    o.command = before + "stty -g > \"$FBROWSE_SCRATCH/before\"; " + source + "sh -c 'echo $$ > " +
                "\"$FBROWSE_SCRATCH/pid\"; exec \"$0\" \"$@\"' " + BinaryPath("fbrowse") + " " +
                arguments + "; status=$?; stty -g > \"$FBROWSE_SCRATCH/after\"; exit $status";
    return std::make_unique<TmuxSession>(o);
  }
  static int Pid(TmuxSession& s) {
    int pid = 0;
    std::ifstream(s.scratch() + "/pid") >> pid;
    return pid;
  }
  static void ExpectGivenBack(TmuxSession& s) {
    EXPECT_EQ(s.Query("#{alternate_on}"), "0");
    EXPECT_EQ(s.Query("#{cursor_flag}"), "1");
    const std::string before = Slurp(s.scratch() + "/before");
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(Slurp(s.scratch() + "/after"), before);
  }
};

TEST_P(Signals, EveryFatalSignalGivesTheTerminalBack) {
  struct Case {
    int signal;
    bool ignored;
  };
  std::vector<Case> cases;
  for (int s : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                SIGXCPU, SIGIO, SIGSTKFLT, SIGPWR, SIGTRAP, SIGSYS, SIGABRT, SIGRTMIN, SIGRTMIN + 5,
                SIGRTMAX})
    cases.push_back({s, false});
  cases.push_back({SIGPIPE, true});
  cases.push_back({SIGXFSZ, true});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signal);
    const bool name_prompt = GetParam() == Where::name_prompt;
    auto s = Start(name_prompt ? "" : BinaryPath("fbrowse"));  // a file that is surely there
    ASSERT_TRUE(s->WaitForText(name_prompt ? "Name of the file" : "fbrowse")) << s->Capture();
    if (GetParam() == Where::find_prompt) {
      s->SendKeys({"F"});
      ASSERT_TRUE(s->WaitForText("Find text")) << s->Capture();
    }
    ASSERT_GT(Pid(*s), 0);
    ASSERT_EQ(::kill(Pid(*s), c.signal), 0);
    if (c.ignored) {
      std::this_thread::sleep_for(300ms);
      EXPECT_EQ(s->Query("#{alternate_on}"), "1") << "still running";
      s->SendKeys({"Escape"});
      if (GetParam() != Where::page) s->SendKeys({"Escape"});
      EXPECT_EQ(s->WaitForExit(), name_prompt ? 8 : 0);
    } else {
      const auto status = s->WaitForExit();
      ASSERT_TRUE(status.has_value()) << s->Capture();
      if (c.signal != SIGABRT && c.signal != SIGTRAP && c.signal != SIGSYS) {
        EXPECT_EQ(*status, 128 + c.signal);
      }
    }
    ExpectGivenBack(*s);
  }
}

INSTANTIATE_TEST_SUITE_P(InEveryState, Signals,
                         ::testing::Values(Where::page, Where::find_prompt, Where::name_prompt));

// A stream copied under `ulimit -f`: the copy stops at the limit, the program stays and says so,
// what was copied is shown.
TEST_F(Signals, TheFileSizeLimitCutsTheCopyAsAFullDiskDoes) {
  auto s = Start("", "ulimit -f 256; ", "seq 1000000 | ");  // 256 blocks of 512 bytes
  ASSERT_TRUE(s->WaitForText("fbrowse")) << s->Capture();
  s->SendKeys({"End"});
  EXPECT_TRUE(s->WaitForText("Input was cut off")) << s->Capture();
  s->SendKeys({"q"});
  EXPECT_EQ(s->WaitForExit(), 0);
  ExpectGivenBack(*s);
}

// A thousand SIGUSR1 within a second: the first ends the program, the terminal given back.
TEST_F(Signals, AFloodOfSignalsNeverLeavesTheTerminalBroken) {
  auto s = Start(BinaryPath("fbrowse"));
  ASSERT_TRUE(s->WaitForText("fbrowse")) << s->Capture();
  const int pid = Pid(*s);
  ASSERT_GT(pid, 0);
  for (int i = 0; i < 1000 && ::kill(pid, SIGUSR1) == 0; ++i) std::this_thread::sleep_for(500us);
  EXPECT_EQ(s->WaitForExit(), 128 + SIGUSR1);
  ExpectGivenBack(*s);
}

// `ulimit -n 5`: a reason on standard error and exit 8, the terminal untouched.
TEST_F(Signals, TooFewFileDescriptorsGiveAReasonAndExit8) {
  TmuxOptions o;
  o.command = "stty -g > \"$FBROWSE_SCRATCH/before\"; sh -c 'ulimit -n 5; exec \"$0\" \"$0\"' " +
              BinaryPath("fbrowse") + " 2> \"$FBROWSE_SCRATCH/stderr\"; status=$?; " +
              "stty -g > \"$FBROWSE_SCRATCH/after\"; exit $status";
  auto s = std::make_unique<TmuxSession>(o);
  EXPECT_EQ(s->WaitForExit(), 8);
  EXPECT_NE(Slurp(s->scratch() + "/stderr").find("fbrowse: too few file descriptors"),
            std::string::npos)
      << Slurp(s->scratch() + "/stderr");
  ExpectGivenBack(*s);
}

}  // namespace
}  // namespace fbrowse::testing
