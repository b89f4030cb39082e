// The built program in a real terminal (tmux): paging keys, the help page, quitting with the
// terminal given back, the fatal exits, and the settings block patched in a copy of the
// executable.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "terminal/tmux_session.h"

namespace fbrowse::browser {
namespace {

namespace fs = std::filesystem;
using fbrowse::testing::BinaryPath;
using fbrowse::testing::ShellQuote;
using fbrowse::testing::TmuxMissing;
using fbrowse::testing::TmuxSession;

// Each test gets its own temporary directory holding a 100-line file, starts the program in a tmux
// pane and checks it by polling the text the pane shows.
class BrowserTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, but TearDown still runs, with dir_ empty.
    if (TmuxMissing()) GTEST_SKIP() << "tmux is not installed";
    // mkdtemp writes the chosen name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/fbrowse_terminal_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    std::ofstream out(dir_ / "lines.txt", std::ios::binary);
    // The letters after the number make a search exact: "row 1 abc" matches neither row 10 nor row
    // 100.
    for (int i = 1; i <= 100; ++i)
      out << "row " << i << " abcdefghijklmnopqrstuvwxyz0123456789 end" << i << "\n";
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  std::string File(const char* name) const { return ShellQuote((dir_ / name).string()); }

  fs::path dir_;
};

TEST_F(BrowserTerminal, PagesThroughAFileAndGivesTheTerminalBack) {
  TmuxSession s(BinaryPath("fbrowse") + " " + File("lines.txt"));
  ASSERT_TRUE(s.WaitForText("row 22 abc")) << s.Capture();
  // The first page holds 22 lines, rows 1 to 22.
  EXPECT_EQ(s.Capture().find("row 23 abc"), std::string::npos);
  s.SendKeys({"Down"});
  EXPECT_TRUE(s.WaitForText("row 23 abc")) << s.Capture();
  EXPECT_TRUE(s.WaitForTextGone("row 1 abc")) << s.Capture();
  // Down left row 2 on top; a page of 22 lines moves the top to row 24, so row 45 is the last one
  // shown.
  s.SendKeys({"PageDown"});
  EXPECT_TRUE(s.WaitForText("row 45 abc")) << s.Capture();
  s.SendKeys({"End"});
  EXPECT_TRUE(s.WaitForTextGone("row 45 abc")) << s.Capture();
  // End puts the top after the last line feed, where no text is left, so one line up brings row
  // 100 into view.
  s.SendKeys({"Up"});
  EXPECT_TRUE(s.WaitForText("row 100 abc")) << s.Capture();
  s.SendKeys({"Home"});
  EXPECT_TRUE(s.WaitForText("row 1 abc")) << s.Capture();
  s.SendKeys({"Right"});  // the stored step hides 8 columns
  EXPECT_TRUE(s.WaitForText("defghijk")) << s.Capture();
  EXPECT_TRUE(s.WaitForTextGone("row 1 abc")) << s.Capture();
  s.SendKeys({"Left"});
  EXPECT_TRUE(s.WaitForText("row 1 abc")) << s.Capture();

  // Kept to check that closing the help page restores the screen exactly.
  const std::string page = s.Capture();
  s.SendKeys({"F1"});
  EXPECT_TRUE(s.WaitForTextGone("row 1 abc")) << s.Capture();
  s.SendKeys({"z"});
  EXPECT_TRUE(s.WaitForText("row 1 abc")) << s.Capture();
  EXPECT_EQ(s.Capture(), page);

  s.SendKeys({"q"});
  EXPECT_EQ(s.WaitForExit(), 0);
  // The program has left the alternate screen, and the cursor is visible again.
  EXPECT_EQ(s.Query("#{alternate_on}"), "0");
  EXPECT_EQ(s.Query("#{cursor_flag}"), "1");
}

TEST_F(BrowserTerminal, FatalConditionsEndWithTheirMessageAndCodeEight) {
  struct Case {
    std::string argument;
    int columns, rows;
    const char* message;
    const char* note;  // on standard error before the message, or nothing
  };
  // The small sizes break the 40-column limit alone, the 10-row limit alone, then both.
  for (const Case& c : {Case{File("missing.txt"), 80, 25, "File Not Found", nullptr},
                        Case{ShellQuote(dir_.string()), 80, 25, "File Not Found", nullptr},
                        Case{File("lines.txt"), 39, 10, "Unsupported video mode",
                             "fbrowse: the terminal is 39 x 10; fbrowse needs at least 40 x 10"},
                        Case{File("lines.txt"), 40, 9, "Unsupported video mode",
                             "fbrowse: the terminal is 40 x 9; fbrowse needs at least 40 x 10"},
                        Case{File("lines.txt"), 39, 9, "Unsupported video mode",
                             "fbrowse: the terminal is 39 x 9; fbrowse needs at least 40 x 10"}}) {
    TmuxSession s(BinaryPath("fbrowse") + " " + c.argument, c.columns, c.rows);
    EXPECT_EQ(s.WaitForExit(), 8) << c.argument;
    EXPECT_TRUE(s.WaitForText(c.message)) << s.Capture();
    // A line longer than the pane goes on on the next row.
    std::string shown = s.Capture();
    // The note is 64 characters long, so at 39 or 40 columns it takes two rows; joining the rows
    // lets one find match it whole.
    if (c.columns < 80) std::erase(shown, '\n');
    if (c.note) {
      const std::size_t note = shown.find(c.note);
      EXPECT_NE(note, std::string::npos) << shown;
      EXPECT_LT(note, shown.find(c.message)) << shown;
    } else {
      EXPECT_EQ(shown.find("fbrowse needs"), std::string::npos) << shown;
    }
  }
}

// Patching the two bytes after "ATTR=" and "SHIFT=" in a copy of the executable changes the
// page attribute and the sideways step.
TEST_F(BrowserTerminal, PatchedSettingsChangeTheAttributeAndTheStep) {
  std::ifstream in(fs::path(getenv("FBROWSE_BINARY_DIR")) / "fbrowse", std::ios::binary);
  std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The length is given because the text contains a zero byte, which would otherwise end the
  // string after "ATTR=". Byte 5 is the attribute and byte 12 the step.
  const std::string block("ATTR=\0SHIFT=\x08", 13);
  const std::size_t at = image.find(block);
  ASSERT_NE(at, std::string::npos);
  // A second match would leave it unclear which copy the program reads.
  ASSERT_EQ(image.find(block, at + 1), std::string::npos);
  image[at + 5] = '\x1E';
  image[at + 12] = '\x20';
  const fs::path patched = dir_ / "fbrowse_patched";
  // The unnamed stream closes at the end of this statement, so the copy is complete before it is
  // run.
  std::ofstream(patched, std::ios::binary) << image;
  fs::permissions(patched, fs::perms::owner_all);

  TmuxSession plain(BinaryPath("fbrowse") + " " + File("lines.txt"));
  TmuxSession s(ShellQuote(patched.string()) + " " + File("lines.txt"));
  ASSERT_TRUE(plain.WaitForText("row 1 abc")) << plain.Capture();
  ASSERT_TRUE(s.WaitForText("row 1 abc")) << s.Capture();
  EXPECT_NE(s.CaptureWithEscapes(), plain.CaptureWithEscapes());  // the body's colours
  s.SendKeys({"Right"});                                          // 32 columns now
  // "row 1 " and the 26 letters fill exactly the 32 hidden columns, so row 1 now starts at its
  // digits. The line feeds on both sides demand the whole line.
  EXPECT_TRUE(s.WaitForText("\n0123456789 end1\n")) << s.Capture();
  EXPECT_TRUE(s.WaitForTextGone("row 1 abc")) << s.Capture();
  s.SendKeys({"q"});
  plain.SendKeys({"q"});
  EXPECT_EQ(s.WaitForExit(), 0);
  EXPECT_EQ(plain.WaitForExit(), 0);
}

}  // namespace
}  // namespace fbrowse::browser
