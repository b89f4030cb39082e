// Streams under the built program in a real terminal (tmux): standard input from a pipe or a
// file, "-", process substitution, /dev/null, a named FIFO fed slowly, a writer that never
// ends, the temporary copy gone however the program ends, and the reason a name cannot be
// opened on standard error.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// `yes | fbrowse`: End ten times, each answered at once, never waiting for the writer. End
// reads on until the next key comes, so the copy is held to 256 MiB (the file size limit cuts
// it, as a full disk would) to spare the machine's temporary space.
TEST_F(StreamTerminal, AStreamThatNeverEndsStaysResponsive) {
  TmuxSession s("ulimit -f 262144; yes | " + Program());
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

// The size of the largest regular file process `pid` holds open (its copy of the stream).
std::uint64_t LargestOpenFile(pid_t pid) {
  std::uint64_t largest = 0;
  std::error_code error;
  for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    struct stat st {};
    if (::stat(fd.path().c_str(), &st) == 0 && S_ISREG(st.st_mode))
      largest = std::max(largest, std::uint64_t(st.st_size));
  }
  return largest;
}

// The processor time process `pid` has used, in clock ticks.
long ProcessorTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(all.substr(all.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; fields >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return utime + stime;
}

// No key for ten seconds on a stream without a line feed: the copy stops at the bound (64 MiB,
// counted in bytes, and a share of 1 MiB), and the program then waits without using the
// processor.
TEST_F(StreamTerminal, AStreamWithoutLineFeedsStopsAtTheBoundWithNoKey) {
  // The program's own process id, whichever end of a pipeline it is.
  const std::string program =
      "sh -c 'echo $$ > \"$FBROWSE_SCRATCH/pid\"; exec \"$@\"' sh env " + Program();
  for (const std::string& source :
       {program + " /dev/zero", "yes a | tr -d '\\n' | " + program}) {
    SCOPED_TRACE(source);
    TmuxSession s(source);
    ASSERT_TRUE(s.WaitForText("fbrowse")) << s.Capture();
    std::this_thread::sleep_for(5s);
    pid_t pid = 0;
    std::ifstream(s.scratch() + "/pid") >> pid;
    ASSERT_GT(pid, 0);
    const long ticks = ProcessorTicks(pid);
    std::this_thread::sleep_for(5s);
    EXPECT_LE(LargestOpenFile(pid), (std::uint64_t{64} << 20) + (std::uint64_t{1} << 20));
    EXPECT_LE(ProcessorTicks(pid) - ticks, ::sysconf(_SC_CLK_TCK) / 10) << "of 5 s";
    s.SendKeys({"q"});
    EXPECT_EQ(s.WaitForExit(), 0);
  }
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

// Names and options that hold what a terminal acts on (an OSC that writes the clipboard or the
// title, a CSI that makes the terminal answer, C1 controls raw and as UTF-8, U+202E, invalid
// UTF-8, a name of 4,095 control characters): standard error holds printable ASCII only, the
// name quoted with escapes.
TEST_F(StreamTerminal, NamesAndOptionsReachStandardErrorQuoted) {
  struct Case {
    std::string argument;
    int code;
  };
  const std::vector<Case> cases = {
      {"/nonexistent/\x1b]52;c;UFdOLU5BTUU=\a", 8},
      {"/nonexistent/\x1b]0;PWN\a", 8},
      {"/nonexistent/\x1b[6n", 8},
      {"/nonexistent/\x9b" "6n \xc2\x9b" "6n", 8},
      {"/nonexistent/txt.\xe2\x80\xaegpj \xff\xfe\xc3", 8},
      {std::string(4095, '\x1b'), 8},
      {"--\x1b]0;PWN\a\x9b\xc2\x9d", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument.substr(0, 40));
    TmuxSession s(BinaryPath("fbrowse") + " " + ShellQuote(c.argument) + " 2> " +
                  Path("stderr.txt"));
    EXPECT_EQ(s.WaitForExit(), c.code);
    std::ifstream in(dir_ / "stderr.txt", std::ios::binary);
    const std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(err.empty());
    EXPECT_EQ(err.back(), '\n');
    for (std::size_t i = 0; i + 1 < err.size(); ++i) {
      ASSERT_TRUE(err[i] >= 0x20 && err[i] < 0x7F) << "byte " << i << " of " << err;
    }
    EXPECT_NE(err.find("$'"), std::string::npos) << err;
  }
}

// `yes | fbrowse`, End: the stream is read on, the title's byte count moving; a key stops it
// where it is, the page laid out whole, and q then quits at once.
TEST_F(StreamTerminal, EndReadsOnUntilAKeyStopsIt) {
  // The file size limit holds the copy to 1 GiB, should the key come late.
  TmuxSession s("ulimit -f 1048576; yes | " + Program(), 80, 25);
  ASSERT_TRUE(WaitForRow(s, 1, "y")) << s.Capture();
  s.SendKeys({"End"});
  const std::string counted = Row(s, 0);
  bool moved = false;
  for (int i = 0; i < 50 && !moved; ++i) {
    std::this_thread::sleep_for(50ms);
    moved = Row(s, 0) != counted;
  }
  EXPECT_TRUE(moved) << counted;
  s.SendKeys({"Down"});
  // Stopped: the count stands still.
  std::string before, after;
  for (int i = 0; i < 50; ++i) {
    before = Row(s, 0);
    std::this_thread::sleep_for(200ms);
    after = Row(s, 0);
    if (before == after && after.find("MiB") != std::string::npos) break;
  }
  EXPECT_EQ(before, after);
  std::vector<std::string> shown;
  for (int i = 0; i < 100; ++i, std::this_thread::sleep_for(50ms)) {
    shown = Lines(s.Capture());
    if (shown.size() == 25 && shown[24].find("F1 Help") != std::string::npos) break;
  }
  ASSERT_EQ(shown.size(), 25u) << s.Capture();
  EXPECT_EQ(shown[0].rfind(" fbrowse", 0), 0u) << s.Capture();
  EXPECT_NE(shown[24].find("F1 Help"), std::string::npos) << s.Capture();
  for (int row = 1; row < 23; ++row) EXPECT_EQ(shown[std::size_t(row)], "y") << row;
  EXPECT_TRUE(s.CellsInDefaultColours(true).empty()) << s.Capture();
  const auto quit = std::chrono::steady_clock::now();
  s.SendKeys({"q"});
  EXPECT_EQ(s.WaitForExit(), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - quit, 2s);
}

// Seconds of End on a stream that never ends keep the waits short and many; an Esc typed
// after them is still an Esc on its own once its moment has passed, not the start of a key
// that waits for the next byte.
TEST_F(StreamTerminal, AnEscAfterEndOnAStreamIsAnEscAtOnce) {
  TmuxSession s("ulimit -f 1048576; yes a | tr -d '\\n' | " + Program(), 80, 25);
  ASSERT_TRUE(s.WaitForText("aaaa")) << s.Capture();
  s.SendKeys({"End"});
  std::this_thread::sleep_for(3s);
  s.SendKeys({"F"});
  ASSERT_TRUE(s.WaitForText("Enter=find")) << s.Capture();
  s.SendKeys({"Escape"});
  // Nothing else is typed: only the Esc's own time-out can close the prompt.
  EXPECT_TRUE(s.WaitForTextGone("Enter=find", 2s)) << s.Capture();
  s.SendKeys({"q"});
  EXPECT_EQ(s.WaitForExit(), 0);
}

// TMPDIR that cannot take the copy (missing, a file): the copy goes to /tmp, the input is
// shown, and standard error says why TMPDIR was passed over.
TEST_F(StreamTerminal, ATmpdirThatCannotTakeTheCopyFallsBackToTmp) {
  std::ofstream(dir_ / "a_file") << "not a directory\n";
  for (const char* tmpdir : {"missing", "a_file"}) {
    SCOPED_TRACE(tmpdir);
    TmuxSession s("seq 100 | TMPDIR=" + Path(tmpdir) + " " + BinaryPath("fbrowse") + " 2> " +
                  Path("stderr.txt"));
    ASSERT_TRUE(WaitForRow(s, 1, "1")) << s.Capture();
    s.SendKeys({"q"});
    EXPECT_EQ(s.WaitForExit(), 0);
    std::ifstream err(dir_ / "stderr.txt");
    std::string line;
    std::getline(err, line);
    EXPECT_EQ(line.rfind("fbrowse: TMPDIR " + (dir_ / tmpdir).string() + ": ", 0), 0u) << line;
    EXPECT_NE(line.find("/tmp"), std::string::npos) << line;
  }
}

// A storm of resizes while End reads a stream on to its end: each size is taken while the
// stream is still being read (the key line moves to the bottom row of the last one), and once
// the stream has ended the last page is the one a fresh start at that size shows.
TEST_F(StreamTerminal, AResizeStormWhileEndReadsAStreamLeavesTheScreenOfTheLastSize) {
  auto rows_of = [](TmuxSession& s) {
    std::vector<std::string> rows;
    std::istringstream in(s.Capture());
    for (std::string line; std::getline(in, line);) rows.push_back(line);
    return rows;
  };
  auto key_line_at = [&](TmuxSession& s, std::size_t row) {
    for (int i = 0; i < 100; ++i, std::this_thread::sleep_for(50ms)) {
      const std::vector<std::string> rows = rows_of(s);
      if (rows.size() > row && rows[row].find("F1 Help") != std::string::npos) return true;
    }
    return false;
  };
  TmuxSession s("(seq 100000; sleep 6; seq 100001 200000) | " + Program(), 80, 25);
  ASSERT_TRUE(WaitForRow(s, 1, "1")) << s.Capture();
  s.SendKeys({"End"});
  const auto reading = std::chrono::steady_clock::now();
  constexpr int kSizes[][2] = {{100, 30}, {90, 40}, {132, 43}, {81, 26}, {60, 20}, {120, 35}};
  for (const auto& [columns, rows] : kSizes) {
    s.Resize(columns, rows);
    std::this_thread::sleep_for(60ms);
  }
  EXPECT_TRUE(key_line_at(s, 34)) << s.Capture();
  // Still reading then: the stream has not ended.
  EXPECT_LT(std::chrono::steady_clock::now() - reading, 5s);
  // End leaves the page past the last line; PgUp shows the last lines at the size.
  auto last_page = [](TmuxSession& t) {
    if (!t.WaitForText("End of file", 15s)) return false;
    t.SendKeys({"PgUp"});
    return t.WaitForText("200000");
  };
  ASSERT_TRUE(last_page(s)) << s.Capture();
  TmuxSession fresh("seq 200000 | " + Program(), 120, 35);
  ASSERT_TRUE(WaitForRow(fresh, 1, "1")) << fresh.Capture();
  fresh.SendKeys({"End"});
  ASSERT_TRUE(last_page(fresh)) << fresh.Capture();
  EXPECT_EQ(s.CaptureWithEscapes(), fresh.CaptureWithEscapes());
}

}  // namespace
}  // namespace fbrowse::browser
