// Display rules 11 (digit groups), 12 (right alignment) and 13 (zero fill) on painted cells.
#include "fields/display_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fields/numeric_field.h"
#include "numeric_fixture.h"

namespace fbrowse::fields {
namespace {

using screen::field_option::has_rules;
using screen::field_option::long_number;
using screen::field_option::numeric;
using testing::FieldMachine;
using testing::FieldOf;
using testing::MakeRecord;
using testing::Rule;
using testing::Rules;

// The field starts at byte 3 * 160 + 10 * 2 = 500 of video memory and has free cells on both sides
// for markers.
constexpr int kColumn = 10, kRow = 3;
constexpr std::uint8_t kAttribute = 0x1F;

// Makes 0 bytes and 14h visible in failure messages. Expected and actual text both pass through
// it, so the comparison stays a fair one.
std::string Printable(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == 0) {
      out += "\\0";
    } else if (c == 0x14) {
      out += "\\x14";
    } else {
      out += c;
    }
  }
  return out;
}

struct RuleCase {
  const char* name;
  // The rule bytes as they go into the record; where there are several, their order matters.
  std::vector<std::uint8_t> rules;
  std::string painted;  // the field's characters as painted; its length is the width
  std::string shown;    // after the rules
};

// Rules run in the order they are listed. Right alignment and then zero fill turns "42    " into "
// 42" and then "000042"; the other way round the zeros come first, "420000", and no trailing space
// is left to shift by.
TEST(ApplyDisplayRules, EditsTheShownCharactersOnly) {
  const auto groups = Rule(11), right = Rule(12), zeros = Rule(13);
  // Grouping needs a 0 byte or 14h right after the digits, and room for the commas: 1234567 needs
  // 7 + 2 = 9 cells, so width 9 is edited and width 8 is left as it was. Strings with 0 bytes are
  // given their length, since a plain literal would end at the first one.
  const RuleCase cases[] = {
      {"groups 7 digits", groups, std::string("1234567\0\0\0\0\0", 12),
       std::string("1,234,567\0\0\0", 12)},
      {"groups 3 digits", groups, std::string("123\0\0\0", 6), std::string("123\0\0\0", 6)},
      {"groups 4 digits", groups, std::string("1234\0\0", 6), std::string("1,234\0", 6)},
      {"groups fill the field exactly", groups, std::string("1234567\0\0", 9), "1,234,567"},
      {"groups do not fit", groups, std::string("1234567\0", 8), std::string("1234567\0", 8)},
      {"groups without an ending cell", groups, "123456", "123456"},
      {"groups after 16-bit digits", groups, "1234 ", "1234 "},
      {"groups on a sign", groups, std::string("-1234\0\0", 7), std::string("-1234\0\0", 7)},
      {"groups on an empty first cell", groups, std::string("\0\0\0", 3), std::string("\0\0\0", 3)},
      {"groups ended by 14h", groups, "1234\x14  ", "1,234\x14 "},
      {"right", right, "42    ", "    42"},
      {"right, text fills the field", right, "123456", "123456"},
      {"right, all blank", right, "      ", "      "},
      {"right, a 0 byte is not a space", right, std::string("42\0\0\0\0", 6),
       std::string("42\0\0\0\0", 6)},
      {"right keeps inner spaces", right, "a b   ", "   a b"},
      {"zeros", zeros, "42    ", "420000"},
      {"zeros leave 0 bytes", zeros, std::string("4 \0", 3), std::string("40\0", 3)},
      {"right then zeros", Rules({right, zeros}), "42    ", "000042"},
      {"zeros then right", Rules({zeros, right}), "42    ", "420000"},
      {"other rules are passed over",
       Rules({Rule(1, {10, 0}), Rule(7, {'x', 'y', 0}), Rule(10), Rule(99, {1, 2, 3}), right}),
       "42    ", "    42"},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    FieldMachine m;
    const std::uint8_t width = std::uint8_t(c.painted.size());
    m.Use(MakeRecord({FieldOf(width, has_rules, 100).At(kColumn, kRow).WithRules(c.rules)}));
    // The brackets sit in the cells just outside the field, so a rule that shifts or fills one
    // cell too far changes a marker.
    m.PutCells(kColumn - 1, kRow, "[", 0x07);
    m.PutCells(kColumn, kRow, c.painted, kAttribute);
    m.PutCells(kColumn + width, kRow, "]", 0x07);

    ApplyDisplayRules(m.rt, m.FieldAt(0), kRow * 160 + kColumn * 2);

    EXPECT_EQ(Printable(m.Cells(kColumn - 1, kRow, width + 2)), Printable("[" + c.shown + "]"));
    // Rules move characters alone; the attribute byte of each cell has to stay as painted.
    for (int i = 0; i < width; ++i) {
      EXPECT_EQ(m.vm.bios.VideoMemory()[kRow * 160 + (kColumn + i) * 2 + 1], kAttribute)
          << "attribute of cell " << i;
    }
  }
}

