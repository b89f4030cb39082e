// Numeric fields in whole screen runs: the number shown, edited as text, checked when the
// field is left and stored back when the run ends, done or cancelled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "numeric_fixture.h"
#include "platform/key_codes.h"
#include "screen/records/record_builder.h"
#include "screen/show_screen.h"

namespace fbrowse::fields {
namespace {

namespace records = screen::records;
using screen::field_option::long_number;
using screen::field_option::numeric;
using screen::field_option::signed_number;
using testing::FieldMachine;

// Offset in the machine's 1024 data bytes. The field's data word holds it, and the tests set and
// read the number there: two bytes for a 16-bit field, four with long_number.
constexpr std::uint16_t kNumberAt = 100;
constexpr std::uint16_t kEnter = platform::kKeyEnter, kEsc = platform::kKeyEsc,
                        kHome = platform::kKeyHome;

// Builds a key word with the scan code in the high byte and the character in the low byte. The
// digits 1 to 9 have consecutive scan codes from 02h, so '5' gives 0635h. '0' follows '9' on the
// keyboard, at 0Bh, and the formula would give it 01h, hence its own case. Pass digits and signs
// only: other characters would get a wrong scan code.
std::uint16_t Key(char c) {
  switch (c) {
    case '-':
      return 0x0C2D;
    case '+':
      return 0x0D2B;
    case '0':
      return 0x0B30;
    default:
      return std::uint16_t(((c - '1' + 2) << 8) | c);  // '1' 0231h ... '9' 0A39h
  }
}

// One numeric field at (2, 1) of a window at column 10, row 5, 30 x 3.
std::vector<std::uint8_t> NumberPrompt(std::uint8_t width, std::uint8_t options,
                                       std::vector<records::Rule> rules = {}) {
  // Field place plus window place gives the cell (12, 6), which the tests below read with Cells.
  // Changing either place means changing those reads.
  records::RecordBuilder r;
  r.SetWindow({.column = 10, .row = 5, .width = 30, .height = 3, .screen_id = "00900"});
  for (std::uint8_t row = 0; row < 3; ++row) r.Row(row, {{30, 0x1F}});
  r.AddField({.column = 2,
              .row = 1,
              .attribute = 0x1E,
              .width = width,
              .type = screen::field_type::text,
              .options = options,
              .data = kNumberAt,
              .rules = std::move(rules)});
  return r.Build();
}

// A one-row window without fields. Its screen id is what lets a test tell which popup is up.
std::vector<std::uint8_t> Popup(const char* id) {
  records::RecordBuilder r;
  r.SetWindow({.column = 0, .row = 0, .width = 10, .height = 1, .screen_id = id});
  r.Row(0, {{10, 0x4F}});
  return r.Build();
}

// The popup records are members, so their bytes stay in place through each Show call of the test.
struct NumberScreen : FieldMachine {
  std::vector<std::uint8_t> not_a_number = Popup("00004"), too_large = Popup("00005");

