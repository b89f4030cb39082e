// NumberToText and TextToNumber: digits, padding, signs, wrapping and the `data` move.
#include "fields/numeric_field.h"

#include <gtest/gtest.h>

#include <string>

#include "numeric_fixture.h"

namespace fbrowse::fields {
namespace {

using screen::field_option::long_number;
using screen::field_option::numeric;
using screen::field_option::signed_number;
using testing::FieldMachine;
using testing::FieldOf;
using testing::MakeRecord;

// Far enough from offset 0 for the tests to check the bytes in front of the number, down to the
// four-byte guard at kNumberAt - 4.
constexpr std::uint16_t kNumberAt = 16;
constexpr std::uint8_t kLong = numeric | long_number;
constexpr std::uint8_t kSigned = numeric | signed_number;
constexpr std::uint8_t kLongSigned = numeric | long_number | signed_number;

// Makes zero bytes visible in failure messages, where zero padding could otherwise not be told
// from missing text. Expected and actual text both go through here.
std::string Printable(const std::string& s) {
  std::string out;
  for (char c : s) out += c == 0 ? std::string("\\0") : std::string(1, c);
  return out;
}

struct ShowCase {
  std::uint8_t options;
  std::uint8_t width;
  std::uint32_t value;
  std::string shown;  // the text area after NumberToText
};

TEST(NumberToText, ShowsTheNumberAsTheFieldSizeAndSignSay) {
  // Expected strings with zero padding give their length, since a plain literal would end at its
  // first zero byte. Two kinds of shortening appear: 12045 in width 3 is reduced to its low digits
  // 045 and shown as "45 ", while 8000h is -32768, whose six characters are cut at the right to
  // "-3276".
  const ShowCase cases[] = {
      {numeric, 5, 42, "42   "},
      {numeric, 5, 0, "0    "},
      {kSigned, 5, 0xFFFB, "-5   "},
      {numeric, 5, 0xFFFB, "65531"},
      {numeric, 3, 12045, "45 "},     // lowest three digits 045
      {kSigned, 5, 0x8000, "-3276"},  // sign and digits need six: the last digit goes
      {kSigned, 1, 0xFFFB, "-"},
      {kLong, 10, 1234567, std::string("1234567\0\0\0", 10)},
      {kLong, 4, 0, std::string("0\0\0\0", 4)},
      {kLongSigned, 8, 0xFFFFFFFB, std::string("-5\0\0\0\0\0\0", 8)},
      {kLongSigned, 5, 40000, "40000"},        // 9C40h has bit 31 clear: no sign
      {kLongSigned, 5, 0u - 12345u, "-1234"},  // digits fill the area: the last is dropped
      {kLong, 10, 0xFFFFFFFF, "4294967295"},
      {kLong, 13, 0xFFFFFFFF, std::string("4294967295\0\0\0", 13)},
  };
  for (const ShowCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "options " << int(c.options) << " width " << int(c.width)
                                      << " value " << c.value);
    FieldMachine m;
    m.Use(MakeRecord({FieldOf(c.width, c.options, kNumberAt)}));
    // The text area lies directly behind the number: with the number at 16, the text is at 18 for
    // 16 bits and at 20 for 32 bits.
    const std::uint16_t size = (c.options & long_number) ? 4 : 2;
    const std::uint16_t text_at = kNumberAt + size;
    if (size == 4) {
      screen::SetLe32(m.data, kNumberAt, c.value);
    } else {
      screen::SetLe16(m.data, kNumberAt, std::uint16_t(c.value));
    }
    // X is neither digit nor padding, so a byte that NumberToText skips fails the comparison. The
    // string is as long as the widest case, 13; for a wider one PutBuffer would add blanks that
    // pass for padding.
    m.PutBuffer(text_at, "XXXXXXXXXXXXX", c.width);

    NumberToText(m.rt, m.FieldAt(0));

    EXPECT_EQ(Printable(m.Bytes(text_at, c.width)), Printable(c.shown));
    EXPECT_EQ(m.data[text_at + c.width], 0) << "terminator";
    EXPECT_EQ(m.data[text_at + c.width + 1], c.width) << "width byte";
    EXPECT_EQ(m.Field(0).data(), text_at) << "data names the text area";
    EXPECT_EQ(m.data[kNumberAt - 1], 0) << "nothing written before the number";
  }
}

struct ReadCase {
  std::uint8_t options;
  std::string text;  // exactly the field's width
  std::uint32_t stored;
};

TEST(TextToNumber, ReadsDigitsWithWrappingAndTheSignRule) {
  // The literal "12\0004 " is five bytes: the octal escape takes three digits, so a zero byte
  // stands between 12 and 4 and ends the number as a space would. Each character adds its code
  // minus 30h to ten times the total, within the number's size: "1a" gives 10 + 31h = 59, and
  // 70000 leaves 70000 - 65536 = 4464.
  const ReadCase cases[] = {
      {numeric, "-0   ", 0},
      {numeric, "+12  ", 12},
      {numeric, "     ", 0},
      {numeric, "-5   ", 0xFFFB},  // read back alike with or without signed_number
      {kSigned, "-5   ", 0xFFFB},
      {numeric, "65535", 65535},
      {numeric, "65536", 0},  // wraps modulo 65536
      {numeric, "70000", 4464},
      {numeric, "12 34", 12},  // stops at the first space
      {numeric, std::string("12\0004 ", 5), 12},
      {numeric, "1a   ", 59},             // 'a' adds its code minus 30h
      {numeric, "1/   ", 265},            // '/' minus 30h is FFh as a byte
      {numeric, "++1  ", 0xFB * 10 + 1},  // only one sign is skipped; the second reads as FBh
      {kLong, std::string("1234567\0\0\0", 10), 1234567},
      {kLong, "4294967296", 0},  // wraps modulo 2^32
      {kLong, std::string("-0\0\0", 4), 0},
      {kLongSigned, std::string("-5\0\0\0\0\0\0", 8), 0xFFFFFFFB},
      {kLongSigned, "-2147483648", 0x80000000},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "options " << int(c.options) << " text \"" << Printable(c.text) << "\"");
    const std::uint8_t width = std::uint8_t(c.text.size());
    const std::uint16_t size = (c.options & long_number) ? 4 : 2;
    const std::uint16_t text_at = kNumberAt + size;
    FieldMachine m;
    // The field starts as NumberToText leaves it, with data on the text; TextToNumber steps back
    // by the number's size to store the result.
    m.Use(MakeRecord({FieldOf(width, c.options, text_at)}));
    screen::SetLe32(m.data, kNumberAt - 4, 0xA5A5A5A5);
    // For a 16-bit field this pattern also covers the first two text bytes, at 18 and 19, so
    // PutBuffer has to come after it.
    screen::SetLe32(m.data, kNumberAt, 0xA5A5A5A5);
    m.PutBuffer(text_at, c.text, width);

    TextToNumber(m.rt);

    if (size == 4) {
      EXPECT_EQ(screen::Le32(m.data, kNumberAt), c.stored);
    } else {
      EXPECT_EQ(screen::Le16(m.data, kNumberAt), c.stored);
    }
    EXPECT_EQ(screen::Le32(m.data, kNumberAt - 4), 0xA5A5A5A5u) << "nothing before the number";
    EXPECT_EQ(m.Field(0).data(), kNumberAt) << "data moved back";
    EXPECT_EQ(m.Bytes(text_at, width), c.text) << "the text is left as it was";
  }
}

