// Streams under the built program in a real terminal (tmux): standard input from a pipe or a
// file, "-", process substitution, /dev/null, a named FIFO fed slowly, a writer that never
// ends, the temporary copy gone however the program ends, and the reason a name cannot be
// opened on standard error.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "terminal/tmux_session.h"

namespace fbrowse::browser {
namespace {

namespace fs = std::filesystem;
using fbrowse::testing::BinaryPath;
using fbrowse::testing::ShellQuote;
using fbrowse::testing::TmuxMissing;
using fbrowse::testing::TmuxSession;
using namespace std::chrono_literals;

constexpr const char* kEndOfFile = "-- End of file --";

class StreamTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (TmuxMissing()) GTEST_SKIP() << "tmux is not installed";
    if (BinaryPath("fbrowse").empty()) GTEST_SKIP() << "FBROWSE_BINARY_DIR is not set";
    char pattern[] = "/tmp/fbrowse_stream_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    fs::create_directory(dir_ / "tmp");
    std::ofstream out(dir_ / "seq.txt");
    for (int i = 1; i <= 100000; ++i) out << i << "\n";
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  std::string Path(const char* name) const { return ShellQuote((dir_ / name).string()); }
  // The program with its temporary copy in a directory of the test's own.
  std::string Program() const { return "TMPDIR=" + Path("tmp") + " " + BinaryPath("fbrowse"); }
  static std::vector<std::string> Lines(const std::string& capture) {
    std::vector<std::string> lines;
    std::istringstream in(capture);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    lines.resize(25);
    return lines;
  }
  static std::string Row(TmuxSession& s, int row) { return Lines(s.Capture())[std::size_t(row)]; }
  // Waits until row `row` reads `text` (up to about 10 s).
  static bool WaitForRow(TmuxSession& s, int row, const std::string& text) {
    for (int i = 0; i < 200; ++i) {
      if (Row(s, row) == text) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }

  fs::path dir_;
};

// Line 1, End to the end, Home back, q: from a pipe, "-", standard input from a file, and a
// process substitution.
TEST_F(StreamTerminal, StandardInputAndPipesPageLikeAFile) {
  const std::vector<std::string> commands = {
      "seq 100000 | " + Program(), Program() + " - < " + Path("seq.txt"),
      Program() + " < " + Path("seq.txt"), "bash -c " + ShellQuote(Program() + " <(seq 100000)")};
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    TmuxSession s(command);
    ASSERT_TRUE(WaitForRow(s, 1, "1")) << s.Capture();
    s.SendKeys({"End"});
    ASSERT_TRUE(s.WaitForText(kEndOfFile)) << s.Capture();
    s.SendKeys({"Up"});
    EXPECT_TRUE(WaitForRow(s, 1, "100000")) << s.Capture();
    s.SendKeys({"Home"});
    EXPECT_TRUE(WaitForRow(s, 1, "1")) << s.Capture();
    EXPECT_EQ(Row(s, 2), "2");
    s.SendKeys({"q"});
    EXPECT_EQ(s.WaitForExit(), 0);
    EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
  }
}

TEST_F(StreamTerminal, DevNullIsAnEmptyPage) {
  TmuxSession s(Program() + " /dev/null");
  ASSERT_TRUE(s.WaitForText(kEndOfFile)) << s.Capture();
  EXPECT_EQ(Row(s, 1), "");
  s.SendKeys({"q"});
  EXPECT_EQ(s.WaitForExit(), 0);
}

// A named FIFO whose writer writes a line every 0.3 s: the page fills as they come, End goes to
// the end so far, and q quits at once while the writer still writes.
TEST_F(StreamTerminal, ASlowFifoFillsThePageAsItIsWritten) {
  const std::string fifo = (dir_ / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string writer =
      "(i=0; while [ $i -lt 200 ]; do i=$((i+1)); echo line $i; sleep 0.3; "
      "done) > " +
      ShellQuote(fifo) + " & ";
  TmuxSession s("bash -c " + ShellQuote(writer + Program() + " " + ShellQuote(fifo)));
  ASSERT_TRUE(WaitForRow(s, 1, "line 1")) << s.Capture();
  EXPECT_TRUE(WaitForRow(s, 4, "line 4")) << "no key was pressed\n" << s.Capture();
  s.SendKeys({"End"});
  ASSERT_TRUE(s.WaitForTextGone("line 1 ")) << s.Capture();
  // The end so far, then more as it comes, on the page End left.
  std::this_thread::sleep_for(1s);
  const std::string after = s.Capture();
  EXPECT_NE(Lines(after)[1].find("line "), std::string::npos) << after;
  const auto quit = std::chrono::steady_clock::now();
  s.SendKeys({"q"});
  EXPECT_EQ(s.WaitForExit(), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - quit, 3s);
}

// A file written to while its end is shown: the new lines show without a key.
TEST_F(StreamTerminal, AFileThatGrowsIsFollowedAtItsEnd) {
  {
    std::ofstream log(dir_ / "log.txt");
    for (int i = 1; i <= 30; ++i) log << "entry " << i << "\n";
  }
  TmuxSession s(Program() + " " + Path("log.txt"));
  ASSERT_TRUE(WaitForRow(s, 1, "entry 1")) << s.Capture();
  s.SendKeys({"End"});
  ASSERT_TRUE(s.WaitForText(kEndOfFile)) << s.Capture();
  s.SendKeys({"Up"});
  ASSERT_TRUE(WaitForRow(s, 1, "entry 30")) << s.Capture();
  {
    std::ofstream log(dir_ / "log.txt", std::ios::app);
    log << "entry 31\nentry 32\n";
  }
  EXPECT_TRUE(WaitForRow(s, 3, "entry 32")) << s.Capture();
  s.SendKeys({"q"});
  EXPECT_EQ(s.WaitForExit(), 0);
}

// `yes | fbrowse`: End ten times, each answered at once, never waiting for the writer; the
// copy stays within the read-ahead bound of what was reached.
TEST_F(StreamTerminal, AStreamThatNeverEndsStaysResponsive) {
  TmuxSession s("yes | " + Program());
  ASSERT_TRUE(WaitForRow(s, 1, "y")) << s.Capture();
  for (int i = 0; i < 10; ++i) {
    s.SendKeys({"End"});
    std::this_thread::sleep_for(150ms);
  }
  s.SendKeys({"Home"});
  EXPECT_TRUE(WaitForRow(s, 1, "y")) << s.Capture();
  const auto quit = std::chrono::steady_clock::now();
  s.SendKeys({"q"});
  EXPECT_EQ(s.WaitForExit(), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - quit, 3s);
}

// The copy has no name from the start: nothing is left behind after SIGTERM or SIGKILL.
TEST_F(StreamTerminal, TheTemporaryCopyIsGoneHoweverTheProgramEnds) {
  for (int signal : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(signal);
    TmuxSession s("seq 100000 | " + Program());
    ASSERT_TRUE(WaitForRow(s, 1, "1")) << s.Capture();
    EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
    ASSERT_TRUE(s.SignalProgram(signal));
    EXPECT_TRUE(s.WaitForExit().has_value());
    EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
  }
}

// One line on standard error names the file and the reason, then "File Not Found", exit 8.
TEST_F(StreamTerminal, WhatCannotBeOpenedSaysWhyOnStandardError) {
  {
    std::ofstream secret(dir_ / "secret");
    secret << "nothing to see\n";
  }
  ::chmod((dir_ / "secret").c_str(), 0);
  ::chmod(dir_.c_str(), 0755);
  struct Case {
    std::string command, reason;
  };
  std::vector<Case> cases = {
      {BinaryPath("fbrowse") + " " + Path("missing"),
       "fbrowse: " + (dir_ / "missing").string() + ": No such file or directory"},
      {BinaryPath("fbrowse") + " " + Path("tmp"),
       "fbrowse: " + (dir_ / "tmp").string() + ": Is a directory"},
  };
  // Root reads everything: the permission case runs as nobody, where that can be had.
  if (::access("/usr/bin/setpriv", X_OK) == 0) {
    cases.push_back({"setpriv --reuid=65534 --regid=65534 --clear-groups " + BinaryPath("fbrowse") +
                         " " + Path("secret"),
                     "fbrowse: " + (dir_ / "secret").string() + ": Permission denied"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    TmuxSession s(c.command + " 2> " + Path("stderr.txt"));
    EXPECT_EQ(s.WaitForExit(), 8);
    EXPECT_TRUE(s.WaitForText("File Not Found")) << s.Capture();
    std::ifstream err(dir_ / "stderr.txt");
    std::string line;
    std::getline(err, line);
    EXPECT_EQ(line, c.reason);
  }
}

}  // namespace
}  // namespace fbrowse::browser
