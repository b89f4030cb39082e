// Decoding UTF-8 one character at a time, strictly: a sequence is valid only in its shortest
// form, never a surrogate (D800h-DFFFh) and never above 10FFFFh. A byte that does not begin a
// valid sequence stands for itself, so a reader that takes invalid bytes one at a time loses
// nothing and finds every valid sequence that follows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace fbrowse::platform {

struct Decoded {
  enum class Kind : std::uint8_t {
    valid,       // `code_point` from the first `length` bytes
    invalid,     // the first byte begins no valid sequence
    incomplete,  // a valid beginning that the bytes end in the middle of
  };
  Kind kind = Kind::invalid;
  std::uint8_t length = 1;  // bytes taken: 1 to 4 when valid, else 1
  char32_t code_point = 0;
};

// How many bytes the sequence that `lead` begins has (1 to 4), or 0 when no valid sequence
// begins with it (80h-C1h, F5h-FFh).
constexpr int SequenceLength(std::uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xC2) return 0;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  if (lead < 0xF5) return 4;
  return 0;
}

// The character at the start of `bytes` (which must not be empty). Inline: the page drawing
// decodes every character of the page with it. The ranges of the second byte that rule out
// overlong forms, surrogates and code points above 10FFFFh are those of the well-formed byte
// sequences of the Unicode standard.
inline Decoded DecodeUtf8(std::span<const std::uint8_t> bytes) {
  const std::uint8_t lead = bytes[0];
  const int length = SequenceLength(lead);
  if (length == 1) return {Decoded::Kind::valid, 1, lead};
  if (length == 0) return {};
  std::uint8_t low = 0x80, high = 0xBF;  // of the second byte
  if (lead == 0xE0) low = 0xA0;          // below: an overlong three-byte form
  if (lead == 0xED) high = 0x9F;         // above: a surrogate
  if (lead == 0xF0) low = 0x90;          // below: an overlong four-byte form
  if (lead == 0xF4) high = 0x8F;         // above: beyond 10FFFFh
  char32_t code_point = lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    if (std::size_t(i) >= bytes.size()) return {Decoded::Kind::incomplete, 1, 0};
    const std::uint8_t c = bytes[std::size_t(i)];
    if (i == 1 ? c < low || c > high : (c & 0xC0) != 0x80) return {};
    code_point = code_point << 6 | (c & 0x3F);
  }
  return {Decoded::Kind::valid, std::uint8_t(length), code_point};
}

// True when `bytes` are valid UTF-8 and hold at least one sequence of two bytes or more. With
// `cut_at_end`, a valid beginning of a sequence at the very end counts as valid (the bytes were
// cut from a longer text there).
bool IsMultiByteUtf8(std::span<const std::uint8_t> bytes, bool cut_at_end);

}  // namespace fbrowse::platform
