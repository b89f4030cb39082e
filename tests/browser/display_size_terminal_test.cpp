// The built program in terminals of several sizes (tmux): the whole window is painted in the
// program's colours with the key-help line on the last row, and a resize while paging or while
// the search prompt is open lays the display out again from the same top line.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "terminal/tmux_session.h"

namespace fbrowse::browser {
namespace {

namespace fs = std::filesystem;
using fbrowse::testing::BinaryPath;
using fbrowse::testing::ShellQuote;
using fbrowse::testing::TmuxMissing;
using fbrowse::testing::TmuxSession;

constexpr const char* kKeyHelp = "F1 Help";

std::vector<std::string> RowsOf(const std::string& capture) {
  std::vector<std::string> rows;
  std::istringstream in(capture);
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  return rows;
}

class DisplaySizeTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (TmuxMissing()) GTEST_SKIP() << "tmux is not installed";
    if (BinaryPath("fbrowse").empty()) GTEST_SKIP() << "FBROWSE_BINARY_DIR is not set";
    char pattern[] = "/tmp/fbrowse_sizes_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    std::ofstream out(dir_ / "lines.txt", std::ios::binary);
    for (int i = 1; i <= 300; ++i) out << "row " << i << " " << std::string(250, '=') << "|\n";
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  std::string Command() const {
    return BinaryPath("fbrowse") + " " + ShellQuote((dir_ / "lines.txt").string());
  }

  // The pane shows the page from row `top` with the key-help line on its last row, and no
  // cell in the terminal's default colours.
  void ExpectLaidOut(TmuxSession& s, int columns, int rows, int top) {
    const std::string what = std::to_string(columns) + " x " + std::to_string(rows);
    const std::string first = "row " + std::to_string(top) + " ";
    ASSERT_TRUE(s.WaitForText(first)) << what << "\n" << s.Capture();
    // The key-help line is painted with the page; wait until it stands on the last row.
    std::vector<std::string> shown;
    for (int tries = 0; tries < 100; ++tries) {
      shown = RowsOf(s.Capture());
      if (int(shown.size()) == rows && shown.back().find(kKeyHelp) != std::string::npos) break;
      usleep(50000);
    }
    ASSERT_EQ(int(shown.size()), rows) << what;
    EXPECT_NE(shown.back().find(kKeyHelp), std::string::npos) << what << "\n" << s.Capture();
    EXPECT_EQ(shown[1].rfind(first, 0), 0u) << what << "\n" << s.Capture();
    // Long lines fill the width; the body's last row is blank.
    EXPECT_EQ(int(shown[1].size()), columns) << what;
    EXPECT_EQ(shown[std::size_t(rows - 2)].find_first_not_of(' '), std::string::npos) << what;
    const auto cells = s.CellsInDefaultColours(true);
    EXPECT_TRUE(cells.empty()) << what << ": " << cells.size() << " cells in default colours, the"
                               << " first at column " << cells.front().first << ", row "
                               << cells.front().second;
  }

  fs::path dir_;
};

TEST_F(DisplaySizeTerminal, TheWholeWindowIsPaintedWithTheKeyHelpLineOnTheLastRow) {
  for (auto [columns, rows] : {std::pair{80, 24}, std::pair{120, 50}, std::pair{200, 60}}) {
    TmuxSession s(Command(), columns, rows);
    ExpectLaidOut(s, columns, rows, 1);
    s.SendKeys({"q"});
    EXPECT_EQ(s.WaitForExit(), 0);
    EXPECT_EQ(s.Query("#{alternate_on}"), "0");
  }
}

TEST_F(DisplaySizeTerminal, AResizeWhilePagingLaysThePageOutAgainFromTheSameTopLine) {
  TmuxSession s(Command(), 80, 25);
  ExpectLaidOut(s, 80, 25, 1);
  s.SendKeys({"PageDown"});
  ExpectLaidOut(s, 80, 25, 23);
  s.Resize(200, 60);
  ExpectLaidOut(s, 200, 60, 23);
  s.SendKeys({"PageDown"});  // pages by the rows now shown
  ExpectLaidOut(s, 200, 60, 23 + 57);
  s.Resize(80, 24);
  ExpectLaidOut(s, 80, 24, 80);
  s.SendKeys({"q"});
  EXPECT_EQ(s.WaitForExit(), 0);
}

// While the prompt waits the display keeps its size; the search then runs and the page is laid
// out at the new size with the match on top.
TEST_F(DisplaySizeTerminal, AResizeWhileTheSearchPromptIsOpenIsTakenWhenItCloses) {
  TmuxSession s(Command(), 80, 25);
  ExpectLaidOut(s, 80, 25, 1);
  s.SendKeys({"f"});
  ASSERT_TRUE(s.WaitForText("Find")) << s.Capture();
  s.Resize(120, 50);
  ASSERT_TRUE(s.TypeEachKey("row 40 ", "[")) << s.Capture();
  EXPECT_EQ(RowsOf(s.Capture()).size(), 50u);
  s.SendKeys({"Enter"});
  ExpectLaidOut(s, 120, 50, 40);
  s.SendKeys({"q"});
  EXPECT_EQ(s.WaitForExit(), 0);
}

// A window larger than the largest display shows the display of 400 x 255 in its top-left part,
// and grows or shrinks back from there without harm.
TEST_F(DisplaySizeTerminal, AWindowLargerThanTheLargestDisplayShowsItTopLeft) {
  TmuxSession s(Command(), 420, 260);
  ASSERT_TRUE(s.WaitForText("row 1 ")) << s.Capture();
  auto key_help_row = [&] {
    std::vector<std::string> shown;
    for (int tries = 0; tries < 100; ++tries) {
      shown = RowsOf(s.Capture());
      for (std::size_t r = 0; r < shown.size(); ++r) {
        if (shown[r].find(kKeyHelp) != std::string::npos) return int(r);
      }
      usleep(50000);
    }
    return -1;
  };
  EXPECT_EQ(key_help_row(), 254);
  // Every cell of the display is in the program's colours, and none beyond it.
  const auto undrawn = s.CellsInDefaultColours(true);
  EXPECT_EQ(undrawn.size(), std::size_t(420 * 260 - 400 * 255));
  for (auto [column, row] : undrawn) {
    if (column < 400 && row < 255) {
      ADD_FAILURE() << "column " << column << ", row " << row << " is not drawn";
      break;
    }
  }
  s.SendKeys({"PageDown"});
  ASSERT_TRUE(s.WaitForText("row 253 ")) << s.Capture();
  s.Resize(500, 300);
  s.Resize(120, 50);
  ExpectLaidOut(s, 120, 50, 253);
  s.SendKeys({"q"});
  EXPECT_EQ(s.WaitForExit(), 0);
}

}  // namespace
}  // namespace fbrowse::browser
