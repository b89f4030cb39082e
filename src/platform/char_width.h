// How many cells a Unicode character takes on the terminal, and whether it may be shown there at
// all: a character the terminal cannot show as a glyph of its own (a control, a combining or
// zero-width mark standing alone, a bidirectional control, an unassigned code point, a
// surrogate) is shown as a stand-in. The table is generated (char_width_table.cpp).
#pragma once

#include <array>
#include <cstdint>

namespace fbrowse::platform {

enum class CharWidth : std::uint8_t {
  stand_in = 0,  // no glyph of its own: a stand-in cell is shown instead
  one = 1,
  two = 2,  // East Asian wide
};

// The generated table: the block of each 256 code points, and the blocks, 2 bits a code point.
extern const std::array<std::uint8_t, 0x110000 / 256> kCharWidthBlockOf;
extern const std::uint8_t kCharWidthBlocks[][64];

constexpr char32_t kLastCodePoint = 0x10FFFF;

inline CharWidth WidthOf(char32_t c) {
  if (c > kLastCodePoint) return CharWidth::stand_in;
  const std::uint8_t packed = kCharWidthBlocks[kCharWidthBlockOf[c >> 8]][(c & 0xFF) >> 2];
  return CharWidth((packed >> (2 * (c & 3))) & 3);
}

}  // namespace fbrowse::platform
