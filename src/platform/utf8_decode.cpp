// The UTF-8 decoder. The ranges of the second byte that rule out overlong forms, surrogates and
// code points above 10FFFFh are those of the well-formed byte sequences of the Unicode standard.
#include "platform/utf8_decode.h"

namespace fbrowse::platform {
namespace {

struct SecondByteRange {
  std::uint8_t low;
  std::uint8_t high;
};

constexpr SecondByteRange SecondByteOf(std::uint8_t lead) {
  switch (lead) {
    case 0xE0:
      return {0xA0, 0xBF};  // below A0h: an overlong three-byte form
    case 0xED:
      return {0x80, 0x9F};  // above 9Fh: a surrogate
    case 0xF0:
      return {0x90, 0xBF};  // below 90h: an overlong four-byte form
    case 0xF4:
      return {0x80, 0x8F};  // above 8Fh: beyond 10FFFFh
    default:
      return {0x80, 0xBF};
  }
}

}  // namespace

Decoded DecodeUtf8(std::span<const std::uint8_t> bytes) {
  const std::uint8_t lead = bytes[0];
  const int length = SequenceLength(lead);
  if (length == 1) return {Decoded::Kind::valid, 1, lead};
  if (length == 0) return {};
  char32_t code_point = lead & (0x7F >> length);
  const SecondByteRange second = SecondByteOf(lead);
  for (int i = 1; i < length; ++i) {
    if (std::size_t(i) >= bytes.size()) return {Decoded::Kind::incomplete, 1, 0};
    const std::uint8_t c = bytes[std::size_t(i)];
    const bool fits = i == 1 ? c >= second.low && c <= second.high : (c & 0xC0) == 0x80;
    if (!fits) return {};
    code_point = code_point << 6 | (c & 0x3F);
  }
  return {Decoded::Kind::valid, std::uint8_t(length), code_point};
}

bool IsMultiByteUtf8(std::span<const std::uint8_t> bytes, bool cut_at_end) {
  bool multi_byte = false;
  std::size_t at = 0;
  while (at < bytes.size()) {
    // ASCII goes by in runs: find the next byte from 80h up.
    while (at < bytes.size() && bytes[at] < 0x80) ++at;
    if (at == bytes.size()) break;
    const Decoded d = DecodeUtf8(bytes.subspan(at));
    if (d.kind == Decoded::Kind::incomplete) return cut_at_end;
    if (d.kind == Decoded::Kind::invalid) return false;
    multi_byte = true;
    at += d.length;
  }
  return multi_byte;
}

}  // namespace fbrowse::platform
