// What the terminal shows after the backend drew only what changed, scrolled rows that moved
// and kept colour pairs between presents: each screen is compared, colours and attributes
// included, with the same screen drawn by a fresh start at the same size.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "terminal/tmux_session.h"

namespace fbrowse::browser {
namespace {

namespace fs = std::filesystem;
using fbrowse::testing::BinaryPath;
using fbrowse::testing::ShellQuote;
using fbrowse::testing::TmuxMissing;
using fbrowse::testing::TmuxSession;

class PresentTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (TmuxMissing()) GTEST_SKIP() << "tmux is not installed";
    char pattern[] = "/tmp/fbrowse_present_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    // Narrow, wide and marked characters, and lines of every length, so that rows moved by a
    // scroll carry recorded characters and blanks to their ends.
    std::ofstream out(dir_ / "text.txt", std::ios::binary);
    for (int i = 1; i <= 200; ++i) {
      out << "row " << i << " \xE6\x97\xA5\xE6\x9C\xAC e\xCC\x81 " << std::string(i * 7 % 90, 'a' + i % 26)
          << "\n";
    }
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  std::string File(const char* name) const { return ShellQuote((dir_ / name).string()); }

  // The screen once it has stopped changing, with its colours.
  static std::string Settled(TmuxSession& s) {
    std::string before = s.CaptureWithEscapes();
    for (int tries = 0; tries < 50; ++tries) {
      usleep(100000);
      std::string now = s.CaptureWithEscapes();
      if (now == before) return now;
      before = now;
    }
    return before;
  }
  // Sends each key after the screen has settled from the one before.
  static void Press(TmuxSession& s, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
      s.SendKeys({key});
      Settled(s);
    }
  }

  fs::path dir_;
};

// Rows scrolled up and down by lines and half pages show what a page drawn whole shows.
TEST_F(PresentTerminal, ScrolledPagesMatchAPageDrawnWhole) {
  for (auto [columns, rows] : {std::pair{80, 25}, std::pair{200, 60}}) {
    const int page = rows - 3;  // the lines a page down moves: the body less its last row
    TmuxSession scrolled(BinaryPath("fbrowse") + " " + File("text.txt"), columns, rows);
    TmuxSession whole(BinaryPath("fbrowse") + " " + File("text.txt"), columns, rows);
    ASSERT_TRUE(scrolled.WaitForText("row 1 ")) << scrolled.Capture();
    ASSERT_TRUE(whole.WaitForText("row 1 ")) << whole.Capture();
    Settled(scrolled);
    // A page down draws every row; as many lines down scroll there one by one.
    Press(whole, {"PageDown"});
    for (int i = 0; i < page; ++i) Press(scrolled, {"Down"});
    EXPECT_EQ(Settled(scrolled), Settled(whole)) << columns << " x " << rows << " down";
    // Half pages down and up, lines back up: the second page again.
    Press(scrolled, {"d", "d", "Up", "u", "Down", "u", "Up", "Up", "Down", "Down"});
    EXPECT_EQ(Settled(scrolled), Settled(whole)) << columns << " x " << rows << " back";
    // Up from the third page, line by line, to the second.
    Press(scrolled, {"PageDown"});
    for (int i = 0; i < page; ++i) Press(scrolled, {"Up"});
    EXPECT_EQ(Settled(scrolled), Settled(whole)) << columns << " x " << rows << " up";
    scrolled.SendKeys({"q"});
    whole.SendKeys({"q"});
    EXPECT_EQ(scrolled.WaitForExit(), 0);
    EXPECT_EQ(whole.WaitForExit(), 0);
  }
}

// The start screen swaps its own colours into the colour registers and back; the page drawn
// after it has the colours of a page shown at once.
TEST_F(PresentTerminal, ThePageAfterTheStartScreensColoursHasItsOwn) {
  TmuxSession started(BinaryPath("fbrowse"));
  TmuxSession named(BinaryPath("fbrowse") + " " + File("text.txt"));
  ASSERT_TRUE(started.WaitForText("Name of the file")) << started.Capture();
  ASSERT_TRUE(named.WaitForText("row 1 ")) << named.Capture();
  started.SendText((dir_ / "text.txt").string());
  started.SendKeys({"Enter"});
  ASSERT_TRUE(started.WaitForText("row 1 ")) << started.Capture();
  Press(started, {"Down"});
  Press(named, {"Down"});
  EXPECT_EQ(Settled(started), Settled(named));
  started.SendKeys({"q"});
  named.SendKeys({"q"});
  EXPECT_EQ(started.WaitForExit(), 0);
  EXPECT_EQ(named.WaitForExit(), 0);
}

}  // namespace
}  // namespace fbrowse::browser
