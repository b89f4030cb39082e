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

// The character at the start of `bytes` (which must not be empty).
Decoded DecodeUtf8(std::span<const std::uint8_t> bytes);

// True when `bytes` are valid UTF-8 and hold at least one sequence of two bytes or more. With
// `cut_at_end`, a valid beginning of a sequence at the very end counts as valid (the bytes were
// cut from a longer text there).
bool IsMultiByteUtf8(std::span<const std::uint8_t> bytes, bool cut_at_end);

}  // namespace fbrowse::platform
