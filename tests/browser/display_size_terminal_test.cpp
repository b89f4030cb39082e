// The built program in terminals of several sizes (tmux): the whole window is painted in the
// program's colours with the key-help line on the last row, and a resize while paging or while
// the search prompt is open lays the display out again from the same top line. In panes smaller
// than 80 x 25 the page pages and searches, the search prompt's field and cursor stay on the
// terminal, and the help page shows its upper-left part; a storm of resizes loses no key.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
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

  // Polls until the pane shows `rows` rows that `shown` accepts; false when it never does.
  template <typename Accept>
  static bool WaitForRows(TmuxSession& s, int rows, Accept shown) {
    for (int tries = 0; tries < 100; ++tries, usleep(50000)) {
      const std::vector<std::string> now = RowsOf(s.Capture());
      if (int(now.size()) == rows && shown(now)) return true;
    }
    return false;
  }

  // No cell of the pane is in the terminal's default colours.
  static void ExpectAllPainted(TmuxSession& s, const std::string& what) {
    // The terminal may still be taking in the drawing of the last key for a moment.
    auto cells = s.CellsInDefaultColours(true);
    for (int tries = 0; tries < 40 && !cells.empty(); ++tries, usleep(50000)) {
      cells = s.CellsInDefaultColours(true);
    }
    EXPECT_TRUE(cells.empty()) << what << ": " << cells.size() << " cells in default colours, the"
                               << " first at column " << cells.front().first << ", row "
                               << cells.front().second << "\n"
                               << s.Capture();
  }

  // The search prompt shows its field on the pane's row R - 4, where it stands on a display of
  // the pane's size too, with `typed` in it and the cursor right after it.
  static void ExpectPromptField(TmuxSession& s, const std::string& typed, int columns, int rows,
                                const std::string& what) {
    const std::string field = "[" + typed;
    int row = -1, column = -1;
    std::vector<std::string> shown;
    // The pane may still show what was drawn before a resize for a moment.
    for (int tries = 0; tries < 100; ++tries, usleep(50000)) {
      shown = RowsOf(s.Capture());
      row = -1;
      for (std::size_t r = 0; r < shown.size() && row < 0; ++r) {
        const std::size_t at = shown[r].find(field);
        if (at == std::string::npos || shown[r].find(']', at) == std::string::npos) continue;
        row = int(r);
        // Columns count characters: the frame before the field is one cell of three bytes.
        column = int(at) - 2 + 1 + int(typed.size());
      }
      if (row == rows - 4 && s.Query("#{cursor_y}") == std::to_string(row) &&
          s.Query("#{cursor_x}") == std::to_string(column)) {
        break;
      }
    }
    EXPECT_EQ(row, rows - 4) << what << "\n" << s.Capture();
    EXPECT_EQ(s.Query("#{cursor_flag}"), "1") << what;
    EXPECT_EQ(s.Query("#{cursor_y}"), std::to_string(row)) << what;
    EXPECT_EQ(s.Query("#{cursor_x}"), std::to_string(column)) << what;
    EXPECT_LT(column, columns) << what;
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

// A split pane: the page fills it, pages by its rows and searches; the prompt's field, its
// cursor and the typed text are on the pane; the help page and the key list show their
// upper-left parts (on 24 rows all but their top rows) and any key closes them. No key leaves a
// cell undrawn.
TEST_F(DisplaySizeTerminal, APaneSmallerThan80x25PagesSearchesAndShowsTheHelpPageAndTheKeyList) {
  for (auto [columns, rows] :
       {std::pair{40, 10}, std::pair{60, 20}, std::pair{79, 24}, std::pair{80, 24}}) {
    const std::string what = std::to_string(columns) + " x " + std::to_string(rows);
    SCOPED_TRACE(what);
    TmuxSession s(Command(), columns, rows);
    ExpectLaidOut(s, columns, rows, 1);
    s.SendKeys({"PageDown"});
    const int page = rows - 3;
    ExpectLaidOut(s, columns, rows, 1 + page);
    s.SendKeys({"f"});
    ASSERT_TRUE(s.WaitForText("Find")) << s.Capture();
    ExpectPromptField(s, "", columns, rows, what + ", the empty prompt");
    ExpectAllPainted(s, what + ", the prompt");
    ASSERT_TRUE(s.TypeEachKey("row 90 ", "[")) << s.Capture();
    ExpectPromptField(s, "row 90 ", columns, rows, what + ", typed");
    s.SendKeys({"Enter"});
    ExpectLaidOut(s, columns, rows, 90);

    s.SendKeys({"F1"});
    // "║■ Help" on its title row, and its bottom edge "╚═" on 24 rows, else its top edge "╔═".
    const std::size_t title_row = rows == 24 ? 0 : 1;
    const std::size_t edge_row = rows == 24 ? std::size_t(rows - 1) : 0;
    const char* edge = rows == 24 ? "\u255a\u2550" : "\u2554\u2550";
    EXPECT_TRUE(WaitForRows(s, rows, [&](const std::vector<std::string>& shown) {
      return shown[title_row].rfind("\u2551\u25a0 Help", 0) == 0 &&
             shown[edge_row].rfind(edge, 0) == 0;
    })) << s.Capture();
    ExpectAllPainted(s, what + ", the help page");
    s.SendKeys({"z"});
    ASSERT_TRUE(s.WaitForTextGone("\u25a0 Help")) << s.Capture();
    ExpectLaidOut(s, columns, rows, 90);

    // The key list: its upper-left part, and the way back on its top or its bottom bar.
    s.SendKeys({"h"});
    EXPECT_TRUE(WaitForRows(s, rows, [&](const std::vector<std::string>& shown) {
      return shown[rows == 24 ? 1 : 2].rfind(" Moving", 0) == 0 &&
             (rows == 24 ? shown.back() : shown.front()).find("ny key goes back") !=
                 std::string::npos;
    })) << s.Capture();
    ExpectAllPainted(s, what + ", the key list");
    s.SendKeys({"z"});
    ASSERT_TRUE(s.WaitForTextGone("Moving")) << s.Capture();
    ExpectLaidOut(s, columns, rows, 90);
    s.SendKeys({"q"});
    EXPECT_EQ(s.WaitForExit(), 0);
    EXPECT_EQ(s.Query("#{alternate_on}"), "0");
  }
}

// A prompt opened on a large terminal stays in view when the terminal shrinks: its field shows
// and takes the typed text, it is back in its place when the terminal grows again, Enter
// searches, and the page is then laid out at the size the terminal has.
TEST_F(DisplaySizeTerminal, APromptOpenWhileTheTerminalShrinksStaysInView) {
  for (auto [columns, rows] : {std::pair{80, 24}, std::pair{40, 10}}) {
    const std::string what =
        "200 x 60 to " + std::to_string(columns) + " x " + std::to_string(rows);
    SCOPED_TRACE(what);
    TmuxSession s(Command(), 200, 60);
    ExpectLaidOut(s, 200, 60, 1);
    s.SendKeys({"f"});
    ASSERT_TRUE(s.WaitForText("Find")) << s.Capture();
    s.Resize(columns, rows);
    ExpectPromptField(s, "", columns, rows, what);
    ASSERT_TRUE(s.TypeEachKey("row 150 ", "[")) << s.Capture();
    ExpectPromptField(s, "row 150 ", columns, rows, what + ", typed");
    s.Resize(200, 60);
    ExpectPromptField(s, "row 150 ", 200, 60, what + ", grown back");
    s.Resize(columns, rows);
    ExpectPromptField(s, "row 150 ", columns, rows, what + ", shrunk again");
    s.SendKeys({"Enter"});
    ExpectLaidOut(s, columns, rows, 150);
    s.SendKeys({"q"});
    EXPECT_EQ(s.WaitForExit(), 0);
  }
}

// Resizes from 1 x 1 to 400 x 255 while the search prompt and the help page wait, with keys
// between them, and before the page's own keys: nothing crashes, every key arrives, and at
// 60 x 20 the pane shows what a session that never saw a resize shows.
TEST_F(DisplaySizeTerminal, AResizeStormDuringEveryScreenLosesNoKey) {
  std::mt19937 rng(29);
  TmuxSession stormed(Command(), 60, 20);
  TmuxSession calm(Command(), 60, 20);
  ExpectLaidOut(stormed, 60, 20, 1);
  ExpectLaidOut(calm, 60, 20, 1);
  auto storm = [&] {
    for (int i = 0; i < 6; ++i) {
      const int columns = 1 + int(rng() % 400), rows = 1 + int(rng() % 255);
      stormed.Resize(i % 3 == 0 ? 1 : columns, i % 3 == 0 ? 1 : rows);
      usleep(20000);
    }
  };
  // The stormed pane at 60 x 20 again shows what the calm one shows.
  auto expect_same = [&](const std::string& what) {
    stormed.Resize(60, 20);
    std::string want, got;
    for (int tries = 0; tries < 100; ++tries) {
      want = calm.Capture();
      got = stormed.Capture();
      if (got == want) break;
      usleep(50000);
    }
    EXPECT_EQ(got, want) << what;
    ExpectAllPainted(stormed, what);
  };
  struct Step {
    const char* key;
    bool to_screen;     // the key goes to a screen that waits; else to the page
    const char* shows;  // on the calm pane once the key has been taken
  };
  const Step steps[] = {
      {"PageDown", false, "row 18 "},
      {"Down", false, "row 19 "},
      {"f", false, "Find"},
      {"r", true, "[r"},
      {"o", true, "[ro"},
      {"w", true, "[row"},
      {"Space", true, "[row "},
      {"7", true, "[row 7"},
      {"7", true, "[row 77"},
      {"Space", true, "[row 77 "},
      {"Enter", true, "row 77 "},
      {"F1", false, "\u25a0 Help"},
      {"z", true, "row 77 "},
      {"Up", false, "row 76 "},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.key);
    storm();
    // A screen's key comes in the storm; the page's after it, when the page is laid out again.
    if (step.to_screen) {
      stormed.SendKeys({step.key});
      storm();
    } else {
      expect_same("before the key");
      stormed.SendKeys({step.key});
    }
    calm.SendKeys({step.key});
    ASSERT_TRUE(calm.WaitForText(step.shows)) << calm.Capture();
    if (step.to_screen) expect_same("after the key");
    if (::testing::Test::HasFailure()) break;
  }
  expect_same("at the end");
  stormed.SendKeys({"q"});
  EXPECT_EQ(stormed.WaitForExit(), 0);
  EXPECT_EQ(stormed.Query("#{alternate_on}"), "0");
}

}  // namespace
}  // namespace fbrowse::browser
