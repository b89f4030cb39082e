// The built program where it cannot browse: with standard output not a terminal it copies its
// input byte for byte (a file, standard input, a pipe, a FIFO), says why when it cannot, and
// ends quietly when its reader goes away; on a terminal it cannot draw on (TERM), or without a
// terminal to read keys from, or with nothing piped in, it names the reason before it ends.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "terminal/tmux_session.h"

namespace fbrowse::browser {
namespace {

namespace fs = std::filesystem;
using fbrowse::testing::BinaryPath;
using fbrowse::testing::ShellQuote;
using fbrowse::testing::TmuxMissing;
using fbrowse::testing::TmuxOptions;
using fbrowse::testing::TmuxSession;

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class OffTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (BinaryPath("fbrowse").empty()) GTEST_SKIP() << "FBROWSE_BINARY_DIR is not set";
    char pattern[] = "/tmp/fbrowse_off_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    // Every byte value, escape sequences and long lines among them: a copy alters none.
    std::mt19937 random(24);
    std::string data;
    for (int i = 0; i < 3 << 20; ++i) data += char(random());
    data += "\x1b[31mred\x1b[m\x1b]0;title\x07\b_\bx\r\n";
    std::ofstream(dir_ / "input.bin", std::ios::binary) << data;
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  std::string Path(const char* name) const { return ShellQuote((dir_ / name).string()); }
  // Runs `command` under bash in the test's directory, standard error into "err"; the exit
  // status of the pipeline (pipefail).
  int Run(const std::string& command) const {
    const std::string line = "cd " + ShellQuote(dir_.string()) + " || exit; set -o pipefail; { " +
                             command + "; } 2>" + Path("err");
    const int status = std::system(("bash -c " + ShellQuote(line)).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Errors() const { return Slurp(dir_ / "err"); }

  fs::path dir_;
};

// The file by name, standard input from a file and from a pipe, "-", a FIFO whose writer
// comes later, the output a pipe or a file: the same bytes, status 0, nothing on standard
// error. Options make no difference to the copy.
TEST_F(OffTerminal, CopiesTheInputByteForByte) {
  const std::string fbrowse = BinaryPath("fbrowse");
  for (const std::string& command : {fbrowse + " input.bin | cmp - input.bin",
                                     "cat input.bin | " + fbrowse + " | cmp - input.bin",
                                     fbrowse + " < input.bin > out && cmp out input.bin",
                                     "cat input.bin | " + fbrowse + " - > out && cmp out input.bin",
                                     fbrowse + " --cp437 -- input.bin | cmp - input.bin",
                                     "mkfifo fifo; { sleep 0.3; cat input.bin > fifo; } & " +
                                         fbrowse + " fifo | cmp - input.bin",
                                     "test \"$(" + fbrowse + " /dev/null | wc -c)\" = 0"}) {
    SCOPED_TRACE(command);
    EXPECT_EQ(Run(command), 0) << Errors();
    EXPECT_EQ(Errors(), "");
    fs::remove(dir_ / "fifo");
  }
}

// What cannot be copied ends with status 8 and one line naming it and why, and writes nothing
// to standard output.
TEST_F(OffTerminal, SaysWhyWhatCannotBeCopied) {
  const std::string fbrowse = BinaryPath("fbrowse");
  struct Case {
    std::string command;
    std::string error;
  };
  const std::string input = (dir_ / "input.bin").string();
  for (const Case& c :
       {Case{fbrowse + " no-such-file > out", "fbrowse: no-such-file: No such file or directory\n"},
        Case{fbrowse + " . > out", "fbrowse: .: Is a directory\n"},
        Case{"cp input.bin out && " + fbrowse + " out >> out",
             "fbrowse: out: the input is also standard output\n"}}) {
    SCOPED_TRACE(c.command);
    fs::remove(dir_ / "out");
    EXPECT_EQ(Run(c.command), 8);
    EXPECT_EQ(Errors(), c.error);
    EXPECT_EQ(fs::file_size(dir_ / "out"), c.command.starts_with("cp") ? fs::file_size(input) : 0);
  }
}

// A reader that stops early ends the copy of an endless input at once and quietly: by SIGPIPE
// as any filter, or, when the signal is ignored, by the failed write, with status 0.
TEST_F(OffTerminal, EndsQuietlyWhenTheReaderGoesAway) {
  const std::string fbrowse = BinaryPath("fbrowse");
  EXPECT_EQ(Run("timeout 20 " + fbrowse + " /dev/zero | head -c 3 > three; " +
                "test \"${PIPESTATUS[0]}\" = 141 && test \"$(wc -c < three)\" = 3"),
            0);
  EXPECT_EQ(Errors(), "");
  EXPECT_EQ(Run("trap '' PIPE; timeout 20 " + fbrowse + " /dev/zero | head -c 3 > /dev/null"), 0);
  EXPECT_EQ(Errors(), "");
}

// On a terminal that fbrowse cannot draw on, or with nothing to read: the reason on standard
// error, then the fatal message, status 8, and the screen never taken.
TEST(CannotBrowse, NamesTheReasonBeforeTheFatalMessage) {
  if (TmuxMissing()) GTEST_SKIP() << "tmux is not installed";
  if (BinaryPath("fbrowse").empty()) GTEST_SKIP() << "FBROWSE_BINARY_DIR is not set";
  const std::string fbrowse = BinaryPath("fbrowse");
  const std::string file = " " + fbrowse::testing::SourcePath("README.md");
  struct Case {
    std::string command;
    std::string error;  // the line on standard error
    std::string fatal;  // the message then shown on the terminal
  };
  for (const Case& c : {
           Case{"TERM=dumb " + fbrowse + file,
                "fbrowse: the terminal type \"dumb\" cannot move the cursor\n",
                "Unsupported video mode"},
           Case{"TERM=no-such-terminal " + fbrowse + file,
                "fbrowse: the terminal type \"no-such-terminal\" is unknown (no terminfo entry)\n",
                "Unsupported video mode"},
           Case{"env -u TERM " + fbrowse + file,
                "fbrowse: TERM is not set, so the terminal type is unknown\n",
                "Unsupported video mode"},
           Case{fbrowse + " -", "fbrowse: -: standard input is a terminal; nothing was piped in\n",
                "File Not Found"},
           Case{"echo text | setsid -w " + fbrowse,
                "fbrowse: there is no terminal to read keys from\n", "Unsupported video mode"},
       }) {
    SCOPED_TRACE(c.command);
    TmuxOptions o;
    o.command = c.command + " 2> \"$FBROWSE_SCRATCH/err\"";
    TmuxSession s(o);
    EXPECT_EQ(s.WaitForExit(), 8);
    EXPECT_EQ(Slurp(s.scratch() + "/err"), c.error);
    EXPECT_NE(s.Capture().find(c.fatal), std::string::npos) << s.Capture();
    EXPECT_EQ(s.Query("#{alternate_on}"), "0");
  }
}

}  // namespace
}  // namespace fbrowse::browser
