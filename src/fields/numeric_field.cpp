// Numeric fields: NumberToText and TextToNumber over the data area's bytes.
#include "fields/numeric_field.h"

#include <algorithm>
#include <cstddef>

#include "screen/current_record.h"

namespace fbrowse::fields {

namespace {

using screen::Bytes;
using screen::FieldDescriptor;
using screen::field_option::long_number;
using screen::field_option::numeric;
using screen::field_option::signed_number;

constexpr std::uint8_t kSpace = ' ';

// Bytes of the binary number in front of the text area.
std::uint16_t NumberSize(const FieldDescriptor& fd) {
  return fd.has(long_number) ? 4 : 2;
}

// The lowest text.size() decimal digits of v, right-aligned and padded with "0".
void WriteDigits(Bytes text, std::uint32_t v) {
  for (std::size_t i = text.size(); i-- > 0;) {
    text[i] = std::uint8_t('0' + v % 10);
    v /= 10;
  }
}

// Removes leading "0"s, keeping at least one character, filling the freed end with `fill`.
// Returns the number of characters left before the fill.
std::size_t StripLeadingZeros(Bytes text, std::uint8_t fill) {
  std::size_t zeros = 0;
  while (zeros + 1 < text.size() && text[zeros] == '0') ++zeros;
  std::copy(text.begin() + std::ptrdiff_t(zeros), text.end(), text.begin());
  std::fill(text.end() - std::ptrdiff_t(zeros), text.end(), fill);
  return text.size() - zeros;
}

// Puts "-" in front of the first `used` characters, dropping the last one when they fill the
// text.
void PrependMinus(Bytes text, std::size_t used) {
  if (text.empty()) return;
  std::size_t keep = std::min(used, text.size() - 1);
  std::copy_backward(text.begin(), text.begin() + std::ptrdiff_t(keep),
                     text.begin() + std::ptrdiff_t(keep) + 1);
  text[0] = '-';
}

}  // namespace

void NumberToText(screen::Runtime& rt, std::uint16_t field) {
  FieldDescriptor fd(rt.state.record.subspan(field));
  Bytes area = rt.data_area;
  const std::uint16_t number = fd.data();
  const std::uint16_t size = NumberSize(fd);
  Bytes text = area.subspan(std::size_t(number) + size, fd.width());
  const bool is_signed = fd.has(signed_number);

  bool negative = false;
  if (size == 2) {
    std::uint16_t v = screen::Le16(area, number);
    if (is_signed && (v & 0x8000) != 0) {
      v = std::uint16_t(0x10000 - v);
      negative = true;
    }
    WriteDigits(text, v);
    // 16-bit digits are followed by spaces; a negative number that fills the field loses its
    // last digit to the sign.
    StripLeadingZeros(text, kSpace);
    if (negative) PrependMinus(text, text.size());
  } else {
    std::uint32_t v = screen::Le32(area, number);
    if (is_signed && (v & 0x80000000u) != 0) {
      v = 0u - v;
      negative = true;
    }
    WriteDigits(text, v);
    // 32-bit digits are followed by 0 bytes (the FieldBuffer's terminator taken in), so the
    // width byte after the terminator is never touched.
    std::size_t digits = StripLeadingZeros(text, 0);
    if (negative) PrependMinus(text, digits);
  }
  fd.set_data(std::uint16_t(number + size));
}

std::uint32_t NumberTextValue(screen::ConstBytes text) {
  std::size_t i = 0;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) i = 1;
  std::uint32_t v = 0;
  for (; i < text.size() && text[i] != kSpace && text[i] != 0; ++i) {
    v = v * 10 + std::uint8_t(text[i] - 0x30);
  }
  return v;
}

void TextToNumber(screen::Runtime& rt) {
  Bytes record = rt.state.record;
  Bytes area = rt.data_area;
  for (std::uint16_t at : screen::FieldList(rt)) {
    FieldDescriptor fd(record.subspan(at));
    if (!fd.has(numeric)) continue;
    const std::uint16_t text_at = fd.data();
    const std::uint16_t size = NumberSize(fd);
    screen::ConstBytes text = area.subspan(text_at, fd.width());
    std::uint32_t v = NumberTextValue(text);
    if (!text.empty() && text[0] == '-') v = 0u - v;
    const std::uint16_t number = std::uint16_t(text_at - size);
    if (size == 2) {
      screen::SetLe16(area, number, std::uint16_t(v));
    } else {
      screen::SetLe32(area, number, v);
    }
    fd.set_data(number);
  }
}

}  // namespace fbrowse::fields
