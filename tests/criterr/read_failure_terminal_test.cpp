// Read failures under the real program in a terminal: a preload library fails reads of the
// browsed file, the Retry/Cancel dialog comes up, and the browser goes on with what it read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "terminal/tmux_session.h"

namespace fbrowse::criterr {
namespace {

using fbrowse::testing::BinaryPath;
using fbrowse::testing::ShellQuote;
using fbrowse::testing::TmuxSession;
using namespace std::chrono_literals;

constexpr const char* kDialogText = "Disk Read Error on Drive C:";

// A file of 100 lines of 1,000 bytes each: "L0000 xxx...", so that a page of 22 lines spans
// 22,000 bytes and the first PgDn reads past the first 32 KB.
class ReadFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    if (fbrowse::testing::TmuxMissing()) GTEST_SKIP() << "tmux is not installed";
    program_ = BinaryPath("fbrowse");
    if (program_.empty()) GTEST_SKIP() << "FBROWSE_BINARY_DIR is not set";
    char dir[] = "/tmp/fbrowse-criterr-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    dir_ = dir;
    file_ = dir_ + "/lines.txt";
    std::ofstream out(file_, std::ios::binary);
    for (int i = 0; i < 100; ++i) {
      char head[16];
      std::snprintf(head, sizeof head, "L%04d ", i);
      out << head << std::string(1000 - 7, 'x') << '\n';
    }
  }
  void TearDown() override {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  // fbrowse on the file, with reads touching the `length` bytes from `offset` failing `count`
  // times.
  std::string Command(long offset, long count, long length = 1) const {
    std::ostringstream c;
    c << "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0"
      << " LD_PRELOAD=" << ShellQuote(FBROWSE_READ_FAILURE_SHIM)
      << " FBROWSE_FAIL_FILE=" << ShellQuote(file_) << " FBROWSE_FAIL_OFFSET=" << offset
      << " FBROWSE_FAIL_COUNT=" << count << " FBROWSE_FAIL_LENGTH=" << length << " exec "
      << program_ << " " << ShellQuote(file_);
    return c.str();
  }

  static bool Shows(TmuxSession& s, const std::string& text) {
    return s.Capture().find(text) != std::string::npos;
  }
  static std::vector<std::string> Lines(const std::string& capture) {
    std::vector<std::string> lines;
    std::istringstream in(capture);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    lines.resize(25);
    return lines;
  }
  // The screen outside the dialog and its shadow (columns 16 to 64 of rows 11 to 19).
  static std::string AroundTheDialog(const std::string& capture) {
    std::string around;
    std::vector<std::string> lines = Lines(capture);
    for (int row = 0; row < 25; ++row) {
      std::string line = lines[row];
      line.resize(80, ' ');
      if (row >= 11 && row <= 19) line = line.substr(0, 16) + "|" + line.substr(65);
      around += line + "\n";
    }
    return around;
  }

  // F, then `text` typed a key at a time (the prompt drops keys typed ahead of its wait), then
  // Enter.
  static void Find(TmuxSession& s, const std::string& text) {
    s.SendKeys({"f"});
    ASSERT_TRUE(s.WaitForText("Find text")) << s.Capture();
    ASSERT_TRUE(s.TypeEachKey(text, "[")) << s.Capture();
    s.SendKeys({"Enter"});
  }

  std::string program_, dir_, file_;
};

TEST_F(ReadFailure, RetryAfterTheFailuresAreUsedUpShowsTheData) {
  TmuxSession s(Command(0, 2));
  ASSERT_TRUE(s.WaitForText(kDialogText)) << s.Capture();
  EXPECT_FALSE(Shows(s, "L0000"));
  s.SendKeys({"Enter"});
  EXPECT_FALSE(s.WaitForText("L0000", 1s)) << "the second failure asks again";
  ASSERT_TRUE(Shows(s, kDialogText)) << s.Capture();
  s.SendKeys({"Enter"});
  ASSERT_TRUE(s.WaitForText("L0000")) << s.Capture();
  EXPECT_TRUE(s.WaitForTextGone(kDialogText)) << s.Capture();
  EXPECT_TRUE(Shows(s, "L0021")) << s.Capture();
  s.SendKeys({"q"});
  EXPECT_EQ(s.WaitForExit(), 0);
}

TEST_F(ReadFailure, CancelEndsTheDataThereAndTheBrowserGoesOn) {
  TmuxSession s(Command(40000, 1));
  ASSERT_TRUE(s.WaitForText("L0000")) << s.Capture();
  s.SendKeys({"PageDown"});
  ASSERT_TRUE(s.WaitForText(kDialogText)) << s.Capture();
  s.SendKeys({"Down"});
  std::this_thread::sleep_for(200ms);
  s.SendKeys({"Enter"});
  ASSERT_TRUE(s.WaitForTextGone(kDialogText)) << s.Capture();
  // The data ends at 32 KB, inside line 32.
  ASSERT_TRUE(s.WaitForText("L0032")) << s.Capture();
  EXPECT_TRUE(Shows(s, "L0022"));
  EXPECT_FALSE(Shows(s, "L0033")) << s.Capture();
  s.SendKeys({"Home"});
  EXPECT_TRUE(s.WaitForText("L0000")) << s.Capture();
  s.SendKeys({"q"});
  EXPECT_EQ(s.WaitForExit(), 0);
}

TEST_F(ReadFailure, AFileThatKeepsFailingNeverLosesTheScreenUnderTheDialog) {
  TmuxSession s(Command(40000, 1000000));
  ASSERT_TRUE(s.WaitForText("L0000")) << s.Capture();
  s.SendKeys({"PageDown"});
  ASSERT_TRUE(s.WaitForText(kDialogText)) << s.Capture();
  const std::string first = AroundTheDialog(s.Capture());
  for (int i = 0; i < 8; ++i) {
    s.SendKeys({"Enter"});
    std::this_thread::sleep_for(250ms);
    const std::string now = s.Capture();
    ASSERT_NE(now.find(kDialogText), std::string::npos) << "retry " << i << "\n" << now;
    EXPECT_EQ(AroundTheDialog(now), first) << "retry " << i;
  }
  s.SendKeys({"Escape"});
  ASSERT_TRUE(s.WaitForTextGone(kDialogText)) << s.Capture();
  EXPECT_TRUE(s.WaitForText("L0022")) << s.Capture();
  s.SendKeys({"q"});
  EXPECT_EQ(s.WaitForExit(), 0);
}

// End on a file whose last 3,000 bytes fail for ever: one dialog, and Cancel (on the choice, or
// Esc) brings the page back at once: the data ends where the failing read was to begin, at
// 81,920, inside line 81.
TEST_F(ReadFailure, EndOnAFileFailingNearItsEndAsksOnce) {
  const std::vector<std::vector<const char*>> answers = {{"Down", "Enter"}, {"Escape"}};
  for (const auto& keys : answers) {
    SCOPED_TRACE(keys.front());
    TmuxSession s(Command(97000, 1000000, 3000));
    ASSERT_TRUE(s.WaitForText("L0000")) << s.Capture();
    s.SendKeys({"End"});
    ASSERT_TRUE(s.WaitForText(kDialogText)) << s.Capture();
    for (const char* key : keys) {
      s.SendKeys({key});
      std::this_thread::sleep_for(200ms);
    }
    ASSERT_TRUE(s.WaitForTextGone(kDialogText, 2s)) << s.Capture();
    EXPECT_FALSE(s.WaitForText(kDialogText, 1s)) << "a second dialog\n" << s.Capture();
    EXPECT_EQ(Lines(s.Capture())[1].substr(0, 5), "L0081") << s.Capture();
    s.SendKeys({"q"});
    EXPECT_EQ(s.WaitForExit(), 0);
  }
}

// The scan for L0050 slides the window over the failing byte while the searching message is
// on row 24: Retry finds the line, Cancel ends the data at 32 KB, so the search fails there.
TEST_F(ReadFailure, AFailureDuringASearchEndsInTheFoundLineOrNotFound) {
  struct Case {
    const char* name;
    std::vector<const char*> keys;  // in the dialog
    const char* outcome;            // shows once the page has been drawn again
    const char* top_line;           // the start of row 1 then; "" for a blank body
  };
  const Case cases[] = {
      {"Retry", {"Enter"}, "L0050 x", "L0050"},
      {"Cancel", {"Down", "Enter"}, "Text not found", ""},
      {"Esc", {"Escape"}, "Text not found", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TmuxSession s(Command(40000, 1));
    ASSERT_TRUE(s.WaitForText("L0000")) << s.Capture();
    Find(s, "L0050");
    ASSERT_TRUE(s.WaitForText(kDialogText)) << s.Capture();
    EXPECT_TRUE(Shows(s, "Searching")) << "the dialog comes up while the scan runs";
    for (const char* key : c.keys) {
      s.SendKeys({key});
      std::this_thread::sleep_for(200ms);
    }
    ASSERT_TRUE(s.WaitForText(c.outcome)) << s.Capture();
    const std::string screen = s.Capture();
    EXPECT_EQ(screen.find(kDialogText), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Searching"), std::string::npos) << screen;
    const std::vector<std::string> lines = Lines(screen);
    EXPECT_EQ(lines[1].substr(0, 5), c.top_line) << screen;
    s.SendKeys({"Home"});
    EXPECT_TRUE(s.WaitForText("L0000")) << "the browser goes on\n" << s.Capture();
    s.SendKeys({"q"});
    EXPECT_EQ(s.WaitForExit(), 0);
  }
}

// In a pane smaller than the dialog's 80 x 25 home the dialog shows its message and both
// choices, every cell in the program's colours; Retry then reads the file.
TEST_F(ReadFailure, TheDialogShowsItsChoicesInASmallPane) {
  for (auto [columns, rows] : {std::pair{40, 10}, std::pair{60, 20}, std::pair{79, 24}}) {
    SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(rows));
    TmuxSession s(Command(0, 1), columns, rows);
    ASSERT_TRUE(s.WaitForText(kDialogText)) << s.Capture();
    ASSERT_TRUE(s.WaitForText("Cancel")) << s.Capture();
    EXPECT_TRUE(Shows(s, "Retry")) << s.Capture();
    const auto undrawn = s.CellsInDefaultColours(true);
    EXPECT_TRUE(undrawn.empty()) << undrawn.size() << " cells in default colours\n" << s.Capture();
    s.SendKeys({"Enter"});
    ASSERT_TRUE(s.WaitForText("L0000")) << s.Capture();
    EXPECT_TRUE(s.WaitForTextGone(kDialogText)) << s.Capture();
    s.SendKeys({"q"});
    EXPECT_EQ(s.WaitForExit(), 0);
  }
}

// Resizes from 1 x 1 to 400 x 255 while the dialog waits, with a key among them: the key is
// taken, a pane of 40 x 10 shows the dialog's choices, and back at 80 x 25 the dialog and then
// the page are exactly those of a session that never saw a resize.
TEST_F(ReadFailure, AResizeWhileTheDialogWaitsLosesNothing) {
  TmuxSession stormed(Command(0, 1));
  TmuxSession calm(Command(0, 1));
  ASSERT_TRUE(stormed.WaitForText(kDialogText)) << stormed.Capture();
  ASSERT_TRUE(calm.WaitForText(kDialogText)) << calm.Capture();
  const std::pair<int, int> sizes[] = {{1, 1},   {400, 255}, {39, 9}, {40, 10},
                                       {120, 3}, {3, 120},   {1, 1},  {200, 60}};
  auto storm = [&] {
    for (auto [columns, rows] : sizes) {
      stormed.Resize(columns, rows);
      std::this_thread::sleep_for(20ms);
    }
  };
  auto expect_same = [&](const char* what) {
    stormed.Resize(80, 25);
    std::string want, got;
    for (int tries = 0; tries < 100; ++tries) {
      want = calm.CaptureWithEscapes();
      got = stormed.CaptureWithEscapes();
      if (got == want) break;
      std::this_thread::sleep_for(50ms);
    }
    EXPECT_EQ(got, want) << what;
  };
  storm();
  stormed.SendKeys({"Down"});
  calm.SendKeys({"Down"});
  storm();
  stormed.Resize(40, 10);
  for (const char* shown : {"Retry", "Cancel", "Disk Read Error"}) {
    EXPECT_TRUE(stormed.WaitForText(shown)) << shown << "\n" << stormed.Capture();
  }
  expect_same("the dialog, its bar on Cancel");
  storm();
  stormed.SendKeys({"Enter"});
  calm.SendKeys({"Enter"});
  ASSERT_TRUE(calm.WaitForTextGone(kDialogText)) << calm.Capture();
  ASSERT_TRUE(stormed.WaitForTextGone(kDialogText)) << stormed.Capture();
  expect_same("the page after Cancel");
  stormed.SendKeys({"q"});
  EXPECT_EQ(stormed.WaitForExit(), 0);
  EXPECT_EQ(stormed.Query("#{alternate_on}"), "0");
}

}  // namespace
}  // namespace fbrowse::criterr