TEST(ApplyDisplayRules, NeverChangesTheFieldBuffer) {
  FieldMachine m;
  m.Use(MakeRecord(
      {FieldOf(6, has_rules, 100).At(kColumn, kRow).WithRules(Rules({Rule(12), Rule(13)}))}));
  // The buffer holds the same text as the cells, so a rule working on the buffer would show up in
  // the last check.
  m.PutBuffer(100, "42", 6);
  m.PutCells(kColumn, kRow, "42    ", kAttribute);
  ApplyDisplayRules(m.rt, m.FieldAt(0), kRow * 160 + kColumn * 2);
  EXPECT_EQ(m.Cells(kColumn, kRow, 6), "000042");
  // Six characters, the 0 byte and the width byte 6, with the text still left-aligned although the
  // cells show 000042.
  EXPECT_EQ(m.Bytes(100, 8), std::string("42    \0\x06", 8));
}

TEST(ApplyDisplayRules, StopAtTheEndOfVideoMemory) {
  // A field that runs past the last cell of video memory: the cells beyond it are not the
  // screen's (here the adapter's colour registers, holding blanks' code 20h).
  const std::size_t size = platform::kVideoMemorySize;
  // Zero fill would write past the end, right alignment would count blanks past it, and the pair
  // could do both.
  for (const auto& rules : {Rule(13), Rule(12), Rules({Rule(12), Rule(13)})}) {
    FieldMachine m;
    auto& video = m.vm.bios.video();
    // Spaces are what both rules act on, so a rule that ran on would turn these into zeros or
    // shift text into them.
    video.colour_registers.fill(' ');
    // Copied after the fill, so it holds the spaces that must still be there afterwards.
    const auto state_before = video;
    // The field claims 20 cells, but starting at size - 4 there are just two cells of two bytes
    // left.
    m.Use(MakeRecord({FieldOf(20, has_rules, 100).WithRules(rules)}));
    m.vm.bios.VideoMemory()[size - 4] = '4';
    m.vm.bios.VideoMemory()[size - 2] = ' ';

    ApplyDisplayRules(m.rt, m.FieldAt(0), std::uint16_t(size - 4));

    EXPECT_TRUE(video.colour_registers == state_before.colour_registers);
    EXPECT_EQ(video.video_mode, state_before.video_mode);
    EXPECT_EQ(video.page_offset, state_before.page_offset);
    EXPECT_EQ(m.Cells(0, 0, 1), std::string(1, '\0')) << "nothing wraps round to the first cell";
  }
}

// The painter's order for a numeric field with rules: number to text, the text written, then
// the display rules.
std::string PaintNumber(std::uint8_t options, std::uint8_t width, std::uint32_t value,
                        std::vector<std::uint8_t> rules) {
  FieldMachine m;
  // has_rules is always added, so callers pass just the numeric options.
  m.Use(MakeRecord({FieldOf(width, std::uint8_t(options | has_rules), 100)
                        .At(kColumn, kRow)
                        .WithRules(std::move(rules))}));
  // Decides how many bytes of the value are stored at 100: four for a long number, else two, which
  // cuts the value to 16 bits.
  const bool wide = (options & long_number) != 0;
  if (wide) {
    screen::SetLe32(m.data, 100, value);
  } else {
    screen::SetLe16(m.data, 100, std::uint16_t(value));
  }
  NumberToText(m.rt, m.FieldAt(0));
  // The converted text is read back from the field's own data and painted as it is, padding
  // included, because the padding decides what the rules can do.
  m.PutCells(kColumn, kRow, m.Bytes(m.Field(0).data(), width), kAttribute);
  ApplyDisplayRules(m.rt, m.FieldAt(0), kRow * 160 + kColumn * 2);
  return Printable(m.Cells(kColumn, kRow, width));
}

TEST(ApplyDisplayRules, WorkOnNumericFieldsAsTheirPaddingAllows) {
  const std::uint8_t wide = numeric | long_number;
  EXPECT_EQ(PaintNumber(wide, 12, 1234567, Rule(11)),
            Printable(std::string("1,234,567\0\0\0", 12)));
  // Three digits need no comma, so the field stays as it was.
  EXPECT_EQ(PaintNumber(wide, 12, 123, Rule(11)),
            Printable(std::string("123\0\0\0\0\0\0\0\0\0", 12)));
  // The 16-bit conversion pads with spaces, "42    ", which is what right alignment and zero fill
  // look for.
  EXPECT_EQ(PaintNumber(numeric, 6, 42, Rule(12)), "    42");
  EXPECT_EQ(PaintNumber(numeric, 6, 42, Rule(13)), "420000");
  EXPECT_EQ(PaintNumber(numeric, 6, 42, Rules({Rule(12), Rule(13)})), "000042");
  // 16-bit digits are followed by spaces, which rule 11 does not take as an ending.
  EXPECT_EQ(PaintNumber(numeric, 6, 12345, Rule(11)), "12345 ");
  // 32-bit digits are followed by 0 bytes, which rules 12 and 13 leave alone.
  EXPECT_EQ(PaintNumber(wide, 6, 42, Rules({Rule(12), Rule(13)})),
            Printable(std::string("42\0\0\0\0", 6)));
}

}  // namespace
}  // namespace fbrowse::fields
