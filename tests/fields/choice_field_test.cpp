// Choice and horizontal choice fields through ShowScreen: the bar moves, the letter jump, the
// stored result (text, and the index byte two bytes after it), and what keeps the old result.
#include <gtest/gtest.h>

#include "input/field_screen.h"
#include "screen/records/record_builder.h"
#include "screen/show_screen.h"

namespace fbrowse::testing {
namespace {

namespace type = screen::field_type;
namespace r = screen::records;
using namespace key;

// A dialog shaped like the critical-error dialog: a display field above a choice field of two
// 45-character items, or a screen with other items and fields in front.
class ChoiceScreen {
 public:
  // Offsets into data, spaced so that the areas stay apart: the message takes 16 to 60, the result
  // with its trailing bytes 80 to 127, and the text field starts at 160.
  static constexpr std::uint16_t kMessage = 16, kResult = 80, kText = 160;
  static constexpr std::uint8_t kWidth = 45;
  platform::VirtualMachine vm;
  std::array<std::uint8_t, 512> data{};
  // rt refers to vm.bios and data, so it has to come after them in the class.
  screen::Runtime rt{vm.bios, data};
  std::vector<std::uint8_t> record;

  explicit ChoiceScreen(std::vector<std::string_view> items = {"Retry",
                                                               "Cancel - Return to Program"},
                        bool text_field_first = false) {
    std::fill_n(data.begin() + kMessage, kWidth, 'm');
    // The three extra bytes are the 0 byte, the width byte and the index byte behind the text. A
    // '?' that is still there after a run shows that the byte was not written.
    std::fill_n(data.begin() + kResult, kWidth + 3, '?');
    std::fill_n(data.begin() + kText, 4, ' ');
    r::RecordBuilder b;
    // Field positions are relative to this window: the choice field at column 1, row 5 has its
    // first item at column 17, row 16 of the screen and its second on row 17.
    b.SetWindow(
        {.column = 16, .row = 11, .width = 47, .height = 8, .flags = 1, .screen_id = "00082"});
    for (std::uint8_t row = 0; row < 8; ++row) {
      // The runs of each row add up to the window's width, 1 + 45 + 1 = 47. Rows from 5 on carry
      // 0Bh in the middle, the choice field's own attribute, so a cell the bar has left looks as
      // it did before.
      b.Row(row, {{1, 0x6F}, {45, row >= 5 ? std::uint8_t(0x0B) : std::uint8_t(0x6F)}, {1, 0x6F}});
    }
    // Added before the others, so input starts here and Tab is needed to reach the choice field.
    // Without it the choice field is the one field that takes input.
    if (text_field_first) {
      b.AddField({.column = 1, .row = 1, .attribute = 0x6F, .width = 4, .data = kText});
    }
    b.AddField({.column = 1,
                .row = 2,
                .attribute = 0x6F,
                .width = kWidth,
                .type = type::display,
                .data = kMessage});
    b.AddField({.column = 1,
                .row = 5,
                .attribute = 0x0B,
                .width = kWidth,
                .type = type::choice,
                .result = kResult,
                .items = items});
    record = b.Build();
  }
  std::optional<screen::Result> Show(std::initializer_list<std::uint16_t> keys) {
    vm.bios.ScriptKeys(keys);
    // An empty optional means that the screen was still waiting when the keys ran out, so a test
    // can look at it in the middle of input.
    return UntilOutOfKeys([&] { return screen::ShowScreen(rt, record); });
  }
  std::string Chosen() const {
    return std::string(data.begin() + kResult, data.begin() + kResult + kWidth);
  }
  // Two bytes past the end of the text: 80 + 45 + 2 = 127.
  std::uint8_t Index() const { return data[kResult + kWidth + 2]; }
  std::uint8_t AttributeAt(int column, int row) {
    // A row is 80 cells of two bytes, the character and then its attribute. Column 17 of row 16
    // gives 16 * 160 + 17 * 2 + 1 = 2595.
    return vm.bios.VideoMemory()[row * 160 + column * 2 + 1];
  }
};

std::string Padded(std::string_view s, std::size_t n) {
  std::string out(s);
  out.resize(n, ' ');
  return out;
}

TEST(ChoiceField, BarMovesAndEnterStoresTheItemAndItsIndex) {
  ChoiceScreen s;
  // With two items the second Down has nowhere to go, so the bar stays on item 1 and does not wrap
  // round to item 0.
  EXPECT_EQ(s.Show({kDown, kDown, kEnter}), screen::Result::done);
  EXPECT_EQ(s.Chosen(), Padded("Cancel - Return to Program", 45));
  EXPECT_EQ(s.Index(), 1);
  EXPECT_EQ(s.data[ChoiceScreen::kResult + 45], '?');  // the 0 and width bytes are not written
  EXPECT_EQ(s.data[ChoiceScreen::kResult + 46], '?');
}

TEST(ChoiceField, BarIsTheItemsCellsInTheInputAttribute) {
  ChoiceScreen s;
  // With no keys the run stops at the first wait, which shows the bar where it starts.
  EXPECT_FALSE(s.Show({}));
  EXPECT_EQ(s.AttributeAt(17, 16), 0x70);
  // Column 61 is the last of the 45 cells from 17, so the bar covers the item's full width and not
  // just the five letters of "Retry".
  EXPECT_EQ(s.AttributeAt(61, 16), 0x70);
  EXPECT_EQ(s.AttributeAt(17, 17), 0x0B);
  EXPECT_EQ(s.rt.state.loop.cursor_row, 16);
  ChoiceScreen t;
  EXPECT_FALSE(t.Show({kDown}));
  EXPECT_EQ(t.AttributeAt(17, 16), 0x0B);
  EXPECT_EQ(t.AttributeAt(61, 17), 0x70);
  EXPECT_EQ(t.vm.bios.GetCursorPosition(0).row, 17);
}

TEST(ChoiceField, BarLeavesAnItemInTheTranslatedAttributeOnAMonochromeDisplay) {
  FieldScreen s;
  s.rt.monochrome = true;
  s.Add({.column = 1,
         .row = 1,
         .attribute = 0x8E,
         .width = 3,
         .type = type::choice,
         .data = s.Items(3, {"one", "two"}),
         .result = s.Result(3)});
  s.Start();
  EXPECT_FALSE(s.Run({kDown}));
  // 8Eh comes back as 0Eh. Putting back the field's untranslated attribute would leave the high
  // bit set in these cells.
  EXPECT_TRUE(s.AllAttributes(1, 1, 3, 0x0E));
  EXPECT_FALSE(s.Run({kDown, Char('o')}));  // the letter jump takes it off the same way
  EXPECT_TRUE(s.AllAttributes(1, 2, 3, 0x0E));
  EXPECT_TRUE(s.AllAttributes(1, 1, 3, 0x70));
}

// The letter jump looks from the first item on, wherever the bar is: "a" with the bar on "Avocado"
// goes back to "Apple". The comparison passes over bit 20h, which makes c (63h) equal to C (43h),
// but also 1 (31h) equal to 11h and @ (40h) equal to ` (60h).
TEST(ChoiceField, KeysPickTheItem) {
  const struct {
    const char* name;
    // Left empty for the two items of the default dialog.
    std::vector<std::string_view> items;
    // Pressed before the Enter that stores the choice. The high byte is the scan code and the low
    // byte the character, so 5032h is the Down key giving the digit 2.
    std::vector<std::uint16_t> keys;
    std::uint8_t index;
  } cases[] = {
      {"up on the first item", {}, {kUp}, 0},
      {"down then up", {}, {kDown, kUp}, 0},
      {"keypad 2 and 8 are down and up", {}, {0x5032, 0x4838}, 0},
      {"c", {}, {Char('c')}, 1},
      {"C", {}, {Char('C')}, 1},
      {"c then r", {}, {Char('c'), Char('r')}, 0},
      {"x starts no item", {}, {kDown, Char('x')}, 1},
      {"left, right, home, end, pgdn, ins, del do nothing",
       {},
       {kDown, kLeft, kRight, kHome, kEnd, kPgDn, kPgUp, kIns, kDel, kBackspace},
       1},
      {"same first letter: the first of them",
       {"Apple", "Avocado", "Banana"},
       {kDown, Char('a')},
       0},
      {"same first letter from the last item",
       {"Apple", "Avocado", "Banana"},
       {Char('b'), Char('A')},
       0},
      {"digit 1 takes 11h too", {"xyz", "\x11xyz", "1xyz"}, {Char('1')}, 1},
      {"digit 1 takes 1", {"xyz", "1xyz"}, {Char('1')}, 1},
      {"@ takes `", {"xyz", "`xyz"}, {Char('@')}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ChoiceScreen s = c.items.empty() ? ChoiceScreen() : ChoiceScreen(c.items);
    // These wait in the queue ahead of the Enter that Show adds.
    for (auto k : c.keys) s.vm.bios.ScriptKey(k);
    EXPECT_EQ(s.Show({kEnter}), screen::Result::done);
    EXPECT_EQ(s.Index(), c.index);
    // Just the first character is compared, so "R" and "C" can stand for the default items.
    EXPECT_EQ(s.Chosen()[0],
              (c.items.empty() ? std::vector<std::string_view>{"R", "C"} : c.items)[c.index][0]);
  }
}

TEST(ChoiceField, EscAndCtrlEnterKeepThePreviousResult) {
  const struct {
    const char* name;
    std::uint16_t key;
    screen::Result result;
  } cases[] = {{"esc", kEsc, screen::Result::cancel},
               {"ctrl+enter", kCtrlEnter, screen::Result::done}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ChoiceScreen s;
    // Leaves index 1 behind, so that a store by the second run, whose bar is on item 0, would
    // show.
    EXPECT_EQ(s.Show({kDown, kEnter}), screen::Result::done);
    EXPECT_EQ(s.Show({c.key}), c.result);  // bar on item 0 this run; nothing stored
    EXPECT_EQ(s.Index(), 1);
    EXPECT_EQ(s.Chosen(), Padded("Cancel - Return to Program", 45));
  }
}

TEST(ChoiceField, BarStaysAcrossFieldMovesAndStartsOnItemZeroNextRun) {
  ChoiceScreen s({"Retry", "Cancel - Return to Program"}, true);
  // Text field, then the display field is passed, then the choice field.
  EXPECT_FALSE(s.Show({kTab, kDown, kTab}));
  // The last Tab goes from the choice field, the last one, round to the text field at the front.
  EXPECT_EQ(s.rt.state.loop.field_type, type::text);
  EXPECT_EQ(s.AttributeAt(17, 17), 0x70);  // the chosen item stays marked
  EXPECT_EQ(s.Index(), 1);                 // stored on leaving
  ChoiceScreen t({"Retry", "Cancel - Return to Program"}, true);
  // Tab leaves the choice field with the bar on item 1 and the next Tab comes back to it. Enter
  // stores 1, so coming back within a run does not reset the bar.
  EXPECT_EQ(t.Show({kTab, kDown, kTab, kTab, kEnter}), screen::Result::done);
  EXPECT_EQ(t.Index(), 1);
  // A new run starts with the bar on item 0 although 1 is stored, and going back and forth with
  // Shift+Tab and Tab does not fetch the stored index.
  EXPECT_EQ(t.Show({kTab, kShiftTab, kTab, kEnter}), screen::Result::done);
  EXPECT_EQ(t.Index(), 0);
}

TEST(ChoiceField, ShiftTabStoresTheChoice) {
  ChoiceScreen s({"Retry", "Cancel - Return to Program"}, true);
  // Leaving backwards stores the choice just as Tab does, without Enter.
  EXPECT_FALSE(s.Show({kTab, kDown, kShiftTab}));
  EXPECT_EQ(s.Index(), 1);
  EXPECT_EQ(s.rt.state.loop.field_type, type::text);
}

// Three items of 6 cells side by side at (2, 1) of a window at (0, 0).
class MenuScreen {
 public:
  static constexpr std::uint16_t kResult = 16;
  platform::VirtualMachine vm;
  std::array<std::uint8_t, 64> data{};
  screen::Runtime rt{vm.bios, data};
  std::vector<std::uint8_t> record;
  MenuScreen() {
    // Six bytes of text, the 0 and width bytes, and the index byte at 16 + 8 = 24.
    std::fill_n(data.begin() + kResult, 9, '?');
    r::RecordBuilder b;
    b.SetWindow({.column = 0, .row = 0, .width = 40, .height = 3, .screen_id = "00555"});
    for (std::uint8_t row = 0; row < 3; ++row) b.Row(row, {{40, 0x1E}});
    // Items follow each other at the field's width, so they start at columns 2, 8 and 14 of the
    // same row.
    b.AddField({.column = 2,
                .row = 1,
                .attribute = 0x1E,
                .width = 6,
                .type = type::horizontal_choice,
                .result = kResult,
                .items = {"One", "Two", "Three"}});
    record = b.Build();
  }
  std::optional<screen::Result> Show(const std::vector<std::uint16_t>& keys) {
    for (auto k : keys) vm.bios.ScriptKey(k);
    return UntilOutOfKeys([&] { return screen::ShowScreen(rt, record); });
  }
  std::string Chosen() const {
    return std::string(data.begin() + kResult, data.begin() + kResult + 6);
  }
  std::uint8_t Index() const { return data[kResult + 8]; }
};

// In a horizontal choice Down does not move the bar: it stores the item and ends the screen with
// done. Left and Right stop at the ends, so three Rights on three items leave index 2, and "t"
// takes "Two" because it comes before "Three".
TEST(HorizontalChoiceField, DownStoresAndEnds) {
  const struct {
    const char* name;
    std::vector<std::uint16_t> keys;
    std::string chosen;
    std::uint8_t index;
  } cases[] = {
      {"right", {kRight, kDown}, "Two   ", 1},
      {"right at the end does nothing", {kRight, kRight, kRight, kDown}, "Three ", 2},
      {"left on the first item", {kLeft, kDown}, "One   ", 0},
      {"backspace is left", {kRight, kRight, kBackspace, kDown}, "Two   ", 1},
      {"up does nothing", {kRight, kUp, kDown}, "Two   ", 1},
      {"keypad 6 is right, keypad 2 is down", {0x4D36, 0x5032}, "Two   ", 1},
      {"letter jump", {Char('t'), kDown}, "Two   ", 1},
      {"enter stores too", {kRight, kRight, kEnter}, "Three ", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MenuScreen s;
    EXPECT_EQ(s.Show(c.keys), screen::Result::done);
    EXPECT_EQ(s.Chosen(), c.chosen);
    EXPECT_EQ(s.Index(), c.index);
  }
}

TEST(HorizontalChoiceField, RightMovesTheBarByTheItemWidth) {
  MenuScreen s;
  EXPECT_FALSE(s.Show({kRight}));
  // The bar goes from column 2 to 2 + 6 = 8 and covers 8 to 13. The cells at 7 and 14 on either
  // side must keep the field's attribute.
  EXPECT_EQ(s.rt.state.loop.cursor_column, 8);
  EXPECT_EQ(s.vm.bios.VideoMemory()[160 + 7 * 2 + 1], 0x1E);
  EXPECT_EQ(s.vm.bios.VideoMemory()[160 + 8 * 2 + 1], 0x70);
  EXPECT_EQ(s.vm.bios.VideoMemory()[160 + 13 * 2 + 1], 0x70);
  EXPECT_EQ(s.vm.bios.VideoMemory()[160 + 14 * 2 + 1], 0x1E);
}

TEST(HorizontalChoiceField, LoneAltCancelsWithNothingStored) {
  MenuScreen s;
  // Moves the bar first, so there is a changed choice that the cancel has to drop.
  s.vm.bios.ScriptKey(kRight);
  // Alt goes down and comes up again with no key in between, which is what counts as a lone Alt.
  s.vm.bios.ScriptShiftFlags(platform::kShiftAlt);
  s.vm.bios.ScriptShiftFlags(0);
  EXPECT_EQ(s.Show({}), screen::Result::cancel);
  EXPECT_EQ(s.Chosen(), "??????");
  MenuScreen t;
  EXPECT_EQ(t.Show({kRight, kAltX, kDown}), screen::Result::done);  // Alt+X is no lone Alt
  EXPECT_EQ(t.Index(), 1);
}

}  // namespace
}  // namespace fbrowse::testing
