// Every screen the browser shows, looked at in a real 80 x 25 terminal: each is shown over a
// page of text and closed again, and the pane (text, styles and cursor) must be as it was. Also
// the title and key-help lines, the message bars of row 24, and quitting back to the shell.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "screen/look_capture.h"
#include "screen/look_terminal.h"

namespace fbrowse::testing {
namespace {

using Runs = std::vector<int>;

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The cells of rows [first, last] and columns [from, to) of a screen, as text lines.
std::vector<std::string> Window(const CapturedScreen& screen, int first, int last, int from,
                                int to) {
  std::vector<std::string> rows;
  for (int row = first; row <= last; ++row) rows.push_back(CellText(screen, row, from, to));
  return rows;
}

using LookScreens = LookTerminal;

TEST_F(LookScreens, FirstPageShowsTitleBodyAndKeyHelp) {
  auto s = StartOnPage();
  const Snapshot page = Settled(*s);
  ExpectGolden("look_first_page.txt", page.plain);
  const CapturedScreen screen = ParseCapture(page.escaped);

  // Title: 14 cells, 21, 8, then the rest (tmux cuts the blanks at the end of the row).
  const Runs title = StyleRuns(screen, 0, 0, 80);
  ASSERT_EQ(title.size(), 4u) << page.escaped;
  EXPECT_EQ(Runs(title.begin(), title.begin() + 3), (Runs{14, 21, 8}));
  EXPECT_EQ(screen[0][0].style, screen[0][43].style);
  // Key help: the key names and their meanings alternate.
  EXPECT_EQ(StyleRuns(screen, 24, 0, 80), (Runs{26, 5, 2, 5, 2, 5, 2, 5, 28}));
  EXPECT_EQ(screen[24][0].style, screen[24][31].style);
  EXPECT_EQ(screen[24][26].style, screen[24][33].style);
  EXPECT_NE(screen[24][0].style, screen[24][26].style);

  // The body is all in the page attribute, whatever bytes the file holds.
  for (int row = 1; row <= 22; ++row) {
    EXPECT_EQ(StyleRuns(screen, row, 0, 80).size(), 1u) << "row " << row;
    EXPECT_EQ(screen[row][0].style, screen[1][0].style) << "row " << row;
  }
  EXPECT_NE(screen[1][0].style, screen[24][0].style);
  // The escape sequences in the file were shown as glyphs, not obeyed.
  EXPECT_EQ(s->Query("#{pane_title}").find("changed title"), std::string::npos);

  s->SendKeys({"q"});
  EXPECT_EQ(s->WaitForExit(), 0);
}

TEST_F(LookScreens, HelpPageGoesOnAnyKeyAndThePageComesBackExactly) {
  auto s = StartOnPage();
  const Snapshot page = Settled(*s);
  bool golden_checked = false;
  // Esc and Enter are taken by the help page too: they neither quit nor page down.
  for (const char* key : {"z", "Escape", "Enter", "Down", "F1", "q"}) {
    s->SendKeys({"F1"});
    ASSERT_TRUE(s->WaitForText("Any key goes back")) << key << "\n" << s->Capture();
    const Snapshot help = Settled(*s);
    if (!golden_checked) {
      ExpectGolden("look_help_page.txt", help.plain);
      // The rows whose attributes are laid down cell by cell.
      const CapturedScreen shown = ParseCapture(help.escaped);
      struct Row {
        int row;
        Runs runs;
      };
      for (const Row& r :
           {Row{0, {80}}, Row{1, {1, 1, 52, 25, 1}}, Row{21, {1, 37, 7, 34, 1}},
            Row{22, {45, 34, 1}}, Row{23, {1, 15, 29, 1, 19, 14, 1}}, Row{24, {80}}}) {
        EXPECT_EQ(StyleRuns(shown, r.row, 0, 80), r.runs) << "help row " << r.row;
      }
      EXPECT_EQ(shown[0][0].style, shown[24][0].style);
      EXPECT_EQ(shown[0][0].style, shown[22][0].style);
      golden_checked = true;
    }
    s->SendKeys({key});
    ASSERT_TRUE(s->WaitForTextGone("Any key goes back")) << key << "\n" << s->Capture();
    EXPECT_EQ(Settled(*s), page) << "closed with " << key;
  }
  s->SendKeys({"q"});
  EXPECT_EQ(s->WaitForExit(), 0);
}

// The search prompt covers rows 19 to 23 from column 1 with its shadow two columns to the right
// and a row below; Esc closes it and, as the search is dropped, the page moves on to where the
// last drawing stopped, just as Enter pages down.
TEST_F(LookScreens, SearchPromptClosedWithEscPagesForwardAsEnterDoes) {
  auto s = StartOnPage();
  const Snapshot page = Settled(*s);
  s->SendKeys({"f"});
  ASSERT_TRUE(s->WaitForText("Find text")) << s->Capture();
  const Snapshot prompt = Settled(*s);
  const CapturedScreen before = ParseCapture(page.escaped);
  const CapturedScreen shown = ParseCapture(prompt.escaped);
  EXPECT_EQ(Window(shown, 19, 23, 1, 37), (std::vector<std::string>{
                                              "╔══════════════════════════════════╗",
                                              "║ Find text (case of a-z ignored)  ║",
                                              "║[                                ]║",
                                              "║       Enter=find  Esc=stop       ║",
                                              "╚══════════════════════════════════╝",
                                          }))
      << prompt.plain;
  EXPECT_EQ(StyleRuns(shown, 21, 1, 37), (Runs{1, 1, 32, 1, 1})) << "the field row";
  EXPECT_EQ(prompt.cursor, "3,21") << "the cursor waits at the start of the field";
  for (int row = 0; row < 19; ++row) {
    EXPECT_EQ(Cells(shown, row, 0, 80), Cells(before, row, 0, 80)) << "row " << row;
  }
  for (int row = 19; row <= 24; ++row) {
    EXPECT_EQ(Cells(shown, row, 39, 80), Cells(before, row, 39, 80)) << "row " << row;
  }
  // Under the shadow the page's text stays, in other colours.
  EXPECT_EQ(CellText(shown, 24, 3, 39), CellText(before, 24, 3, 39));
  EXPECT_NE(shown[24][3].style, before[24][3].style);

  s->SendKeys({"Escape"});
  ASSERT_TRUE(s->WaitForTextGone("Find text")) << s->Capture();
  const Snapshot after_esc = Settled(*s);

  auto other = StartOnPage();
  other->SendKeys({"Enter"});
  ASSERT_TRUE(other->WaitForTextGone(kFirstLine)) << other->Capture();
  const Snapshot after_enter = Settled(*other);
  EXPECT_NE(after_enter.plain.find(kSecondPageLine), std::string::npos) << after_enter;
  EXPECT_EQ(after_esc, after_enter);

  s->SendKeys({"q"});
  other->SendKeys({"q"});
  EXPECT_EQ(s->WaitForExit(), 0);
  EXPECT_EQ(other->WaitForExit(), 0);
}

// Enter on a blank search text: the required-field popup opens one row above and one column to
// the right of the cursor; any key closes it, and that key is not typed into the field.
TEST_F(LookScreens, RequiredPopupOverTheSearchPromptSitsBesideTheFieldAndLeavesNoTrace) {
  auto s = StartOnPage();
  s->SendKeys({"f"});
  ASSERT_TRUE(s->WaitForText("Find text")) << s->Capture();
  const Snapshot prompt = Settled(*s);
  s->SendKeys({"Enter"});
  ASSERT_TRUE(s->WaitForText("Cannot be empty")) << s->Capture();
  const Snapshot popup = Settled(*s);
  const CapturedScreen under = ParseCapture(prompt.escaped);
  const CapturedScreen shown = ParseCapture(popup.escaped);
  EXPECT_EQ(Window(shown, 20, 22, 4, 26), (std::vector<std::string>{
                                              "╔════════════════════╗",
                                              "║ (!) Cannot be empty║",
                                              "╚════════════════════╝",
                                          }))
      << popup.plain;
  EXPECT_EQ(StyleRuns(shown, 21, 4, 26), (Runs{1, 5, 15, 1}));
  for (int row = 0; row < 20; ++row) {
    EXPECT_EQ(Cells(shown, row, 0, 80), Cells(under, row, 0, 80)) << "row " << row;
  }
  EXPECT_EQ(Cells(shown, 21, 0, 4), Cells(under, 21, 0, 4));
  EXPECT_EQ(Cells(shown, 21, 28, 80), Cells(under, 21, 28, 80));
  EXPECT_EQ(CellText(shown, 23, 6, 28), CellText(under, 23, 6, 28)) << "under the shadow";
  EXPECT_NE(shown[23][6].style, under[23][6].style);

  s->SendKeys({"k"});
  ASSERT_TRUE(s->WaitForTextGone("Cannot be empty")) << s->Capture();
  EXPECT_EQ(Settled(*s), prompt);
  s->SendKeys({"Escape"});
  ASSERT_TRUE(s->WaitForTextGone("Find text")) << s->Capture();
  s->SendKeys({"q"});
  EXPECT_EQ(s->WaitForExit(), 0);
}

TEST_F(LookScreens, NamePromptAtStartUpAndItsRequiredPopup) {
  auto s = Start("$FBROWSE");
  ASSERT_TRUE(s->WaitForText("Name of the file")) << s->Capture();
  const Snapshot prompt = Settled(*s);
  const CapturedScreen shown = ParseCapture(prompt.escaped);
  EXPECT_EQ(Window(shown, 14, 20, 14, 66),
            (std::vector<std::string>{
                "╔══════════════════════════════════════════════════╗",
                "║■ fbrowse                    Enter=open  Esc=quit ║",
                "║                                                  ║",
                "║ Name of the file to browse:                      ║",
                "║                                                  ║",
                "║                                                  ║",
                "╚══════════════════════════════════════════════════╝",
            }))
      << prompt.plain;
  EXPECT_EQ(StyleRuns(shown, 18, 14, 66), (Runs{1, 50, 1})) << "the field row";
  EXPECT_EQ(prompt.cursor, "15,18");
  for (int row = 0; row < 14; ++row) EXPECT_EQ(Line(prompt.plain, row), "") << "row " << row;
  // The shadow: two columns to the right of the window and one row below it.
  EXPECT_EQ(StyleRuns(shown, 21, 16, 68), (Runs{52}));
  EXPECT_NE(shown[21][16].style, shown[20][14].style);

  s->SendKeys({"Enter"});
  ASSERT_TRUE(s->WaitForText("Cannot be empty")) << s->Capture();
  const Snapshot popup = Settled(*s);
  EXPECT_EQ(Window(ParseCapture(popup.escaped), 17, 19, 16, 38), (std::vector<std::string>{
                                                                     "╔════════════════════╗",
                                                                     "║ (!) Cannot be empty║",
                                                                     "╚════════════════════╝",
                                                                 }))
      << popup.plain;
  s->SendKeys({"k"});
  ASSERT_TRUE(s->WaitForTextGone("Cannot be empty")) << s->Capture();
  EXPECT_EQ(Settled(*s), prompt);
  s->SendKeys({"Escape"});
  EXPECT_EQ(s->WaitForExit(), 8);
}

// End on a file that ends in a line feed puts the top of the page at the end of the data: a
// blank body and the end-of-file message at the left of row 24. Up then moves, and the
// message-clear bar blanks the left 22 cells in a style of its own.
TEST_F(LookScreens, EndOfFileMessageAndTheClearBarOnRowTwentyFour) {
  auto s = StartOnPage();
  const CapturedScreen first = ParseCapture(Settled(*s).escaped);
  s->SendKeys({"End"});
  ASSERT_TRUE(s->WaitForText("End of file")) << s->Capture();
  const Snapshot end = Settled(*s);
  const CapturedScreen at_end = ParseCapture(end.escaped);
  for (int row = 1; row <= 23; ++row) EXPECT_EQ(Line(end.plain, row), "") << "row " << row;
  EXPECT_EQ(CellText(at_end, 24, 0, 22), " -- End of file --    ");
  EXPECT_EQ(StyleRuns(at_end, 24, 0, 22), (Runs{1, 21}));
  EXPECT_EQ(Cells(at_end, 24, 22, 80), Cells(first, 24, 22, 80));
  // The title line: only its position has changed.
  EXPECT_EQ(Cells(at_end, 0, 0, 15), Cells(first, 0, 0, 15));
  EXPECT_EQ(CellText(at_end, 0, 15, 34), "100%" + std::string(15, ' '));
  EXPECT_EQ(StyleRuns(at_end, 0, 15, 34), StyleRuns(first, 0, 15, 34));
  EXPECT_EQ(Cells(at_end, 0, 34, 80), Cells(first, 0, 34, 80));

  s->SendKeys({"Up"});
  ASSERT_TRUE(s->WaitForTextGone("End of file")) << s->Capture();
  const Snapshot up = Settled(*s);
  const CapturedScreen cleared = ParseCapture(up.escaped);
  EXPECT_EQ(Line(up.plain, 1), "line 60: the quick brown fox jumps over the lazy dog  MIXED Case");
  EXPECT_EQ(Line(up.plain, 2), "");
  EXPECT_EQ(CellText(cleared, 24, 0, 22), std::string(22, ' '));
  EXPECT_EQ(StyleRuns(cleared, 24, 0, 22), (Runs{22}));
  EXPECT_NE(cleared[24][0].style, first[24][0].style) << "not the key-help line's style";
  EXPECT_NE(cleared[24][0].style, at_end[24][1].style);
  EXPECT_EQ(Cells(cleared, 24, 22, 80), Cells(first, 24, 22, 80));

  s->SendKeys({"q"});
  EXPECT_EQ(s->WaitForExit(), 0);
}

// Each way of quitting leaves the alternate screen, so the shell's text is there again, with
// the cursor where the shell left it, and the terminal's modes as they were.
TEST_F(LookScreens, QuittingGivesBackTheShellScreenAndTheTerminalModes) {
  for (const char* key : {"q", "X", "Escape"}) {
    auto s = Start(
        "printf 'shell text before\\nsecond shell line\\n'; stty -g > stty.before; "
        "$FBROWSE page.txt; rc=$?; stty -g > stty.after; exit $rc");
    ASSERT_TRUE(s->WaitForText(kFirstLine)) << s->Capture();
    EXPECT_EQ(s->Query("#{alternate_on}"), "1");
    s->SendKeys({key});
    ASSERT_EQ(s->WaitForExit(), 0) << key;
    EXPECT_EQ(s->Capture(), "shell text before\nsecond shell line\n" + std::string(23, '\n'))
        << key;
    EXPECT_EQ(s->Query("#{alternate_on},#{cursor_flag},#{cursor_x},#{cursor_y}"), "0,1,0,2") << key;
    const std::string modes = ReadAll(dir_ / "stty.before");
    EXPECT_FALSE(modes.empty());
    EXPECT_EQ(ReadAll(dir_ / "stty.after"), modes) << key;
  }
}

}  // namespace
}  // namespace fbrowse::testing
