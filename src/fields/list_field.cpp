// List fields: the painter's step, the key handlers of single-column and multi-column lists,
// and the item number of the record under the bar.
#include "fields/list_field.h"

#include <algorithm>
#include <span>

#include "fields/list_page.h"
#include "screen/cell.h"
#include "screen/current_record.h"

namespace fbrowse::fields {
namespace {

using screen::FieldDescriptor;
using screen::kRowBytes;

void BarDownOneRow(ListContext& list) {
  ShiftListBar(list, std::uint16_t(screen::CursorCell(list.rt) + kRowBytes));
}

void BarUpOneRow(ListContext& list) {
  ShiftListBar(list, std::uint16_t(screen::CursorCell(list.rt) - kRowBytes));
}

void SetTop(ListContext& list, ListPosition top) {
  list.cb.set_top_block(top.block);
  list.cb.set_top_offset(top.offset);
}

// The page moves on or back by `n` items and is painted again; the bar is left as it is.
void PageForward(ListContext& list, std::uint16_t n) {
  ListPosition top = list.top();
  list.walk.Forward(top, n);
  PaintListPage(list, top, list.cb.top_cell());
}

void PageBack(ListContext& list, std::uint16_t n) {
  ListPosition top = list.top();
  list.walk.Back(top, n);
  PaintListPage(list, top, list.cb.top_cell());
}

// Single column: the top moves back one item and the rows are written again from it. False
// when the top item is already the list's first.
bool ScrollBackOne(ListContext& list) {
  ListPosition top = list.top();
  if (!list.walk.Previous(top)) return false;
  SetTop(list, top);
  auto& end_cell = list.rt.state.list.end_cell;
  end_cell = 0;
  const std::uint16_t rows = list.cb.page_rows();
  ListPosition at = top;
  std::span<std::uint8_t> item;
  std::uint16_t written = 0, last = 0;
  for (; written < rows; ++written) {
    if (!list.walk.Next(at, item)) break;
    last = list.Slot(0, written);
    WriteListItem(list, last, item);
  }
  if (written < rows) {
    end_cell = last;
    list.cb.set_last_item_cell(last);
  } else {
    list.cb.set_last_item_cell(list.Slot(0, std::uint16_t(rows - 1)));
    list.set_position(at);
  }
  return true;
}

// --- single-column list ---

void SingleDown(ListContext& list) {
  const std::uint16_t bar = screen::CursorCell(list.rt);
  if (bar != list.cb.last_item_cell()) return BarDownOneRow(list);
  if (bar == list.rt.state.list.end_cell) return;
  ListPosition next = list.position();
  std::span<std::uint8_t> item;
  if (!list.walk.Next(next, item)) return;  // no item after the page

  ListPosition top = list.top();
  list.walk.Forward(top, 1);
  SetTop(list, top);
  ScrollListRowsUp(list);
  const auto last_row = list.Slot(0, std::uint16_t(list.cb.page_rows() - 1));
  WriteListItem(list, last_row, item);
  list.set_position(next);
  if (!list.walk.HasItem(next)) list.rt.state.list.end_cell = last_row;
}

void SingleUp(ListContext& list) {
  if (screen::CursorCell(list.rt) != list.cb.top_cell()) return BarUpOneRow(list);
  ScrollBackOne(list);
}

void SinglePageDown(ListContext& list) {
  const std::uint16_t rows = list.cb.page_rows();
  ListPosition after_page = list.top();
  if (list.walk.Forward(after_page, rows) < rows) return;  // the page is not full
  const std::uint16_t following = list.walk.Forward(after_page, rows);
  PageForward(list, following);
}

void SinglePageUp(ListContext& list) {
  for (std::uint16_t i = 0; i < list.cb.page_rows(); ++i) {
    if (!ScrollBackOne(list)) break;
  }
}

// --- list with columns ---

void ColumnsDown(ListContext& list) {
  const std::uint16_t bar = screen::CursorCell(list.rt);
  const std::uint16_t column = list.cb.current_column();
  if (bar != list.cb.column_last_cell(column)) return BarDownOneRow(list);
  if (bar == list.rt.state.list.end_cell) return;
  const std::uint16_t last_column = std::uint16_t(list.cb.page_columns() - 1);
  if (column < last_column) {
    const std::uint16_t next = std::uint16_t(column + 1);
    if (list.cb.column_first_cell(next) == 0) return;
    list.cb.set_current_column(next);
    return ShiftListBar(list, list.cb.column_first_cell(next));
  }
  if (!list.walk.HasItem(list.position())) return;
  PageForward(list, list.cb.page_rows());
  list.cb.set_current_column(last_column);
  ShiftListBar(list, list.cb.column_first_cell(last_column));
}

void ColumnsUp(ListContext& list) {
  const std::uint16_t bar = screen::CursorCell(list.rt);
  const std::uint16_t column = list.cb.current_column();
  if (bar != list.cb.column_first_cell(column)) return BarUpOneRow(list);
  if (column > 0) {
    const std::uint16_t before = std::uint16_t(column - 1);
    list.cb.set_current_column(before);
    return ShiftListBar(list, list.cb.column_last_cell(before));
  }
  if (list.walk.IsFirst(list.top())) return;
  PageBack(list, list.cb.page_rows());
  list.cb.set_current_column(0);
  ShiftListBar(list, list.cb.column_last_cell(0));
}

void ColumnsRight(ListContext& list) {
  const std::uint16_t bar = screen::CursorCell(list.rt);
  const std::uint16_t end_cell = list.rt.state.list.end_cell;
  if (bar == end_cell) return;
  const std::uint16_t column = list.cb.current_column();
  const std::uint16_t last_column = std::uint16_t(list.cb.page_columns() - 1);
  if (column < last_column) {
    const std::uint16_t next = std::uint16_t(column + 1);
    if (list.cb.column_first_cell(next) == 0) return;
    list.cb.set_current_column(next);
    // Not below the new column's last item.
    const auto cell =
        std::min(std::uint16_t(bar + list.ColumnStep()), list.cb.column_last_cell(next));
    return ShiftListBar(list, cell);
  }
  if (end_cell != 0) return;
  PageForward(list, list.cb.page_rows());
  std::uint16_t filled = last_column;
  while (filled > 0 && list.cb.column_first_cell(filled) == 0) --filled;
  list.cb.set_current_column(filled);
  // The bar keeps its cell (only characters were painted) unless its column ends above it.
  if (list.cb.column_last_cell(filled) < bar) ShiftListBar(list, list.cb.column_last_cell(filled));
}

// Left in column 0: the page moves back by one column's worth of items.
void ColumnsBackOneColumn(ListContext& list) {
  if (list.walk.IsFirst(list.top())) return;
  PageBack(list, list.cb.page_rows());
  list.cb.set_current_column(0);
}

void ColumnsLeft(ListContext& list) {
  const std::uint16_t column = list.cb.current_column();
  if (column > 0) {
    list.cb.set_current_column(std::uint16_t(column - 1));
    return ShiftListBar(list, std::uint16_t(screen::CursorCell(list.rt) - list.ColumnStep()));
  }
  ColumnsBackOneColumn(list);
}

void ColumnsPageDown(ListContext& list) {
  const std::uint16_t last_item = list.cb.last_item_cell();
  ShiftListBar(list, last_item);
  list.cb.set_current_column(list.ColumnOf(last_item));
  for (std::uint16_t i = 0; i < list.cb.page_columns(); ++i) {
    if (list.rt.state.list.end_cell != 0) break;
    ColumnsRight(list);
  }
}

void ColumnsPageUp(ListContext& list) {
  list.cb.set_current_column(0);
  for (std::uint16_t i = 0; i < list.cb.page_columns(); ++i) ColumnsBackOneColumn(list);
  ShiftListBar(list, list.cb.top_cell());
}

// Runs the handler for the current list field, unless its list is empty.
template <typename Single, typename Columns>
void Handle(screen::Runtime& rt, Single single, Columns columns) {
  ListContext list = CurrentList(rt);
  if (list.empty()) return;
  if (list.cb.has_columns()) {
    columns(list);
  } else {
    single(list);
  }
}

template <typename Both>
void Handle(screen::Runtime& rt, Both both) {
  Handle(rt, both, both);
}

void Nothing(ListContext&) {}

}  // namespace

void ShowListField(screen::Runtime& rt, std::uint16_t field) {
  const FieldDescriptor descriptor(rt.state.record.subspan(field));
  const std::uint16_t control_block = descriptor.data();
  const std::uint16_t first_cell = screen::CellOffset(descriptor.column(), descriptor.row());
  // A screen with more fields than the table has entries gets none.
  screen::FieldWork spare;
  screen::FieldWork* entry = screen::CurrentWork(rt.state.loop);
  screen::FieldWork& work = entry ? *entry : spare;
  work.bar_offset = first_cell;
  work.current_item = control_block;

  ListContext list(rt, field, control_block);
  list.cb.set_position_block(list.cb.first_block());
  list.cb.set_top_cell(first_cell);
  list.cb.set_current_column(0);
  PaintListPage(list, list.walk.First(), first_cell);

  // The bar starts on the row of the last list field used, but never below the last item
  // of the page's first column (for a single-column list, the last item of the page).
  const std::uint16_t row_offset = rt.state.list.row_offset;
  if (row_offset != 0 && !list.empty()) {
    const std::uint16_t column_end =
        list.cb.has_columns() ? list.cb.column_last_cell(0) : list.cb.last_item_cell();
    const auto last_row = std::uint16_t((column_end - first_cell) / kRowBytes);
    work.bar_offset = std::uint16_t(first_cell + std::min(row_offset, last_row) * kRowBytes);
  }
  list.cb.set_current_column(0);
  ++rt.state.loop.work_index;
}

void ListDown(screen::Runtime& rt) {
  Handle(rt, SingleDown, ColumnsDown);
}
void ListUp(screen::Runtime& rt) {
  Handle(rt, SingleUp, ColumnsUp);
}
void ListRight(screen::Runtime& rt) {
  Handle(rt, Nothing, ColumnsRight);
}
void ListLeft(screen::Runtime& rt) {
  Handle(rt, Nothing, ColumnsLeft);
}
void ListPageDown(screen::Runtime& rt) {
  Handle(rt, SinglePageDown, ColumnsPageDown);
}
void ListPageUp(screen::Runtime& rt) {
  Handle(rt, SinglePageUp, ColumnsPageUp);
}

void ListHome(screen::Runtime& rt) {
  Handle(rt, [](ListContext& list) {
    UnhighlightListBar(list);
    PaintListPage(list, list.walk.First(), list.cb.top_cell());
    list.cb.set_current_column(0);
    MoveListBar(list, list.cb.top_cell());
  });
}

void ListEnd(screen::Runtime& rt) {
  Handle(rt, [](ListContext& list) { FindListItem(list, kFindEnd); });
}

void ListCharacter(screen::Runtime& rt, std::uint8_t character) {
  Handle(rt, [character](ListContext& list) { FindListItem(list, character); });
}

void ListItemNumber(screen::Runtime& rt) {
  ListContext list = CurrentList(rt);
  auto& number = rt.state.list.item_number;
  // An empty list has no record under the bar; numbers count from 1, so 0 says so.
  if (list.empty()) {
    number = 0;
    return;
  }
  std::uint32_t n = list.walk.ItemsBefore(list.top()) + 1u + rt.state.list.row_offset;
  if (list.cb.has_columns()) n += std::uint32_t(list.cb.current_column()) * list.cb.page_rows();
  number = std::uint16_t(n);
}

std::uint16_t ListRecordCount(screen::Runtime& rt, std::uint16_t control_block) {
  return ListControlBlock(rt.data_area, control_block).record_count();
}

std::uint16_t ListTopCell(screen::Runtime& rt, std::uint16_t control_block) {
  return ListControlBlock(rt.data_area, control_block).top_cell();
}

std::uint16_t ListEndCell(screen::Runtime& rt, std::uint16_t field, std::uint16_t control_block) {
  const ListContext list(rt, field, control_block);
  if (list.empty() || list.walk.HasItem(list.position())) return 0;
  return list.cb.last_item_cell();
}

}  // namespace fbrowse::fields
