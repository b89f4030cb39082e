// Keys during long reads, in a real terminal (tmux): a read that never returns (a preload
// library stalls every read of the file) and a scan through a hole of 1.1 TB. Past a moment the
// bottom row says what the program waits for, and q, Esc and Ctrl+C give the terminal back and
// end it at once; other keys typed meanwhile are kept for when the read is done.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "terminal/tmux_session.h"

namespace fbrowse::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class LongRead : public ::testing::Test {
 protected:
  void SetUp() override {
    if (TmuxMissing()) GTEST_SKIP() << "tmux is not installed";
    if (BinaryPath("fbrowse").empty()) GTEST_SKIP() << "FBROWSE_BINARY_DIR is not set";
    char pattern[] = "/tmp/fbrowse_long_read_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  // The program on `file`, with `environment` before it and the terminal's modes saved.
  std::unique_ptr<TmuxSession> Start(const std::string& file, const std::string& environment) {
    TmuxOptions o;
    o.command = "stty -g > \"$FBROWSE_SCRATCH/before\"; " + environment + " " +
                BinaryPath("fbrowse") + " " + ShellQuote(file) +
                "; status=$?; stty -g > \"$FBROWSE_SCRATCH/after\"; exit $status";
    return std::make_unique<TmuxSession>(o);
  }
  std::string Stalled(const std::string& file) const {
    return "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0 LD_PRELOAD=" +
           ShellQuote(FBROWSE_READ_FAILURE_SHIM) + " FBROWSE_STALL_FILE=" + ShellQuote(file);
  }
  static void ExpectGivenBack(TmuxSession& s) {
    EXPECT_EQ(s.Query("#{alternate_on}"), "0");
    const std::string before = Slurp(s.scratch() + "/before");
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(Slurp(s.scratch() + "/after"), before);
  }
  // Sends `key` and returns how long the program took to end, with its status.
  static std::pair<std::chrono::milliseconds, std::optional<int>> TimeToQuit(TmuxSession& s,
                                                                             const char* key) {
    const auto sent = std::chrono::steady_clock::now();
    s.SendKeys({key});
    const auto status = s.WaitForExit(5s);
    return {std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                  sent),
            status};
  }

  fs::path dir_;
};

// A read that never returns: the line names the file and the wait, and each quitting key ends
// the program within half a second.
TEST_F(LongRead, AReadThatNeverReturnsCannotHoldTheUser) {
  const std::string file = (dir_ / "stalled.txt").string();
  std::ofstream(file) << "never read\n";
  struct Case {
    const char* key;
    int status;
  };
  for (const Case& c : {Case{"q", 0}, Case{"Escape", 0}, Case{"C-c", 130}}) {
    SCOPED_TRACE(c.key);
    auto s = Start(file, Stalled(file));
    ASSERT_TRUE(s->WaitForText("to answer a read")) << s->Capture();
    EXPECT_TRUE(s->WaitForText("stalled.txt")) << s->Capture();
    const auto [took, status] = TimeToQuit(*s, c.key);
    EXPECT_EQ(status, c.status);
    EXPECT_LT(took, 500ms);
    ExpectGivenBack(*s);
  }
}

// One line, then a hole of 1.1 TB: the first line shows while the page is scanned for the end
// of the next one, and q ends it within half a second.
TEST_F(LongRead, AScanThroughAHoleOfATerabyteAnswersQ) {
  const fs::path file = dir_ / "hole";
  std::ofstream(file) << "one line\n";
  std::error_code error;
  fs::resize_file(file, std::uintmax_t{1100} << 30, error);
  if (error) GTEST_SKIP() << "no sparse files here: " << error.message();
  auto s = Start(file.string(), "");
  ASSERT_TRUE(s->WaitForText("one line")) << s->Capture();
  ASSERT_TRUE(s->WaitForText("Reading")) << s->Capture();
  const auto [took, status] = TimeToQuit(*s, "q");
  EXPECT_EQ(status, 0);
  EXPECT_LT(took, 500ms);
  ExpectGivenBack(*s);
}

}  // namespace
}  // namespace fbrowse::testing
