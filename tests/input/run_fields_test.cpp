// The field loop: moves between fields, wrap and ends_input, auto-advance, Esc, Ctrl+Enter,
// the key tables' order and the input attribute.
#include <gtest/gtest.h>

#include "fields/check_popups.h"
#include "input/field_screen.h"

namespace fbrowse::testing {
namespace {

namespace type = screen::field_type;
namespace option = screen::field_option;
using namespace key;

// [text A (2,3) w4][display B (2,5) w4][text C (2,7) w4]
class ThreeFields : public FieldScreen {
 public:
  // Buffers are taken from the data area by member initialisers, which run after the base class is
  // ready and before the constructor body, so the offsets exist when Add needs them. Each takes
  // width + 2 bytes: from 16 on, a is at 16, b at 22 and c at 28.
  std::uint16_t a = Buffer(4), b = Buffer(4, "info"), c = Buffer(4);
  explicit ThreeFields(std::uint8_t a_options = 0, std::uint8_t c_options = 0) {
    Add({.column = 2, .row = 3, .width = 4, .options = a_options, .data = a});
    Add({.column = 2, .row = 5, .width = 4, .type = type::display, .data = b});
    Add({.column = 2, .row = 7, .width = 4, .options = c_options, .data = c});
    // Comes after the last Add, since it writes the field list and paints from the fields added so
    // far.
    Start();
  }
};

struct MoveCase {
  const char* name;
  std::vector<std::uint16_t> keys;
  std::optional<screen::Result> result;  // nothing: still waiting for a key
  std::size_t field;                     // current field afterwards
  // Checked apart from the field, because the two can differ: when Enter ends the loop at the last
  // field, the current field has already wrapped to 0 while the cursor is still on row 7.
  std::uint8_t cursor_row;
};

TEST(RunFields, MovesBetweenFieldsPassingDisplayFields) {
  // Fields are counted with the display field included, so C is 2. The two "stays" cases press
  // Right first: the cursor is then at column 3, and the checks for column 2 and edit position 0
  // show that the refused move still goes to the start of the field.
  const MoveCase cases[] = {
      {"tab passes the display field", {kTab}, {}, 2, 7},
      {"enter passes it too", {kEnter}, {}, 2, 7},
      {"down in a text field", {kDown}, {}, 2, 7},
      {"shift+tab back over it", {kTab, kShiftTab}, {}, 0, 3},
      {"up back over it", {kTab, kUp}, {}, 0, 3},
      {"tab at the last field wraps", {kTab, kTab}, {}, 0, 3},
      {"down at the last field wraps", {kTab, kDown}, {}, 0, 3},
      {"enter at the last field ends", {kTab, kEnter}, screen::Result::done, 0, 7},
      {"shift+tab in the first field stays", {kRight, kShiftTab}, {}, 0, 3},
      {"up in the first field stays", {kRight, kUp}, {}, 0, 3},
      {"esc cancels", {kTab, kEsc}, screen::Result::cancel, 2, 7},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    ThreeFields s;
    // The keys sit in a vector, which cannot be passed to Run's initializer_list, so they are
    // scripted here and Run gets an empty list.
    for (auto k : c.keys) s.vm.bios.ScriptKey(k);
    EXPECT_EQ(s.Run({}), c.result);
    EXPECT_EQ(s.CurrentFieldIndex(), c.field);
    EXPECT_EQ(s.loop().cursor_row, c.cursor_row);
    EXPECT_EQ(s.loop().cursor_column, 2);
    EXPECT_EQ(s.loop().edit_position, 0);
  }
}

TEST(RunFields, LeavingAFieldGivesBackItsAttributeAndHighlightsTheNext) {
  ThreeFields s;
  // EXPECT_FALSE tests whether the optional is empty, meaning that the loop still waits for a key;
  // it says nothing about a Result's value.
  EXPECT_FALSE(s.Run({kTab}));
  // 0x1B is the attribute the field was painted with and 0x70 the input highlight. The saved
  // cursor position 0x0702 is row 7, column 2.
  EXPECT_TRUE(s.AllAttributes(2, 3, 4, 0x1B));
  EXPECT_TRUE(s.AllAttributes(2, 7, 4, 0x70));
  EXPECT_EQ(s.vm.bios.GetCursorPosition(0).row, 7);
  EXPECT_EQ(s.loop().last_cursor_position, 0x0702);
}

TEST(RunFields, BackFromATextFieldPastALeadingDisplayFieldStaysInIt) {
  FieldScreen s;
  const auto b = s.Buffer(3, "abc"), a = s.Buffer(3);
  s.Add({.column = 0, .row = 1, .width = 3, .type = type::display, .data = b});
  s.Add({.column = 0, .row = 2, .width = 3, .data = a});
  s.Start();
  // The text stays "x  " with its padding: going back does not put a zero after the typed part, as
  // leaving a field forward does.
  EXPECT_FALSE(s.Run({Char('x'), kShiftTab}));
  EXPECT_EQ(s.CurrentFieldIndex(), 1u);
  EXPECT_EQ(s.loop().cursor_row, 2);
  EXPECT_EQ(s.loop().edit_position, 0);
  EXPECT_EQ(s.Text(a, 3), "x  ");
}

// [text A][display][display][text D]: the moves pass over both display fields in a row.
TEST(RunFields, MovesPassOverSeveralDisplayFieldsInARow) {
  // With two display fields in between, a move that skipped just one would stop at index 2 or 1
  // instead of 3 or 0.
  const struct {
    const char* name;
    std::vector<std::uint16_t> keys;
    std::optional<screen::Result> result;
    std::size_t field;
    std::uint8_t cursor_row;
  } cases[] = {
      {"tab to the last field", {kTab}, {}, 3, 4},
      {"shift+tab back to the first", {kTab, kShiftTab}, {}, 0, 1},
      {"up back to the first", {kTab, kUp}, {}, 0, 1},
      {"tab at the last field wraps", {kTab, kTab}, {}, 0, 1},
      {"enter at the last field ends", {kTab, kEnter}, screen::Result::done, 0, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FieldScreen s;
    s.Add({.column = 0, .row = 1, .width = 2, .data = s.Buffer(2)});
    s.Add({.column = 0, .row = 2, .width = 2, .type = type::display, .data = s.Buffer(2, "b")});
    s.Add({.column = 0, .row = 3, .width = 2, .type = type::display, .data = s.Buffer(2, "c")});
    s.Add({.column = 0, .row = 4, .width = 2, .data = s.Buffer(2)});
    s.Start();
    for (auto k : c.keys) s.vm.bios.ScriptKey(k);
    EXPECT_EQ(s.Run({}), c.result);
    EXPECT_EQ(s.CurrentFieldIndex(), c.field);
    EXPECT_EQ(s.loop().cursor_row, c.cursor_row);
  }
}

// With no field that takes input the loop must finish by itself. Zero waits proves that it did not
// ask for a key first, and a loop that kept wrapping would hang here.
TEST(RunFields, OnlyDisplayFieldsEndAtOnceWithoutAKey) {
  FieldScreen s;
  s.Add({.column = 0, .row = 1, .width = 3, .type = type::display, .data = s.Buffer(3, "a")});
  s.Add({.column = 0, .row = 2, .width = 3, .type = type::display, .data = s.Buffer(3, "b")});
  s.Start();
  EXPECT_EQ(s.Run({}), screen::Result::done);
  EXPECT_EQ(s.vm.bios.waits(), 0u);
}

// A required display field with a blank buffer would fail its check at every pass: its popup
// is shown the first time only, and the field is passed over all the same.
TEST(RunFields, DisplayFieldFailingItsCheckIsToldOnceAndPassedOver) {
  // [text (0, 1) w3][required display field with a blank buffer (0, 2)]
  struct Screen : FieldScreen {
    TestPopups popups;
    std::uint16_t text = Buffer(3);
    Screen() {
      // Installed before the loop runs, so that the failing check has a popup record to show.
      popups.Install(rt);
      Add({.column = 0, .row = 1, .width = 3, .data = text});
      Add({.column = 0,
           .row = 2,
           .width = 3,
           .type = type::display,
           .options = option::required,
           .data = Buffer(3)});
      Start();
    }
  };
  Screen s;
  // Tab leaves the text field and reaches the failing display field. The script ends while the
  // popup waits for its key, so its screen id can still be read.
  EXPECT_FALSE(s.Run({Char('x'), kTab}));
  EXPECT_EQ(ShownScreenId(s.rt), "00049");
  Screen t;
  // x, Tab (popup, closed by Esc, then the wrap), Tab (no popup, wrap), Enter ends.
  EXPECT_EQ(t.Run({Char('x'), kTab, kEsc, kTab, kEnter}), screen::Result::done);
  // The length is given because the text holds zeros: x, the zero set when the field was left, one
  // space of padding, and the terminator after the three characters.
  EXPECT_EQ(t.Text(t.text, 4), std::string("x\0 \0", 4));
}

TEST(RunFields, EndsInputWhenTheFieldIsLeftForward) {
  const struct {
    const char* name;
    std::vector<std::uint16_t> keys;
    std::optional<screen::Result> result;
  } cases[] = {
      {"tab", {kTab}, screen::Result::done},
      {"enter", {kEnter}, screen::Result::done},
      {"down", {kDown}, screen::Result::done},
      {"typed full", {Char('a'), Char('b'), Char('c'), Char('d')}, screen::Result::done},
      {"shift+tab", {kShiftTab}, {}},
      {"up", {kUp}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The option goes to A, which has another text field after it, so a result of done comes from
    // the option and not from reaching the end of the list.
    ThreeFields s(option::ends_input);
    for (auto k : c.keys) s.vm.bios.ScriptKey(k);
    EXPECT_EQ(s.Run({}), c.result);
    EXPECT_EQ(s.CurrentFieldIndex(), 0u);
  }
}

// The fourth character fills a field of width 4 and moves on without Tab. In the first field that
// leads past the display field to index 2; in the last one it ends the loop, so eight characters
// fill both fields.
TEST(RunFields, FillingAFieldAdvancesAndFillingTheLastEnds) {
  ThreeFields s;
  EXPECT_FALSE(s.Run({Char('a'), Char('b'), Char('c'), Char('d')}));
  EXPECT_EQ(s.CurrentFieldIndex(), 2u);
  EXPECT_EQ(s.loop().cursor_row, 7);
  ThreeFields t;
  EXPECT_EQ(t.Run({Char('a'), Char('b'), Char('c'), Char('d'), Char('w'), Char('x'), Char('y'),
                   Char('z')}),
            screen::Result::done);
  EXPECT_EQ(t.Text(t.a, 4), "abcd");
  EXPECT_EQ(t.Text(t.c, 4), "wxyz");
}

TEST(RunFields, FullFieldFailingItsCheckKeepsTheCursorPastItsEnd) {
  FieldScreen s;
  const auto a = s.Buffer(3);
  s.Add({.column = 4, .row = 1, .width = 3, .options = option::numeric, .data = a});
  s.Start();
  // The x fills the field and the numeric check fails, so the loop stays there. The cursor is one
  // past the last cell, edit position 3 and column 4 + 3 = 7, and the 5 typed there finds no room
  // and is dropped.
  EXPECT_FALSE(s.Run({Char('1'), Char('2'), Char('x'), Char('5')}));
  EXPECT_EQ(s.Text(a, 3), "12x");
  EXPECT_EQ(s.loop().edit_position, 3);
  EXPECT_EQ(s.loop().cursor_column, 7);
  EXPECT_TRUE(s.AllAttributes(4, 1, 3, 0x70));
}

TEST(RunFields, EscKeepsTheTypedText) {
  ThreeFields s;
  EXPECT_EQ(s.Run({Char('a'), Char('b'), kEsc}), screen::Result::cancel);
  // Six bytes cover the whole FieldBuffer: four characters, the terminator and the width, 4. The
  // spaces after "ab" show that cancelling does not trim the text.
  EXPECT_EQ(s.Text(s.a, 6), std::string("ab  \0\4", 6));
}

TEST(RunFields, CtrlEnterChecksTheRemainingTextFields) {
  // The third field is required and blank: the check fails there, and input goes on in the
  // first field with the cursor where it was.
  FieldScreen s;
  const auto a = s.Buffer(4, "ab"), b = s.Buffer(4, "cd"), c = s.Buffer(4);
  s.Add({.column = 2, .row = 3, .width = 4, .data = a});
  s.Add({.column = 2, .row = 5, .width = 4, .data = b});
  s.Add({.column = 2, .row = 7, .width = 4, .options = option::required, .data = c});
  s.Start();
  // Right moves the cursor to column 3 first, so that a cursor merely reset to the field's start
  // would be noticed.
  EXPECT_FALSE(s.Run({kRight, kCtrlEnter}));
  EXPECT_EQ(s.CurrentFieldIndex(), 0u);
  EXPECT_EQ(s.loop().cursor_column, 3);
  EXPECT_EQ(s.loop().cursor_row, 3);
  EXPECT_EQ(s.vm.bios.GetCursorPosition(0).column, 3);
  EXPECT_EQ(s.Text(b, 3), std::string("cd\0", 3));  // checked (trimmed) on the way
  // Tab twice reaches the required field, z fills it in, and Shift+Tab twice returns to the first
  // one. Ctrl+Enter now passes every check from there and ends the loop.
  EXPECT_EQ(s.Run({kTab, kTab, Char('z'), kShiftTab, kShiftTab, kCtrlEnter}), screen::Result::done);
  EXPECT_EQ(s.Text(c, 2), std::string("z\0", 2));
}

// The high byte is the scan code and the low byte the character. 0x4838 carries '8' but acts as Up
// by its 48h, while 0x4C35 has no action for 4Ch and types its '5'.
TEST(RunFields, KeysActByScanCodeBeforeTheirCharacter) {
  const struct {
    const char* name;
    std::uint16_t key;
    // Contents of C afterwards. Leaving the blank field by Down trims it, which puts a zero in its
    // first byte; leaving by Up keeps four spaces.
    std::string text;
    std::size_t field;
  } cases[] = {
      {"keypad 8 is up", 0x4838, "    ", 0},
      {"keypad 2 is down, wrapping", 0x5032, std::string("\0   ", 4), 0},
      {"keypad 5 is typed", 0x4C35, "5   ", 2},
      {"ctrl+h is backspace", 0x2308, "    ", 2},
      {"ctrl+i is ignored", 0x1709, "    ", 2},
      {"ctrl+backspace types 7Fh", 0x0E7F, "\x7F   ", 2},
      {"the code page's letters are typed", 0x0082, "\x82   ", 2},
      {"FFh is not typed", 0x00FF, "    ", 2},
      {"alt+x is ignored", kAltX, "    ", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ThreeFields s;
    EXPECT_FALSE(s.Run({kTab, c.key}));
    EXPECT_EQ(s.Text(s.c, 4), c.text);
    EXPECT_EQ(s.CurrentFieldIndex(), c.field);
  }
}

TEST(RunFields, InputAttributeTurnsBrightWhiteWhenItMatchesTheBackground) {
  FieldScreen s;
  const auto a = s.Buffer(3), b = s.Buffer(3);
  s.Add({.column = 5, .row = 2, .width = 3, .data = a});
  s.Add({.column = 5, .row = 4, .width = 3, .data = b});
  s.Start();
  // Written after Start(), which repaints the whole screen. 0x74 has background 7, the same as the
  // usual input attribute 0x70, so the field would not stand out and 0x0F is used instead.
  s.vm.bios.VideoMemory()[2 * 160 + 4 * 2 + 1] = 0x74;  // the cell left of the first field
  EXPECT_FALSE(s.Run({}));
  EXPECT_EQ(s.rt.input_attribute, 0x0F);
  EXPECT_TRUE(s.AllAttributes(5, 2, 3, 0x0F));
  EXPECT_FALSE(s.Run({kTab}));  // a later field keeps it
  EXPECT_TRUE(s.AllAttributes(5, 4, 3, 0x0F));
}

// There is no cell before the first one on the screen, so the field's painted attribute decides:
// 0x71 has background 7 and gives 0x0F, 0x1B has background 1 and gives 0x70.
TEST(RunFields, FieldInTheTopLeftCornerComparesWithItsOwnCell) {
  const struct {
    std::uint8_t attribute;
    std::uint8_t input;
  } cases[] = {{0x71, 0x0F}, {0x1B, 0x70}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attribute);
    FieldScreen s;
    s.Add({.column = 0, .row = 0, .attribute = c.attribute, .width = 3, .data = s.Buffer(3)});
    s.Start();
    EXPECT_FALSE(s.Run({}));
    EXPECT_EQ(s.rt.input_attribute, c.input);
  }
}

TEST(RunFields, FieldInColumnZeroComparesWithTheRowAbove) {
  FieldScreen s;
  s.Add({.column = 0, .row = 3, .width = 3, .data = s.Buffer(3)});
  s.Start();
  // The cell before column 0 in video memory is the last one of the row above: its attribute is at
  // 2 * 160 + 79 * 2 + 1 = 479, and the field starts at 3 * 160 = 480.
  s.vm.bios.VideoMemory()[2 * 160 + 79 * 2 + 1] = 0x70;
  EXPECT_FALSE(s.Run({}));
  EXPECT_EQ(s.rt.input_attribute, 0x0F);
}

TEST(RunFields, InsertModeStartsOffAndCarriesToTheNextField) {
  ThreeFields s;
  // A leftover from an earlier screen, which the loop must clear when it starts.
  s.rt.state.loop.insert_mode = true;
  EXPECT_FALSE(s.Run({}));
  EXPECT_FALSE(s.loop().insert_mode);
  // Ins turns the mode on in the first field, and both the flag and the cursor shape must still
  // show it after Tab.
  EXPECT_FALSE(s.Run({kIns, kTab}));
  EXPECT_TRUE(s.loop().insert_mode);
  EXPECT_EQ(s.vm.bios.video().cursor_shape, platform::kCursorInsert);
}

TEST(RunFields, LoneAltIsIgnoredOutsideAHorizontalChoiceField) {
  ThreeFields s;
  // Scripted before Run adds its own key, so the loop sees Alt down, Alt up and then a. The text
  // "a   " shows that the tap typed nothing and that input went on.
  s.vm.bios.ScriptShiftFlags(platform::kShiftAlt);
  s.vm.bios.ScriptShiftFlags(0);
  EXPECT_FALSE(s.Run({Char('a')}));
  EXPECT_EQ(s.Text(s.a, 4), "a   ");
}

}  // namespace
}  // namespace fbrowse::testing