  NumberScreen(std::uint8_t width, std::uint8_t options, std::vector<records::Rule> rules = {}) {
    Use(NumberPrompt(width, options, std::move(rules)));
    rt.check_popups.not_a_number = not_a_number;
    rt.check_popups.too_large = too_large;
  }
  // Only queues the keys. Nothing is read until Show, so a test scripts its whole input first,
  // including the key that ends the run.
  void Type(const std::string& text) {
    for (char c : text) vm.bios.ScriptKey(Key(c));
  }
  screen::Result Show() { return screen::ShowScreen(rt, record); }
  std::string ScreenId() const {
    return std::string(rt.state.current_screen_id.begin(), rt.state.current_screen_id.end());
  }
};

TEST(NumericScreen, TypedDigitsAreStoredWhenTheRunEnds) {
  struct Case {
    std::uint8_t width, options;
    std::string typed;
    std::uint32_t stored;
  };
  // Negative numbers are stored as two's complement: -40000 in 16 bits is 65536 - 40000 = 25536,
  // and -5 is FFFBh. Each width is larger than the typed text, so the last character does not fill
  // the field and Enter is still pressed in it.
  const Case cases[] = {
      {6, numeric, "65535", 65535},
      {7, numeric, "-40000", 25536},  // the range check looks at the digits only
      {6, numeric | signed_number, "-5", 0xFFFB},
      {6, numeric, "+12", 12},
      {6, numeric, "-0", 0},
      {11, numeric | long_number, "4000000000", 4000000000u},  // no range check at 32 bits
      {11, numeric | long_number | signed_number, "-70000", 0u - 70000u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    NumberScreen m(c.width, c.options);
    // Clears four bytes, so the 16-bit and the 32-bit cases both start from zero.
    screen::SetLe32(m.data, kNumberAt, 0);
    m.Type(c.typed);
    m.vm.bios.ScriptKey(kEnter);
    EXPECT_EQ(m.Show(), screen::Result::done);
    const std::uint32_t stored = (c.options & long_number) ? screen::Le32(m.data, kNumberAt)
                                                           : screen::Le16(m.data, kNumberAt);
    EXPECT_EQ(stored, c.stored);
    EXPECT_EQ(m.Field(0).data(), kNumberAt) << "the record holds its stored data word again";
  }
}

// 65536 is the first number that no longer fits in 16 bits. In the first half the script ends
// after Enter, so the popup's wait for a key throws OutOfKeys, and the screen id can be read while
// the popup is still the current screen.
TEST(NumericScreen, ANumberBeyond16BitsIsRefusedWithThePopup) {
  NumberScreen m(6, numeric);
  m.Type("65536");
  m.vm.bios.ScriptKey(kEnter);
  EXPECT_THROW(m.Show(), platform::OutOfKeys);
  EXPECT_EQ(m.ScreenId(), "00005") << "waiting in the too-large popup";

  NumberScreen fixed(6, numeric);
  fixed.Type("65536");
  // Home takes the cursor back to the first cell, so that the five new digits overwrite the five
  // refused ones instead of being added after them.
  fixed.vm.bios.ScriptKeys({kEnter, kEsc, kHome});  // Esc closes the popup only
  fixed.Type("12345");
  fixed.vm.bios.ScriptKey(kEnter);
  EXPECT_EQ(fixed.Show(), screen::Result::done);
  EXPECT_EQ(screen::Le16(fixed.data, kNumberAt), 12345);
}

TEST(NumericScreen, ACancelledRunStillStoresTheTextAsItStands) {
  NumberScreen m(6, numeric);
  // The 7 shows that the cancelled run really writes: the word ends as 70000 - 65536 = 4464,
  // neither the old number nor a refused one.
  screen::SetLe16(m.data, kNumberAt, 7);
  m.Type("70000");  // not checked: the run is left with Esc
  m.vm.bios.ScriptKey(kEsc);
  EXPECT_EQ(m.Show(), screen::Result::cancel);
  EXPECT_EQ(screen::Le16(m.data, kNumberAt), 70000 % 65536);
}

TEST(NumericScreen, TheNumberIsShownAndKeptWhenLeftUnedited) {
  NumberScreen m(6, numeric | signed_number);
  screen::SetLe16(m.data, kNumberAt, 0xFFFB);
  // With no key scripted, the run paints the field and breaks off at its first wait, which leaves
  // the cells on display to be read.
  EXPECT_THROW(m.Show(), platform::OutOfKeys);
  EXPECT_EQ(m.Cells(12, 6, 6), "-5    ");

  // A second machine, because the first run was broken off by the exception and never reached its
  // storing step.
  NumberScreen again(6, numeric | signed_number);
  screen::SetLe16(again.data, kNumberAt, 0xFFFB);
  again.vm.bios.ScriptKey(kEnter);
  EXPECT_EQ(again.Show(), screen::Result::done);
  EXPECT_EQ(screen::Le16(again.data, kNumberAt), 0xFFFB);
}

TEST(NumericScreen, DigitGroupsShowOnA32BitField) {
  NumberScreen m(12, numeric | long_number, {records::DigitGroupsRule()});
  screen::SetLe32(m.data, kNumberAt, 1234567);
  // paint_only ends the run without a key, and keep_screen leaves the painted cells in video
  // memory for the check after Show has returned.
  m.rt.state.paint_only = screen::kYes;
  m.rt.state.keep_screen = screen::kYes;
  EXPECT_EQ(m.Show(), screen::Result::done);
  // The text takes 9 of the 12 cells and the rest hold 00h, not blanks. The explicit length keeps
  // those three bytes in the expected string, which would otherwise end at the first of them.
  EXPECT_EQ(m.Cells(12, 6, 12), std::string("1,234,567\0\0\0", 12));
  EXPECT_EQ(screen::Le32(m.data, kNumberAt), 1234567u) << "a paint-only run stores it back";
  EXPECT_EQ(m.Field(0).data(), kNumberAt);
}

}  // namespace
}  // namespace fbrowse::fields
