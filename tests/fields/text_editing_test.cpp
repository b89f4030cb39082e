// Editing inside a text field: typing in both modes, Left/Backspace, Right, Home, End, Del,
// Ins and the info line switch. Every case checks the buffer and the field's cells.
#include <gtest/gtest.h>

#include "browser/records/screen_catalogue.h"
#include "input/field_screen.h"

namespace fbrowse::testing {
namespace {

namespace type = screen::field_type;
using namespace key;

// A text field of width 5 at (10, 4), followed by a second text field so that filling the
// first moves on instead of ending the input.
class EditScreen : public FieldScreen {
 public:
  // Data offset of the first field's buffer. It is set before the constructor body runs, because
  // the first Add already needs it.
  std::uint16_t field;
  explicit EditScreen(std::string_view text) : field(Buffer(5, text)) {
    Add({.column = 10, .row = 4, .width = 5, .data = field});
    Add({.column = 10, .row = 6, .width = 5, .data = Buffer(5)});
    // Start comes after the last Add, once both fields are in the screen.
    Start();
  }
};

// One run of keys from a fresh screen. The texts are std::string because one case holds a 00h
// inside its text. edit_position goes from 0 to 5 in a field of width 5, where 5 is the place just
// past the last cell.
struct EditCase {
  const char* name;
  std::string before;
  std::vector<std::uint16_t> keys;
  std::string after;  // buffer and cells of the first field
  std::size_t field;  // current field afterwards
  std::uint16_t edit_position;
};

TEST(TextEditing, KeysChangeBufferAndCellsTogether) {
  // Backspace steps left, then blanks: three Rights in "abcde" give position 3, so it blanks the
  // 'c' at 2 and leaves "ab de". Del instead pulls the rest of the text left. End goes just past
  // the last character that is not blank, so "ab   " gives 2 and a full field gives 5. A key
  // stored in the last cell moves on to field 1 at position 0, while one typed at position 5 is
  // not stored.
  const EditCase cases[] = {
      {"first key replaces one character", "hello", {Char('J')}, "Jello", 0, 1},
      {"overwrite on the last cell fills it and moves on",
       "abcd ",
       {kRight, kRight, kRight, kRight, Char('x')},
       "abcdx",
       1,
       0},
      {"insert in a full field loses the last character",
       "abcde",
       {kIns, Char('x')},
       "xabcd",
       0,
       1},
      {"insert on the last cell moves nothing",
       "abcde",
       {kIns, kEnd, kLeft, Char('x')},
       "abcdx",
       1,
       0},
      {"backspace blanks and never closes the gap",
       "abcde",
       {kRight, kRight, kRight, kBackspace},
       "ab de",
       0,
       2},
      {"backspace in insert mode too", "abcde", {kIns, kEnd, kBackspace}, "abcd ", 0, 4},
      {"backspace at the first cell", "abc  ", {kBackspace}, "abc  ", 0, 0},
      {"left moves without blanking", "abc  ", {kRight, kRight, kLeft}, "abc  ", 0, 1},
      {"right past the last cell, a key there is not stored",
       "abcde",
       {kEnd, kRight, Char('x')},
       "abcde",
       1,
       0},
      {"home", "abc  ", {kRight, kRight, kHome}, "abc  ", 0, 0},
      {"end after two characters", "ab   ", {kEnd}, "ab   ", 0, 2},
      {"end in a blank field", "     ", {kRight, kEnd}, "     ", 0, 0},
      {"end in a full field", "abcde", {kEnd}, "abcde", 0, 5},
      {"end with one character in the first cell", "a    ", {kEnd}, "a    ", 0, 1},
      {"end counts 00h as blank", std::string("ab\0  ", 5), {kEnd}, std::string("ab\0  ", 5), 0, 2},
      {"del on the first cell", "abc  ", {kDel}, "bc   ", 0, 0},
      {"del in the middle of a full field", "abcde", {kRight, kDel}, "acde ", 0, 1},
      {"del past the last cell", "abcde", {kEnd, kDel}, "abcde", 0, 5},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new screen for each case, so that insert mode switched on by one case does not reach the
    // next.
    EditScreen s(c.before);
    // The keys are queued here one by one, so Run gets an empty list and works through the script.
    for (auto k : c.keys) s.vm.bios.ScriptKey(k);
    EXPECT_FALSE(s.Run({}));
    EXPECT_EQ(s.Text(s.field, 5), c.after);
    // Same text as the buffer, so a change that updates only one of the two fails here, including
    // for the 00h case.
    EXPECT_EQ(s.Cells(10, 4, 5), c.after);
    EXPECT_EQ(s.CurrentFieldIndex(), c.field);
    EXPECT_EQ(s.loop().edit_position, c.edit_position);
    // The columns count from the first field's column 10, so they hold only while that field is
    // current. At position 5 the cursor stands in column 15, one past the field's cells 10 to 14.
    if (c.field == 0) {
      EXPECT_EQ(s.loop().cursor_column, 10 + c.edit_position);
      EXPECT_EQ(s.vm.bios.GetCursorPosition(0).column, 10 + c.edit_position);
    }
  }
}

TEST(TextEditing, TypedAndBlankedCellsTakeTheInputAttribute) {
  EditScreen s("abcde");
  // 'x' goes into cell 0, Right leads to position 2 and Backspace blanks cell 1. The check then
  // covers a typed cell, a blanked cell and the three untouched ones.
  EXPECT_FALSE(s.Run({Char('x'), kRight, kBackspace}));
  EXPECT_TRUE(s.AllAttributes(10, 4, 5, 0x70));
}

TEST(TextEditing, InsSwitchesModeAndCursorShapeOnlyInATextField) {
  EditScreen once("");
  EXPECT_FALSE(once.Run({kIns}));
  EXPECT_TRUE(once.loop().insert_mode);
  EXPECT_EQ(once.vm.bios.video().cursor_shape, platform::kCursorInsert);
  // A second Ins must undo both the mode and the cursor shape, since the two are changed together.
  EditScreen twice("");
  EXPECT_FALSE(twice.Run({kIns, kIns}));
  EXPECT_FALSE(twice.loop().insert_mode);
  EXPECT_EQ(twice.vm.bios.video().cursor_shape, platform::kCursorNormal);

  // In a choice field Ins must change neither the mode nor the cursor shape, and Del must leave
  // the shown item "one" alone.
  FieldScreen choice;
  choice.Add({.column = 1,
              .row = 1,
              .width = 3,
              .type = type::choice,
              .data = choice.Items(3, {"one", "two"}),
              .result = choice.Result(3)});
  choice.Start();
  EXPECT_FALSE(choice.Run({kIns, kDel}));
  EXPECT_FALSE(choice.loop().insert_mode);
  EXPECT_EQ(choice.vm.bios.video().cursor_shape, platform::kCursorNormal);
  EXPECT_EQ(choice.Cells(1, 1, 3), "one");
}

TEST(TextEditing, InfoLineToggledTwicePutsRowTwentyFourBack) {
  EditScreen s("");
  auto video = s.vm.bios.VideoMemory();
  // Row 24, counted from 0, has 80 cells of a character and an attribute byte, 160 bytes in all.
  // Each byte gets its own value, so a shifted or partly restored row is noticed.
  for (int i = 0; i < 160; ++i) video[24 * 160 + i] = std::uint8_t(i);
  EXPECT_FALSE(s.Run({kInfoLine}));
  EXPECT_TRUE(s.loop().info_line_on);
  // Overwrites the row between the toggles, so the last check passes only if the second toggle
  // writes back the bytes the row held at the first one.
  for (int i = 0; i < 160; ++i) video[24 * 160 + i] = 0xEE;  // painted over meanwhile
  EXPECT_FALSE(s.Run({kInfoLine}));
  EXPECT_FALSE(s.loop().info_line_on);
  // ASSERT stops at the first wrong byte instead of reporting up to 160 failures.
  for (int i = 0; i < 160; ++i) ASSERT_EQ(video[24 * 160 + i], std::uint8_t(i)) << i;
}

TEST(TextEditing, InfoLineShownInBetweenIsTakenAwayByTheSecondToggle) {
  EditScreen s("");
  // The catalogue stays in scope through both runs that use its info line.
  browser::records::ScreenCatalogue catalogue;
  s.rt.info_line = catalogue.info_line;
  auto video = s.vm.bios.VideoMemory();
  for (int i = 0; i < 160; ++i) video[24 * 160 + i] = std::uint8_t(i);
  EXPECT_FALSE(s.Run({kInfoLine, kRight}));  // the wait for Right shows the line
  // The attribute byte of column 15, which held 31 from the pattern. A different value proves that
  // the line was really painted, without which the restore check below would show nothing.
  EXPECT_NE(video[24 * 160 + 2 * 15 + 1], 2 * 15 + 1);
  // This Run goes on from the state the first one left, with the info line on, so a single key is
  // enough to switch it off.
  EXPECT_FALSE(s.Run({kInfoLine}));
  for (int i = 0; i < 160; ++i) ASSERT_EQ(video[24 * 160 + i], std::uint8_t(i)) << i;
  EXPECT_FALSE(s.loop().info_line_on);
}

}  // namespace
}  // namespace fbrowse::testing