// The data words name the texts, so the numbers belong at 102 - 2 = 100 and 304 - 4 = 300. The
// third field is a display field: the numeric option decides what is converted, not the field
// type.
TEST(TextToNumber, ConvertsEveryNumericFieldOfTheRecordAndLeavesTheOthers) {
  FieldMachine m;
  m.Use(MakeRecord({
      FieldOf(5, numeric, 102),
      FieldOf(5, 0, 200),
      FieldOf(6, kLong, 304).Type(screen::field_type::display),
  }));
  m.PutBuffer(102, "77   ", 5);
  m.PutBuffer(200, "12   ", 5);
  m.PutBuffer(304, std::string("123456", 6), 6);

  TextToNumber(m.rt);

  EXPECT_EQ(screen::Le16(m.data, 100), 77);
  EXPECT_EQ(m.Field(0).data(), 100);
  EXPECT_EQ(m.Field(1).data(), 200);
  // Had this field been converted, its 12 would have landed in these two bytes, which start out as
  // zero.
  EXPECT_EQ(m.Bytes(198, 2), std::string(2, '\0')) << "a plain text field has no number";
  EXPECT_EQ(screen::Le32(m.data, 300), 123456u);
  EXPECT_EQ(m.Field(2).data(), 300);
}

TEST(NumericField, SignedValuesSurviveAScreenRunUnedited) {
  struct Case {
    std::uint8_t options, width;
    std::uint32_t value;
  };
  // The widths hold the whole text with its sign: -32768 needs six characters and -2147483648
  // eleven. One less would drop the last digit, and another value would be read back.
  const Case cases[] = {
      {kSigned, 6, 0xFFFB},          {kSigned, 6, 0x8000},
      {kSigned, 6, 32767},           {kSigned, 5, 0},
      {kLongSigned, 8, 0xFFFFFFFB},  {kLongSigned, 11, 0x80000000},
      {kLongSigned, 11, 0x7FFFFFFF}, {kLongSigned, 5, 40000},
      {kLong, 10, 0xFFFFFFFF},       {numeric, 5, 65535},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "options " << int(c.options) << " width " << int(c.width)
                                      << " value " << c.value);
    FieldMachine m;
    m.Use(MakeRecord({FieldOf(c.width, c.options, kNumberAt)}));
    const bool wide = (c.options & long_number) != 0;
    if (wide) {
      screen::SetLe32(m.data, kNumberAt, c.value);
    } else {
      screen::SetLe16(m.data, kNumberAt, std::uint16_t(c.value));
    }
    m.PutBuffer(kNumberAt + (wide ? 4 : 2), "", c.width);

    // The order matters: the first call moves data from the number to the text, the second moves
    // it back. NumberToText handles the one field whose record offset it is given, TextToNumber
    // the whole record.
    NumberToText(m.rt, m.FieldAt(0));
    TextToNumber(m.rt);

    EXPECT_EQ(wide ? screen::Le32(m.data, kNumberAt) : screen::Le16(m.data, kNumberAt), c.value);
    EXPECT_EQ(m.Field(0).data(), kNumberAt);
  }
}

}  // namespace
}  // namespace fbrowse::fields
