// The ListControlBlock: the data-area bytes that describe a record list and keep a list
// field's page state while it is shown. A stream field's StreamBlock has the same layout.
// All words are 16-bit little-endian; the view owns nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "fields/list_block.h"
#include "screen/record_format.h"

namespace fbrowse::fields {

inline constexpr std::uint8_t kListSorted = 0x01;  // list_flags bit 0
inline constexpr std::size_t kColumnTableOffset = 26;
inline constexpr std::size_t kColumnEntrySize = 4;
// The fixed part, without the column table.
inline constexpr std::size_t kListControlBlockSize = kColumnTableOffset;

constexpr std::size_t ListControlBlockSize(std::uint16_t page_columns) {
  return kColumnTableOffset + kColumnEntrySize * page_columns;
}

class ListControlBlock {
 public:
  // `data_area` is the whole data area, `at` the block's offset in it.
  constexpr ListControlBlock(std::span<std::uint8_t> data_area, std::uint16_t at)
      : b_(data_area.subspan(at)) {}

  // Set by the application.
  constexpr std::uint8_t record_width() const { return b_[0]; }         // 0
  constexpr std::uint8_t list_flags() const { return b_[1]; }           // 1
  constexpr bool sorted() const { return (b_[1] & kListSorted) != 0; }  //   bit 0
  constexpr BlockRef first_block() const { return Word(2); }            // 2
  constexpr std::uint16_t record_count() const { return Word(8); }      // 8
  constexpr std::uint16_t page_rows() const { return Word(10); }        // 10: at least 1
  constexpr std::uint16_t page_columns() const { return Word(12); }     // 12: 0 single column
  constexpr std::uint16_t column_gap() const { return Word(14); }       // 14
  // Set by both: the list's next position.
  constexpr BlockRef position_block() const { return Word(4); }        // 4
  constexpr std::uint16_t position_offset() const { return Word(6); }  // 6
  // Set by the runtime while the list is shown.
  constexpr std::uint16_t top_cell() const { return Word(16); }        // 16: CellOffset
  constexpr std::uint16_t last_item_cell() const { return Word(18); }  // 18: CellOffset
  constexpr std::uint16_t current_column() const { return Word(20); }  // 20
  constexpr BlockRef top_block() const { return Word(22); }            // 22
  constexpr std::uint16_t top_offset() const { return Word(24); }      // 24
  // 26: column k's entry, 4 bytes: column_first_cell, column_last_cell (0 while empty).
  constexpr std::uint16_t column_first_cell(std::uint16_t k) const { return Word(Entry(k)); }
  constexpr std::uint16_t column_last_cell(std::uint16_t k) const { return Word(Entry(k) + 2); }

  constexpr void set_record_width(std::uint8_t v) { b_[0] = v; }
  constexpr void set_list_flags(std::uint8_t v) { b_[1] = v; }
  constexpr void set_first_block(BlockRef v) { SetWord(2, v); }
  constexpr void set_position_block(BlockRef v) { SetWord(4, v); }
  constexpr void set_position_offset(std::uint16_t v) { SetWord(6, v); }
  constexpr void set_record_count(std::uint16_t v) { SetWord(8, v); }
  constexpr void set_page_rows(std::uint16_t v) { SetWord(10, v); }
  constexpr void set_page_columns(std::uint16_t v) { SetWord(12, v); }
  constexpr void set_column_gap(std::uint16_t v) { SetWord(14, v); }
  constexpr void set_top_cell(std::uint16_t v) { SetWord(16, v); }
  constexpr void set_last_item_cell(std::uint16_t v) { SetWord(18, v); }
  constexpr void set_current_column(std::uint16_t v) { SetWord(20, v); }
  constexpr void set_top_block(BlockRef v) { SetWord(22, v); }
  constexpr void set_top_offset(std::uint16_t v) { SetWord(24, v); }
  constexpr void set_column_first_cell(std::uint16_t k, std::uint16_t v) { SetWord(Entry(k), v); }
  constexpr void set_column_last_cell(std::uint16_t k, std::uint16_t v) {
    SetWord(Entry(k) + 2, v);
  }

  // Columns of the page: max(1, page_columns).
  constexpr std::uint16_t columns() const {
    return page_columns() == 0 ? std::uint16_t(1) : page_columns();
  }
  constexpr bool has_columns() const { return page_columns() != 0; }

 private:
  static constexpr std::size_t Entry(std::uint16_t k) {
    return kColumnTableOffset + kColumnEntrySize * std::size_t(k);
  }
  constexpr std::uint16_t Word(std::size_t at) const { return screen::Le16(b_, at); }
  constexpr void SetWord(std::size_t at, std::uint16_t v) { screen::SetLe16(b_, at, v); }

  std::span<std::uint8_t> b_;
};

}  // namespace fbrowse::fields
