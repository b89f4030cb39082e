// What the terminal shows, as the terminal backend drew it last: the display's cells (character,
// attribute) row after row, and for each row the cells that showed a character recorded beside
// video memory instead of their glyph. Presenting compares video memory with it a row at a time,
// finds rows that only moved (a scroll), and draws what differs. Sized to the display.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/cell_characters.h"

namespace fbrowse::platform {

// A cell of a row that shows something other than its glyph.
struct DrawnCharacter {
  std::uint16_t column = 0;
  ShownCell shown;
  bool operator==(const DrawnCharacter&) const = default;
};
// Ordered by column.
using RowCharacters = std::vector<DrawnCharacter>;

// A summary of a row's bytes: rows whose fingerprints differ differ; rows whose fingerprints
// are the same are compared byte by byte. Never 0.
std::uint64_t RowFingerprint(std::span<const std::uint8_t> bytes);

// Where the cells at the end of a row (two bytes a cell) that repeat its last cell begin: the
// blanks after a line of text. 0 for a row of one cell repeated, or of no cells.
int RowTailFrom(std::span<const std::uint8_t> bytes);

// One row of cells as it is to be drawn: its bytes and its characters.
struct RowImage {
  std::span<const std::uint8_t> bytes;  // two a cell
  const RowCharacters* characters;
  std::uint64_t fingerprint = 0;  // RowFingerprint(bytes); 0: not made (compared byte by byte)
  // RowTailFrom(bytes), or -1: not found (compared byte by byte).
  int tail_from = -1;
};

// The image of a row with its tail found and a fingerprint of what lies before the tail (the
// tail itself is its start and its cell): rows that differ only in the length of their blanks
// are told apart without reading the blanks twice, and rows that match are compared only up to
// their tails.
RowImage MakeRowImage(std::span<const std::uint8_t> bytes, const RowCharacters* characters);

// Rows [top, bottom] show the drawn rows moved by `by`: up (the row at r shows what was drawn at
// r + by) when `by` > 0, down when < 0. `by` 0: no such move.
struct RowMove {
  int top = 0;
  int bottom = 0;
  int by = 0;
};

class DrawnRows {
 public:
  // The display's size; forgets every row.
  void Resize(int columns, int rows);
  // Nothing is known drawn: every row differs from whatever is drawn next.
  void Forget();
  int columns() const { return columns_; }
  int rows() const { return rows_; }

  // Whether the row holds what was drawn there (it does until it is forgotten or moved away).
  bool Known(int row) const { return row >= 0 && row < rows_ && known_[std::size_t(row)]; }
  bool Matches(int row, const RowImage& image) const;
  // The fingerprint of what the row holds; 0 when it is forgotten or has none.
  std::uint64_t Fingerprint(int row) const {
    return Known(row) ? fingerprints_[slots_[std::size_t(row)]] : 0;
  }
  std::span<const std::uint8_t> Bytes(int row) const {
    return std::span(bytes_).subspan(std::size_t(slots_[std::size_t(row)]) * RowBytes(),
                                     RowBytes());
  }
  const RowCharacters& Characters(int row) const {
    return characters_[std::size_t(slots_[std::size_t(row)])];
  }
  void Store(int row, const RowImage& image);
  // Moves rows [move.top, move.bottom] as the terminal's scroll moves them; the rows the move
  // brings in are forgotten.
  void Move(const RowMove& move);

 private:
  std::size_t RowBytes() const { return std::size_t(columns_) * 2; }

  int columns_ = 0;
  int rows_ = 0;
  // Each row is kept in a slot of its own, and a move moves rows from slot to slot: what a row
  // of the display holds is in the slot slots_[row].
  std::vector<std::uint16_t> slots_;
  std::vector<std::uint8_t> bytes_;          // by slot
  std::vector<RowCharacters> characters_;    // by slot
  std::vector<std::uint64_t> fingerprints_;  // by slot; 0: not made
  // By slot: where its tail begins (RowTailFrom of its bytes), and its last cell.
  struct Tail {
    int from = 0;
    std::uint8_t character = 0;
    std::uint8_t attribute = 0;
  };
  std::vector<Tail> tails_;
  std::vector<std::uint8_t> known_;          // by row: a row that is forgotten matches nothing
};

// A move of rows between `first` and `last` (the first and the last row of `images` that differ
// from `drawn`) after which the most rows match what is drawn: the rows a move keeps match, the
// rows it brings in are drawn. Looked for only in blocks of at least kMinMovedRows rows, where a
// scroll is worth it; {} when no move keeps two rows.
inline constexpr int kMinMovedRows = 3;
RowMove FindRowMove(const DrawnRows& drawn, std::span<const RowImage> images, int first,
                    int last);

}  // namespace fbrowse::platform
