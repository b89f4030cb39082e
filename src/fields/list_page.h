// The page of a list field on the screen: painting a page of items, the bar, and the page
// geometry. The key handlers (list_field.cpp) and the letter search (list_find.cpp) build on
// these.
#pragma once

#include <cstdint>
#include <span>

#include "fields/list_control_block.h"
#include "fields/list_walk.h"
#include "screen/cell.h"
#include "screen/runtime.h"

namespace fbrowse::fields {

// One list field: its control block, its list and the bar's width and attribute.
struct ListContext {
  // `field` is the record offset of the FieldDescriptor, `control_block` its data word.
  ListContext(screen::Runtime& runtime, std::uint16_t field, std::uint16_t control_block);

  screen::Runtime& rt;
  ListControlBlock cb;
  ListWalk walk;
  std::uint8_t bar_width;
  std::uint8_t attribute;  // the field's attribute, as the list area shows it

  // A list whose chain holds no record is empty whatever its record_count says: its page
  // would have no cells for the bar to move to.
  bool empty() const { return cb.record_count() == 0 || !walk.HasItem(walk.First()); }
  ListPosition top() const { return {cb.top_block(), cb.top_offset()}; }
  ListPosition position() const { return {cb.position_block(), cb.position_offset()}; }
  void set_position(ListPosition p) {
    cb.set_position_block(p.block);
    cb.set_position_offset(p.offset);
  }
  // The cell of page slot (column, row).
  std::uint16_t Slot(std::uint16_t column, std::uint16_t row) const;
  // Bytes between two page columns on the same row.
  std::uint16_t ColumnStep() const;
  // The page column that holds `cell`.
  std::uint16_t ColumnOf(std::uint16_t cell) const;
};

// The list field the field loop has made current (current_field, current_item).
ListContext CurrentList(screen::Runtime& rt);

// Paints the page from `start` with its first slot at `first_cell`, characters only, and
// records the page in the control block.
void PaintListPage(ListContext& list, ListPosition start, std::uint16_t first_cell);
// Writes an item's bytes as the characters of the cells from `cell`.
void WriteListItem(ListContext& list, std::uint16_t cell, std::span<const std::uint8_t> item);
// Moves the characters of the list area's rows 1 to page_rows - 1 up one row (column 0).
void ScrollListRowsUp(ListContext& list);
// Puts the bar on `cell`: cursor, row_offset, the input attribute, the hardware cursor.
void MoveListBar(ListContext& list, std::uint16_t cell);
// Gives the bar's cells (from the cursor cell) the field's attribute again.
void UnhighlightListBar(ListContext& list);
// Un-highlights and moves the bar.
void ShiftListBar(ListContext& list, std::uint16_t cell);
// The letter search (a character 20h..7Fh) and End (kFindEnd).
inline constexpr std::uint16_t kFindEnd = 0x100;
void FindListItem(ListContext& list, std::uint16_t mode);

}  // namespace fbrowse::fields
