// Painting a list field's page and moving its bar.
#include "fields/list_page.h"

#include <span>

#include "screen/cell.h"
#include "screen/current_record.h"
#include "screen/cursor.h"
#include "screen/mono_attribute.h"

namespace fbrowse::fields {

using screen::kRowBytes;

// Members are initialised in declaration order, so `cb` is ready when `walk` reads the first block
// and record width from it.
ListContext::ListContext(screen::Runtime& runtime, std::uint16_t field, std::uint16_t control_block)
    : rt(runtime),
      cb(runtime.data_area, control_block),
      walk(runtime.list_blocks, cb.first_block(), cb.record_width()),
      bar_width(0),
      attribute(0) {
  const screen::FieldDescriptor descriptor(rt.state.record.subspan(field));
  bar_width = descriptor.width();
  attribute = descriptor.attribute();
}

// Unlike ColumnOf, which works back from a cell, this takes column and row as given and does not
// check them against the page's size.
std::uint16_t ListContext::Slot(std::uint16_t column, std::uint16_t row) const {
  return std::uint16_t(cb.top_cell() + row * kRowBytes + column * ColumnStep());
}

// The gap counts as part of the step: a record width of 10 and a gap of 2 put columns 12 cells
// apart.
std::uint16_t ListContext::ColumnStep() const {
  return std::uint16_t(platform::kCellBytes * (cb.record_width() + cb.column_gap()));
}

// The subtraction is done in int so that a cell left of the list gives a negative distance, and so
// column 0, instead of wrapping. With a step of 12 cells, a cell 30 cells to the right gives 30 /
// 12 = column 2; cells in a gap count with the column before it.
std::uint16_t ListContext::ColumnOf(std::uint16_t cell) const {
  const std::uint16_t step = ColumnStep();
  const int across = int(cell % kRowBytes) - int(cb.top_cell() % kRowBytes);
  if (step == 0 || across <= 0) return 0;
  return std::uint16_t(across / step);
}

ListContext CurrentList(screen::Runtime& rt) {
  return ListContext(rt, rt.state.loop.current_field, rt.state.loop.current_item);
}

// Items fill column by column, top to bottom. An empty list returns before the control block or
// the screen is touched.
void PaintListPage(ListContext& list, ListPosition start, std::uint16_t first_cell) {
  ListControlBlock& cb = list.cb;
  if (list.empty()) return;
  const auto video = screen::Cells(list.rt);
  const std::uint8_t width = cb.record_width();
  const std::uint16_t rows = cb.page_rows();
  const std::uint16_t columns = cb.columns();
  const std::uint16_t step = list.ColumnStep();

  cb.set_top_block(start.block);
  cb.set_top_offset(start.offset);
  cb.set_position_block(start.block);

  ListPosition at = start;
  std::uint16_t last_painted = 0;
  std::span<std::uint8_t> item;
  for (std::uint16_t k = 0; k < columns; ++k) {
    const auto top_slot = std::uint16_t(first_cell + k * step);
    for (std::uint16_t r = 0; r < rows; ++r) {
      const auto slot = std::uint16_t(top_slot + r * kRowBytes);
      // A failed Next leaves `at` just past the last item painted, which the early return below
      // relies on.
      if (!list.walk.Next(at, item)) {
        // The list ended inside the page.
        cb.set_last_item_cell(last_painted);
        list.rt.state.list.end_cell = last_painted;
        if (cb.has_columns()) {
          // With 5 rows, 3 columns and 7 items the walk ends at k = 1, r = 2: column 1 keeps its
          // first two cells, column 2 gets 0 for both. When r is 0 column k holds no item either,
          // so it gets 0 too.
          cb.set_column_first_cell(k, r > 0 ? top_slot : 0);
          cb.set_column_last_cell(k, r > 0 ? last_painted : 0);
          for (std::uint16_t j = std::uint16_t(k + 1); j < columns; ++j) {
            cb.set_column_first_cell(j, 0);
            cb.set_column_last_cell(j, 0);
          }
        }
        // Clears what an earlier page left in the rest of this column; the loop after it clears
        // the columns to the right.
        for (std::uint16_t rr = r; rr < rows; ++rr) {
          screen::PutBlanks(video, std::uint16_t(top_slot + rr * kRowBytes), width);
        }
        for (std::uint16_t j = std::uint16_t(k + 1); j < columns; ++j) {
          for (std::uint16_t rr = 0; rr < rows; ++rr) {
            screen::PutBlanks(video, std::uint16_t(first_cell + j * step + rr * kRowBytes), width);
          }
        }
        // The walk stopped just past the list's last item, which is where the list goes on:
        // keeping the offset of an earlier column here would have the next append overwrite
        // the items after it.
        list.set_position(at);
        return;
      }
      screen::PutCharacters(video, slot, item);
      last_painted = slot;
      cb.set_position_block(at.block);
    }
    if (cb.has_columns()) {
      cb.set_column_first_cell(k, top_slot);
      cb.set_column_last_cell(k, last_painted);
    }
    // Written once per full column; after the last column it pairs with position_block, so
    // position() lies just past the page's last item.
    cb.set_position_offset(at.offset);
  }
  cb.set_last_item_cell(last_painted);
  // HasItem looks across a block's end marker, so a page that ends exactly with a block still
  // counts as followed when the next block holds a record.
  list.rt.state.list.end_cell = list.walk.HasItem(at) ? 0 : last_painted;
}

void WriteListItem(ListContext& list, std::uint16_t cell, std::span<const std::uint8_t> item) {
  screen::PutCharacters(screen::Cells(list.rt), cell, item);
}

void ScrollListRowsUp(ListContext& list) {
  const auto video = screen::Cells(list.rt);
  const std::uint16_t top = list.cb.top_cell();
  // Going from the top down, each row is read before it is overwritten. The bottom row keeps its
  // old characters until something else is written there.
  for (std::uint16_t r = 1; r < list.cb.page_rows(); ++r) {
    for (std::size_t i = 0; i < list.cb.record_width(); ++i) {
      const std::size_t to = top + (r - 1) * kRowBytes + platform::kCellBytes * i;
      screen::PutCharacter(video, to, screen::CharacterAt(video, to + kRowBytes));
    }
  }
}

// Leaves the old bar highlighted; UnhighlightListBar has to run first, while the cursor still
// marks the old cell.
void MoveListBar(ListContext& list, std::uint16_t cell) {
  auto& loop = list.rt.state.loop;
  loop.cursor_row = screen::CellRow(cell);
  loop.cursor_column = screen::CellColumn(cell);
  // Counted from the list's top row: a bar on screen row 9 of a list starting at row 6 gives 3.
  list.rt.state.list.row_offset = std::uint16_t(loop.cursor_row - list.cb.top_cell() / kRowBytes);
  screen::PutAttributes(screen::Cells(list.rt), cell, list.bar_width, list.rt.input_attribute);
  screen::PlaceCursor(list.rt);
}

void UnhighlightListBar(ListContext& list) {
  screen::PutAttributes(screen::Cells(list.rt), screen::CursorCell(list.rt), list.bar_width,
                        screen::MonoAttribute(list.rt, list.attribute));
}

void ShiftListBar(ListContext& list, std::uint16_t cell) {
  UnhighlightListBar(list);
  MoveListBar(list, cell);
}

}  // namespace fbrowse::fields
