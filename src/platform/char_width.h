// How many cells a Unicode character takes on the terminal, and whether it may be shown there at
// all: a character the terminal cannot show as a glyph of its own (a control, a zero-width or
// format character, a bidirectional control, an unassigned code point, a surrogate) is shown as
// a stand-in. A mark (nonspacing or enclosing: an accent, a diacritic) takes no cell: it is
// drawn over the character before it, and where there is none it is a stand-in as well. The
// table is generated (char_width_table.cpp).
#pragma once

#include <array>
#include <cstdint>

namespace fbrowse::platform {

enum class CharWidth : std::uint8_t {
  stand_in = 0,  // no glyph of its own: a stand-in cell is shown instead
  one = 1,
  two = 2,   // East Asian wide
  mark = 3,  // no cell of its own: drawn with the character before it
};

// The most marks drawn with one character, as many as a terminal library's cell holds; the
// marks after them are dropped.
inline constexpr int kMaxMarks = 4;

// The generated table: the block of each 256 code points, and the blocks, 2 bits a code point.
extern const std::array<std::uint8_t, 0x110000 / 256> kCharWidthBlockOf;
extern const std::uint8_t kCharWidthBlocks[][64];

constexpr char32_t kLastCodePoint = 0x10FFFF;

inline CharWidth WidthOf(char32_t c) {
  if (c > kLastCodePoint) return CharWidth::stand_in;
  const std::uint8_t packed = kCharWidthBlocks[kCharWidthBlockOf[c >> 8]][(c & 0xFF) >> 2];
  return CharWidth((packed >> (2 * (c & 3))) & 3);
}

// A mark that is drawn over its character. The presentation selectors (FE0Eh text, FE0Fh emoji)
// are marks too, but they are never drawn: a terminal may show a character in its other
// presentation a cell wider or narrower than its width here, which would move every later
// column of the row.
inline bool DrawnAsMark(char32_t c) {
  return WidthOf(c) == CharWidth::mark && c != 0xFE0E && c != 0xFE0F;
}

}  // namespace fbrowse::platform
