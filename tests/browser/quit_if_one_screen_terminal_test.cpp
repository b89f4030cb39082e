// -F under the built program in a real terminal (tmux): an input that fits is printed on the
// terminal's own screen (never the alternate one) and the program exits 0 at once, from a file,
// a pipe, a slow stream and through FBROWSE; a longer input is browsed as without -F.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "terminal/tmux_session.h"

namespace fbrowse::browser {
namespace {

using fbrowse::testing::BinaryPath;
using fbrowse::testing::ShellQuote;
using fbrowse::testing::TmuxMissing;
using fbrowse::testing::TmuxOptions;
using fbrowse::testing::TmuxSession;

class QuitIfOneScreenTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (TmuxMissing()) GTEST_SKIP() << "tmux is not installed";
    if (BinaryPath("fbrowse").empty()) GTEST_SKIP() << "FBROWSE_BINARY_DIR is not set";
  }
};

// The lines stay on the screen the shell shows (a drawing on the alternate screen would have
// gone with it), above what the shell prints next.
TEST_F(QuitIfOneScreenTerminal, AnInputThatFitsIsPrintedAndTheProgramExits) {
  const std::string fbrowse = BinaryPath("fbrowse");
  const std::string three = "printf 'one\\ntwo\\nthree\\n'";
  for (const std::string& command :
       {three + " > \"$FBROWSE_SCRATCH/f\" && " + fbrowse + " -F \"$FBROWSE_SCRATCH/f\"",
        three + " | " + fbrowse + " --quit-if-one-screen",
        "{ printf 'one\\n'; sleep 1; printf 'two\\nthree\\n'; } | FBROWSE=-F " + fbrowse}) {
    SCOPED_TRACE(command);
    TmuxOptions o;
    o.command = command + "; s=$?; echo end; exit $s";
    TmuxSession s(o);
    EXPECT_EQ(s.WaitForExit(), 0);
    EXPECT_EQ(s.Capture().substr(0, 18), "one\ntwo\nthree\nend\n") << s.Capture();
    EXPECT_EQ(s.Query("#{alternate_on}"), "0");
  }
}

// While a stream is awaited nothing is drawn, not even a line saying what the program waits
// for, and the terminal stays the shell's.
TEST_F(QuitIfOneScreenTerminal, NothingIsDrawnWhileAStreamIsAwaited) {
  TmuxSession s("{ printf 'one\\n'; sleep 2; printf 'two\\n'; } | " + BinaryPath("fbrowse") +
                " -F; echo end");
  for (int i = 0; i < 12; ++i) {
    usleep(100000);
    EXPECT_EQ(s.Query("#{alternate_on}"), "0");
    EXPECT_EQ(s.Capture().find_first_not_of('\n'), std::string::npos) << s.Capture();
  }
  EXPECT_EQ(s.WaitForExit(), 0);
  EXPECT_EQ(s.Capture().substr(0, 12), "one\ntwo\nend\n") << s.Capture();
}

// A longer input is browsed: the page with its bars, q, and the shell's screen back.
TEST_F(QuitIfOneScreenTerminal, ALongerInputIsBrowsed) {
  for (const char* lines : {"23", "5000"}) {
    SCOPED_TRACE(lines);
    TmuxSession s("seq " + std::string(lines) + " | " + BinaryPath("fbrowse") + " -F");
    ASSERT_TRUE(s.WaitForText("standard input")) << s.Capture();
    EXPECT_EQ(s.Query("#{alternate_on}"), "1");
    EXPECT_NE(s.Capture().find("\n22\n"), std::string::npos) << s.Capture();
    s.SendKeys({"q"});
    EXPECT_EQ(s.WaitForExit(), 0);
    EXPECT_EQ(s.Capture().find("22"), std::string::npos) << s.Capture();
  }
}

// What is typed while a stream is awaited is not echoed on the shell's screen: when the input
// fits, nothing but its lines is there; when it is browsed, the keys act on the page (j: one line
// down). The terminal's modes are as they were after every way out: the print, q, and the
// signals that end the program meanwhile (Ctrl+C sends SIGINT; here it is sent to the program
// alone, for the shells of the pane would end with it).
TEST_F(QuitIfOneScreenTerminal, KeysTypedWhileAStreamIsAwaitedAreNotEchoed) {
  const struct {
    const char* what;
    const char* lines;
    const char* typed;
    int signal;  // sent after the keys; 0: none
    int status;
  } cases[] = {
      {"printed", "3", "abc", 0, 0},
      {"browsed", "100", "j", 0, 0},
      {"interrupted", "3", "abc", SIGINT, 128 + SIGINT},
      {"terminated", "3", "abc", SIGTERM, 128 + SIGTERM},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TmuxOptions o;
    o.command = "{ sleep 2; seq " + std::string(c.lines) +
                "; } | sh -c 'echo $$ > \"$FBROWSE_SCRATCH/pid\"; exec " + BinaryPath("fbrowse") +
                " -F'; s=$?; stty -a > \"$FBROWSE_SCRATCH/modes\"; echo end $s; exit $s";
    TmuxSession s(o);
    usleep(700000);  // the stream is awaited
    s.SendKeys({c.typed});
    if (c.signal != 0) {
      usleep(100000);
      std::ifstream pid_file(s.scratch() + "/pid");
      pid_t pid = 0;
      ASSERT_TRUE(pid_file >> pid);
      ASSERT_EQ(::kill(pid, c.signal), 0);
    }
    const bool browsed = std::string(c.lines) == "100";
    if (browsed) {
      ASSERT_TRUE(s.WaitForText("standard input")) << s.Capture();
      const std::string screen = s.Capture();
      EXPECT_EQ(screen.substr(screen.find('\n') + 1, 6), "2\n3\n4\n") << screen;
      s.SendKeys({"q"});
    }
    EXPECT_EQ(s.WaitForExit(), c.status);
    const std::string screen = s.Capture();
    EXPECT_EQ(screen.substr(0, screen.find("end")), c.signal == 0 && !browsed ? "1\n2\n3\n" : "")
        << screen;
    std::ifstream modes_file(s.scratch() + "/modes");
    const std::string modes{std::istreambuf_iterator<char>(modes_file), {}};
    for (const char* mode : {" echo ", " icanon ", " icrnl "})
      EXPECT_NE(modes.find(mode), std::string::npos) << mode << " in " << modes;
  }
}

}  // namespace
}  // namespace fbrowse::browser
