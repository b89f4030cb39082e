// Cells of the runtime's 80 x 25 grid: the position word, CellOffset, and reads and writes of
// single character or attribute bytes, each at the display cell the window's placement gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "platform/bios_services.h"
#include "platform/screen_grid.h"
#include "screen/grid_placement.h"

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

// The runtime's cells in video memory: addressed by CellOffset on the grid, and found where
// the placement of the window being shown puts them on the display (screen/grid_placement.h).
// A cell of the grid that the placement puts off the display is held in `off_display` instead,
// at its own CellOffset, so that what a window reads back of its cells (a list's rows as they
// scroll, the record under its bar) is what it wrote, wherever the window stands; the save stack
// keeps and gives back these bytes as it does the display's. A cell off the grid is dropped
// when written and reads as 0, so a window placed off the screen cannot touch memory that is
// not the screen's.
struct GridCells {
  std::span<std::uint8_t> video;  // the display's cells, row after row
  platform::DisplaySize display;
  GridPlacement placement;
  // What the program recorded beside the cells (a page's decoded characters): a write covers a
  // cell's decoration, so no window shows a character it did not write, and a give-back of the
  // saved bytes uncovers what the closing window covered. `cover_level` is the save depth of the
  // window being painted, plus 1.
  platform::CellCharacters* characters = nullptr;
  std::uint8_t cover_level = 1;
  // The grid's bytes (kGridBytes, row after row) for the cells off the display; when empty,
  // those cells are dropped as the cells off the grid are.
  std::span<std::uint8_t> off_display{};

  // The byte of the runtime's cells at grid byte `offset` (a CellOffset, plus 1 for the
  // attribute): in video memory, or in `off_display`.
  std::uint8_t* At(std::uint32_t offset) const {
    if (std::uint8_t* p = OnDisplay(offset)) return p;
    return offset < platform::kGridBytes && offset < off_display.size() ? &off_display[offset]
                                                                        : nullptr;
  }
  // The byte of video memory at grid byte `offset`; none for a cell off the display.
  std::uint8_t* OnDisplay(std::uint32_t offset) const {
    const std::uint32_t cell = offset / platform::kCellBytes;
    const auto at = DisplayCellOf(placement, display, int(cell % platform::kScreenColumns),
                                  int(cell / platform::kScreenColumns));
    if (!at || *at * platform::kCellBytes + 1 >= video.size()) return nullptr;
    return &video[*at * platform::kCellBytes + offset % platform::kCellBytes];
  }
  // The byte `p` (from At) was written by the runtime (Cover) or given back (Uncover); only
  // the display's cells have decorations.
  void Cover(const std::uint8_t* p) const {
    if (characters && Shown(p)) characters->Cover(CellOf(p), cover_level);
  }
  void Uncover(const std::uint8_t* p) const {
    if (characters && Shown(p)) characters->Uncover(CellOf(p), std::uint8_t(cover_level + 1));
  }

 private:
  bool Shown(const std::uint8_t* p) const {
    return !std::less<>()(p, video.data()) && std::less<>()(p, video.data() + video.size());
  }
  std::size_t CellOf(const std::uint8_t* p) const {
    return std::size_t(p - video.data()) / platform::kCellBytes;
  }
};

inline void PutCharacter(const GridCells& cells, std::uint32_t offset, std::uint8_t c) {
  if (std::uint8_t* p = cells.At(offset)) {
    *p = c;
    cells.Cover(p);
  }
}
inline void PutAttribute(const GridCells& cells, std::uint32_t offset, std::uint8_t a) {
  if (std::uint8_t* p = cells.At(offset + 1)) {
    *p = a;
    cells.Cover(p);
  }
}
inline void PutCell(const GridCells& cells, std::uint32_t offset, std::uint8_t c, std::uint8_t a) {
  PutCharacter(cells, offset, c);
  PutAttribute(cells, offset, a);
}
// Runs of cells from `cell` on: characters written with their attributes kept, blanks, or an
// attribute given with the characters kept.
inline void PutCharacters(const GridCells& cells, std::uint32_t cell,
                          std::span<const std::uint8_t> text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    PutCharacter(cells, cell + platform::kCellBytes * i, text[i]);
  }
}
inline void PutBlanks(const GridCells& cells, std::uint32_t cell, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) PutCharacter(cells, cell + platform::kCellBytes * i, ' ');
}
inline void PutAttributes(const GridCells& cells, std::uint32_t cell, std::size_t count,
                          std::uint8_t attribute) {
  for (std::size_t i = 0; i < count; ++i) {
    PutAttribute(cells, cell + platform::kCellBytes * i, attribute);
  }
}
inline std::uint8_t CharacterAt(const GridCells& cells, std::uint32_t offset) {
  const std::uint8_t* p = cells.At(offset);
  return p ? *p : 0;
}
inline std::uint8_t AttributeAt(const GridCells& cells, std::uint32_t offset) {
  const std::uint8_t* p = cells.At(offset + 1);
  return p ? *p : 0;
}

// Copies of grid bytes from `offset` on (a CellOffset) into `to`, or back from `from`, a byte
// for a byte: a byte off the grid (or off the display, with no store for such bytes) is not
// copied, but keeps its place.
inline void SaveBytes(const GridCells& cells, std::uint32_t offset, std::span<std::uint8_t> to) {
  for (std::size_t i = 0; i < to.size(); ++i) {
    if (const std::uint8_t* p = cells.At(offset + std::uint32_t(i))) to[i] = *p;
  }
}
inline void RestoreBytes(const GridCells& cells, std::uint32_t offset,
                         std::span<const std::uint8_t> from) {
  for (std::size_t i = 0; i < from.size(); ++i) {
    if (std::uint8_t* p = cells.At(offset + std::uint32_t(i))) {
      *p = from[i];
      cells.Uncover(p);
    }
  }
}

// The bytes of a full-width bar's display row right of grid column 79; empty for any other
// placement, or when the row is off the display.
inline std::span<std::uint8_t> BeyondGrid(const GridCells& cells, int grid_row) {
  if (!cells.placement.spans_display || cells.display.columns <= platform::kScreenColumns)
    return {};
  const std::uint8_t* last =
      cells.OnDisplay(CellOffset(platform::kScreenColumns - 1, std::uint8_t(grid_row)));
  if (!last) return {};
  const std::size_t from = std::size_t(last - cells.video.data()) + platform::kCellBytes;
  const std::size_t bytes =
      std::size_t(cells.display.columns - platform::kScreenColumns) * platform::kCellBytes;
  if (from + bytes > cells.video.size()) return {};
  return cells.video.subspan(from, bytes);
}

// A full-width bar spans the display: the cells of its row right of grid column 79 become
// blanks in the attribute of its last cell.
inline void CarryBarAcross(const GridCells& cells, int grid_row) {
  const std::span<std::uint8_t> beyond = BeyondGrid(cells, grid_row);
  if (beyond.empty()) return;
  const std::uint8_t attribute = *(beyond.data() - 1);
  for (std::size_t at = 0; at < beyond.size(); at += platform::kCellBytes) {
    beyond[at] = ' ';
    beyond[at + 1] = attribute;
    cells.Cover(&beyond[at]);
  }
}

}  // namespace fbrowse::screen
