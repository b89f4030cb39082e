// The tmux test library against a plain shell command.
#include "terminal/tmux_session.h"

#include <gtest/gtest.h>
#include <signal.h>

namespace fbrowse::testing {
namespace {

TEST(TmuxSession, TypesIntoCommandAndReadsExitStatus) {
  if (TmuxMissing()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession s("printf 'ready\\n'; read line; echo \"got:$line\"; exit 3");
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.WaitForText("ready")) << s.Capture();
  s.SendText("it's here");
  s.SendKeys({"Enter"});
  EXPECT_EQ(s.WaitForExit(), 3);
  EXPECT_NE(s.Capture().find("got:it's here"), std::string::npos) << s.Capture();
}

TEST(TmuxSession, PaneHasAskedSizeAndProgramCanBeSignalled) {
  if (TmuxMissing()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession s("stty size; echo $TERM; sleep 30", 81, 26);
  ASSERT_TRUE(s.WaitForText("26 81")) << s.Capture();
  EXPECT_TRUE(s.WaitForText("tmux-256color")) << s.Capture();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!s.ProgramPid() && std::chrono::steady_clock::now() < deadline) {
  }
  ASSERT_TRUE(s.SignalProgram(SIGTERM));
  EXPECT_EQ(s.WaitForExit(), 128 + SIGTERM);
}

// Only the two cells printed in colours are in the program's colours; the rest of the pane,
// blanks included, shows the terminal's defaults.
TEST(TmuxSession, FindsTheCellsInTheTerminalsDefaultColours) {
  if (TmuxMissing()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession s("printf '\\033[41;38;5;200mé\\033[48;5;17mb\\033[49mc\\033[0md'; sleep 30", 6, 2);
  ASSERT_TRUE(s.WaitForText("ébcd")) << s.Capture();
  std::vector<std::pair<int, int>> want;
  for (int column = 2; column < 6; ++column) want.emplace_back(column, 0);
  for (int column = 0; column < 6; ++column) want.emplace_back(column, 1);
  EXPECT_EQ(s.CellsInDefaultColours(), want);
  want.insert(want.begin(), {0, 0});  // 41 is no palette colour
  EXPECT_EQ(s.CellsInDefaultColours(true), want);
}

}  // namespace
}  // namespace fbrowse::testing
