// Cells of the runtime's 80 x 25 screen in video memory: the position word, CellOffset, and
// writes of single character or attribute bytes. Writes that would land outside video memory
// are dropped, so a window placed off the screen cannot touch memory that is not the screen's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/screen_grid.h"

namespace fbrowse::screen {

using platform::kRowBytes;

// A screen place: column in the low byte, row in the high byte.
constexpr std::uint16_t PositionWord(std::uint8_t column, std::uint8_t row) {
  return std::uint16_t(column | (row << 8));
}
constexpr std::uint8_t PositionColumn(std::uint16_t position) {
  return std::uint8_t(position & 0xFF);
}
constexpr std::uint8_t PositionRow(std::uint16_t position) {
  return std::uint8_t(position >> 8);
}

// The place of a cell in video memory: row x 160 + column x 2, in 16 bits like a segment offset.
constexpr std::uint16_t CellOffset(std::uint16_t position) {
  return std::uint16_t(PositionRow(position) * kRowBytes +
                       PositionColumn(position) * platform::kCellBytes);
}
constexpr std::uint16_t CellOffset(std::uint8_t column, std::uint8_t row) {
  return CellOffset(PositionWord(column, row));
}

// The row and column of a cell from its CellOffset.
constexpr std::uint8_t CellRow(std::uint16_t cell) {
  return std::uint8_t(cell / kRowBytes);
}
constexpr std::uint8_t CellColumn(std::uint16_t cell) {
  return std::uint8_t(cell % kRowBytes / platform::kCellBytes);
}

inline void PutCharacter(std::span<std::uint8_t> video, std::uint32_t offset, std::uint8_t c) {
  if (offset + 1 < video.size()) video[offset] = c;
}
inline void PutAttribute(std::span<std::uint8_t> video, std::uint32_t offset, std::uint8_t a) {
  if (offset + 1 < video.size()) video[offset + 1] = a;
}
inline void PutCell(std::span<std::uint8_t> video, std::uint32_t offset, std::uint8_t c,
                    std::uint8_t a) {
  PutCharacter(video, offset, c);
  PutAttribute(video, offset, a);
}
// Runs of cells from `cell` on: characters written with their attributes kept, blanks, or an
// attribute given with the characters kept.
inline void PutCharacters(std::span<std::uint8_t> video, std::uint32_t cell,
                          std::span<const std::uint8_t> text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    PutCharacter(video, cell + platform::kCellBytes * i, text[i]);
  }
}
inline void PutBlanks(std::span<std::uint8_t> video, std::uint32_t cell, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) PutCharacter(video, cell + platform::kCellBytes * i, ' ');
}
inline void PutAttributes(std::span<std::uint8_t> video, std::uint32_t cell, std::size_t count,
                          std::uint8_t attribute) {
  for (std::size_t i = 0; i < count; ++i) {
    PutAttribute(video, cell + platform::kCellBytes * i, attribute);
  }
}
inline std::uint8_t CharacterAt(std::span<const std::uint8_t> video, std::uint32_t offset) {
  return offset + 1 < video.size() ? video[offset] : 0;
}
inline std::uint8_t AttributeAt(std::span<const std::uint8_t> video, std::uint32_t offset) {
  return offset + 1 < video.size() ? video[offset + 1] : 0;
}

}  // namespace fbrowse::screen
