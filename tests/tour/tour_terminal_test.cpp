// The tour in a real 80 x 25 terminal: every field type entered, moved through and stored; the
// list field scrolling, paging and jumping by letter across its columns; the numeric field's
// refusals with their popups and the screen given back after each; the log window growing and
// scrolling; the info line; directories that are empty, unreadable, odd or large; and the
// terminal given back when the tour ends.
#include "tour/tour_terminal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fbrowse::testing {
namespace {

// Absolute cells of the form's fields (column, row), as the cursor stands on them.
constexpr const char* kName = "12,4";
constexpr const char* kColour = "12,6";
constexpr const char* kSize = "27,6";
constexpr const char* kCount = "27,7";
constexpr const char* kAnswer = "27,8";
constexpr const char* kListTop = "4,11";
constexpr int kStatusRow = 18;

// The log's line on screen row `row`: 20 cells from column 57.
std::string LogRow(const TourSnapshot& snap, int row) {
  return Cells(snap, row, 57, 77);
}

using TourInTerminal = TourTerminal;

TEST_F(TourInTerminal, EveryFieldIsEnteredMovedThroughAndStored) {
  MakeNames({"Apple", "Banana", "Cherry"});
  auto s = Start();
  EXPECT_EQ(Settled(*s).cursor, kName);
  // Over the starting text, then the rest of it deleted.
  TourSnapshot snap = PressAll(*s, {"B", "o", "b", "DC", "DC", "DC", "DC"});
  EXPECT_EQ(Cells(snap, 4, 12, 32), "Bob                 ") << snap;
  EXPECT_EQ(Press(*s, "Tab").cursor, kColour);
  EXPECT_EQ(Press(*s, "BTab").cursor, kName) << "Shift+Tab goes back";
  EXPECT_EQ(Press(*s, "Tab").cursor, kColour);
  EXPECT_EQ(PressAll(*s, {"Down", "Down"}).cursor, "12,8");
  EXPECT_EQ(Press(*s, "Tab").cursor, kSize);
  EXPECT_EQ(Press(*s, "Right").cursor, "35,6");
  EXPECT_EQ(Press(*s, "Tab").cursor, kCount);
  snap = PressAll(*s, {"DC", "DC", "4", "2"});
  EXPECT_EQ(Cells(snap, 7, 27, 32), "42   ");
  EXPECT_EQ(Press(*s, "Tab").cursor, kAnswer);
  EXPECT_EQ(Press(*s, "Tab").cursor, kListTop);
  EXPECT_EQ(Press(*s, "Down").cursor, "4,12");
  snap = Press(*s, "Enter");
  ASSERT_TRUE(s->WaitForText("Key=back")) << s->Capture();
  snap = Settled(*s);
  const std::vector<std::string> expected{"-- form 1 left --   ", "Name   Bob          ",
                                          "Colour 2 Blue       ", "Size   1 Medium     ",
                                          "Count  42           ", "Answer YES          ",
                                          "File   2 Banana     "};
  for (int k = 0; k < 7; ++k) EXPECT_EQ(LogRow(snap, 14 + k), expected[k]) << snap;
  // The form stays as it was left: the stored values are still in its fields.
  EXPECT_EQ(Cells(snap, 4, 12, 15), "Bob");

  s->SendKeys({"Escape"});
  EXPECT_EQ(s->WaitForExit(), 0);
  EXPECT_EQ(s->Query("#{alternate_on}"), "0");
  EXPECT_EQ(s->Query("#{cursor_flag}"), "1");
  EXPECT_NE(s->Capture().find("the shell before the tour"), std::string::npos) << s->Capture();
}

TEST_F(TourInTerminal, TheListScrollsPagesAndJumpsByLetterAcrossColumns) {
  std::vector<std::string> names;
  for (const char* group : {"Alpha", "Beta", "Gamma"}) {
    for (int k = 1; k <= 20; ++k)
      names.push_back(group + std::string(k < 10 ? "0" : "") + std::to_string(k));
  }
  MakeNames(names);
  auto s = Start();
  EXPECT_EQ(PressAll(*s, {"Tab", "Tab", "Tab", "Tab", "Tab"}).cursor, kListTop);
  EXPECT_EQ(PressAll(*s, {"Down", "Down", "Down", "Down", "Down", "Down"}).cursor, "4,17");
  EXPECT_EQ(Press(*s, "Down").cursor, "20,11") << "from the bottom of a column to the next";
  EXPECT_EQ(Press(*s, "Right").cursor, "36,11");
  // Right in the last column moves the page on by a column: the bar stays, on Beta02.
  TourSnapshot snap = Press(*s, "Right");
  EXPECT_EQ(Cells(snap, 11, 4, 11), "Alpha08") << snap;
  EXPECT_EQ(Cells(snap, 11, 36, 42), "Beta02");
  EXPECT_EQ(snap.cursor, "36,11");
  // PgDn: the bar to the page's last item, then three moves of a column each.
  snap = Press(*s, "NPage");
  EXPECT_EQ(Cells(snap, 11, 4, 10), "Beta09") << snap;
  EXPECT_EQ(Cells(snap, 17, 36, 43), "Gamma09");
  EXPECT_EQ(snap.cursor, "36,17");
  snap = Press(*s, "Home");
  EXPECT_EQ(Cells(snap, 11, 4, 11), "Alpha01");
  EXPECT_EQ(snap.cursor, kListTop);
  // A capital: the page ends with the first name it begins, in the last column.
  snap = Press(*s, "G");
  EXPECT_EQ(Cells(snap, 11, 4, 10), "Beta01") << snap;
  EXPECT_EQ(Cells(snap, 17, 36, 43), "Gamma01");
  EXPECT_EQ(snap.cursor, "36,17");
  snap = Press(*s, "a");
  EXPECT_EQ(snap.cursor, kListTop) << "a name on the first page: the first page";
  snap = Press(*s, "End");
  EXPECT_EQ(Cells(snap, 11, 4, 10), "Beta20") << snap;
  EXPECT_EQ(snap.cursor, "36,17");
  Press(*s, "Enter");
  ASSERT_TRUE(s->WaitForText("Key=back")) << s->Capture();
  EXPECT_EQ(LogRow(Settled(*s), 20), "File   60 Gamma20   ");
}

TEST_F(TourInTerminal, TheNumberFieldRefusesWithPopupsGivesTheScreenBackAndStores) {
  auto s = Start();
  EXPECT_EQ(PressAll(*s, {"Tab", "Tab", "Tab"}).cursor, kCount);
  struct Step {
    std::vector<const char*> keys;  // typed into the field before Tab
    const char* popup;
  };
  for (const Step& step :
       {Step{{"4", "x"}, "Not a number"}, Step{{"BSpace", "9", "9", "9"}, "Number too large"}}) {
    TourSnapshot before;
    for (const char* key : step.keys) before = Press(*s, key);
    TourSnapshot shown = Press(*s, "Tab");
    EXPECT_NE(shown.plain.find(step.popup), std::string::npos) << shown;
    EXPECT_EQ(shown.cursor, before.cursor) << "the field stays current";
    TourSnapshot after = Press(*s, "z");
    EXPECT_EQ(after, before) << "the popup gave the screen back exactly";
  }
  TourSnapshot snap = PressAll(*s, {"BSpace", "BSpace", "BSpace", "2", "0"});
  EXPECT_EQ(Cells(snap, 7, 27, 32), "420  ");
  EXPECT_EQ(Press(*s, "Tab").cursor, kAnswer);
  Press(*s, "C-j");
  ASSERT_TRUE(s->WaitForText("Key=back")) << s->Capture();
  EXPECT_EQ(LogRow(Settled(*s), 18), "Count  420          ");
}

TEST_F(TourInTerminal, TheLogGrowsAndScrolls) {
  auto s = Start();
  TourSnapshot snap = Press(*s, "C-j");
  EXPECT_EQ(LogRow(snap, 14), "-- form 1 left --   ") << snap;
  EXPECT_EQ(LogRow(snap, 13), "                    ");
  for (const char* key : {"x", "C-j", "x", "C-j"}) snap = Press(*s, key);
  // Twenty-one lines in eighteen rows: the first form's first three are gone.
  EXPECT_EQ(LogRow(snap, 3), "Size   -            ") << snap;
  EXPECT_EQ(LogRow(snap, 7), "-- form 2 left --   ");
  EXPECT_EQ(LogRow(snap, 14), "-- form 3 left --   ");
  EXPECT_EQ(snap.plain.find("-- form 1 left --"), std::string::npos);
  s->SendKeys({"Escape"});
  EXPECT_EQ(s->WaitForExit(), 0);
}

TEST_F(TourInTerminal, TheInfoLineSwitchesOnAndGivesRow24Back) {
  auto s = Start();
  const TourSnapshot start = Settled(*s);
  TourSnapshot snap = Press(*s, "C-_");
  EXPECT_NE(Row(snap, 24).find("Cursor col 12 row 04 Scrn: 00510"), std::string::npos) << snap;
  snap = Press(*s, "Tab");
  EXPECT_NE(Row(snap, 24).find("Cursor col 12 row 06 Scrn: 00510"), std::string::npos) << snap;
  snap = Press(*s, "C-_");
  // Row 24 exactly as it was, colours too (the choice field that was entered keeps its bar).
  EXPECT_EQ(Row(snap, 24), Row(start, 24));
  EXPECT_EQ(Row(TourSnapshot{snap.escaped, "", ""}, 24),
            Row(TourSnapshot{start.escaped, "", ""}, 24));
  EXPECT_EQ(snap.cursor, "12,6");
}

TEST_F(TourInTerminal, OddLargeEmptyAndUnreadableDirectories) {
  MakeNames(
      {"\x01"
       "face",
       "caf\xc3\xa9", "\x1b[31mred", "a name far longer than the list"});
  auto s = Start();
  TourSnapshot snap = Settled(*s);
  EXPECT_EQ(Cells(snap, 11, 4, 18), "☺face         ") << snap;
  EXPECT_EQ(Cells(snap, 12, 4, 18), "←[31mred      ");
  EXPECT_EQ(Cells(snap, 13, 4, 18), "a name far lon");
  EXPECT_EQ(Cells(snap, 14, 4, 18), "caf├⌐         ");
  for (int row = 11; row <= 17; ++row) EXPECT_EQ(Cells(snap, row, 50, 53), "  ║") << snap;
  s->SendKeys({"Escape"});
  EXPECT_EQ(s->WaitForExit(), 0);

  struct Case {
    std::string arguments;
    std::string status;
  };
  for (const Case& c : {Case{"../names/caf\xc3\xa9", "Cannot read: Not a directory"},
                        Case{"no-such-directory", "Cannot read: No such file or directory"},
                        Case{"../empty", "The directory is empty"}}) {
    std::filesystem::create_directory(dir_ / "empty");
    auto t = Start("'" + c.arguments + "'");
    snap = Settled(*t);
    EXPECT_NE(Row(snap, kStatusRow).find(c.status), std::string::npos) << snap;
    EXPECT_EQ(Cells(snap, 11, 4, 50), std::string(46, ' ')) << snap;
    // The empty list takes its keys and does nothing; Enter in it ends the form.
    PressAll(*t, {"Tab", "Tab", "Tab", "Tab", "Tab"});
    PressQuiet(*t, "Down");
    PressQuiet(*t, "End");
    Press(*t, "Enter");
    ASSERT_TRUE(t->WaitForText("Key=back")) << t->Capture();
    EXPECT_EQ(LogRow(Settled(*t), 20), "File   -            ");
    t->SendKeys({"Escape"});
    EXPECT_EQ(t->WaitForExit(), 0);
  }
}

TEST_F(TourInTerminal, TenThousandNames) {
  std::vector<std::string> names;
  for (int k = 0; k < 10000; ++k) names.push_back("n" + std::to_string(100000 + k).substr(1));
  MakeNames(names);
  auto s = Start();
  TourSnapshot snap = Settled(*s);
  EXPECT_NE(Row(snap, kStatusRow).find("10000 names"), std::string::npos) << snap;
  snap = PressAll(*s, {"Tab", "Tab", "Tab", "Tab", "Tab", "End"});
  EXPECT_EQ(Cells(snap, 17, 36, 42), "n09999") << snap;
  EXPECT_EQ(snap.cursor, "36,17");
  snap = Press(*s, "Home");
  EXPECT_EQ(Cells(snap, 11, 4, 10), "n00000");
  s->SendKeys({"Escape"});
  EXPECT_EQ(s->WaitForExit(), 0);
}

// On 40 columns the list's third page column is cut after its fifth cell: the name chosen there
// is stored whole, as on 80 x 25.
TEST_F(TourInTerminal, ANameChosenWhereTheFormIsCutIsStoredWhole) {
  std::vector<std::string> names;
  for (const char* group : {"Alpha", "Beta"}) {
    for (int k = 1; k <= 7; ++k) names.push_back(group + std::string("0") + std::to_string(k));
  }
  names.insert(names.end(), {"Gamma01", "Gamma02"});
  MakeNames(names);
  auto s = StartAt(40, 20);
  PressAll(*s, {"Tab", "Tab", "Tab", "Tab", "Tab", "Right", "Right", "Down"});
  Press(*s, "Enter");
  ASSERT_TRUE(s->WaitForText("Key=back")) << s->Capture();
  const TourSnapshot snap = Settled(*s);
  EXPECT_NE(snap.plain.find("File   16 Gamma02   "), std::string::npos) << snap;
  s->SendKeys({"Escape"});
  EXPECT_EQ(s->WaitForExit(), 0);
}

// On a terminal too small for it, the tour says so under its own name, and ends with code 8.
TEST_F(TourInTerminal, ATerminalTooSmallIsToldUnderTheToursOwnName) {
  TmuxSession s(BinaryPath("fbrowse-tour"), 100, 9);
  EXPECT_EQ(s.WaitForExit(), 8);
  const std::string shown = s.Capture();
  EXPECT_NE(shown.find("fbrowse-tour: the terminal is 100 x 9; fbrowse-tour needs at least"),
            std::string::npos)
      << shown;
  EXPECT_EQ(shown.find("fbrowse:"), std::string::npos) << shown;
}

}  // namespace
}  // namespace fbrowse::testing
