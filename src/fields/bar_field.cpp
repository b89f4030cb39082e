// Entering bar fields and storing their choice.
#include "fields/bar_field.h"

#include <algorithm>
#include <cstddef>

#include "fields/choice_field.h"
#include "fields/list_field.h"
#include "screen/cell.h"
#include "screen/current_record.h"
#include "screen/cursor.h"

namespace fbrowse::fields {
namespace {

// The input cursor and the current item from the field's FieldWork entry.
void TakeBarPlace(screen::Runtime& rt) {
  // Needs work_index to be the entered field's already. The one stored cell offset is split into
  // the row and column that the cursor uses; KeepBarPlace joins them again.
  auto& loop = rt.state.loop;
  const screen::FieldWork& work = loop.field_work[loop.work_index];
  loop.current_item = work.current_item;
  loop.cursor_row = screen::CellRow(work.bar_offset);
  loop.cursor_column = screen::CellColumn(work.bar_offset);
}

// Paints from the cursor's cell over field_width cells, so TakeBarPlace has to run first;
// otherwise the bar would appear at the previous field's place.
void ShowBar(screen::Runtime& rt) {
  screen::PutAttributes(screen::Cells(rt), screen::CursorCell(rt), rt.state.loop.field_width,
                        rt.input_attribute);
  screen::PlaceCursor(rt);
}

// The bar's place and item into the field's FieldWork entry; returns the entry.
screen::FieldWork& KeepBarPlace(screen::Runtime& rt) {
  auto& loop = rt.state.loop;
  screen::FieldWork& work = loop.field_work[loop.work_index];
  work.bar_offset = screen::CursorCell(rt);
  work.current_item = loop.current_item;
  return work;
}

}  // namespace

void EnterChoiceField(screen::Runtime& rt) {
  TakeBarPlace(rt);
  ShowBar(rt);
  rt.state.loop.first_item = screen::CurrentField(rt).data();
}

void EnterListField(screen::Runtime& rt) {
  auto& loop = rt.state.loop;
  TakeBarPlace(rt);
  const std::uint16_t top = ListTopCell(rt, loop.current_item);
  // The division turns the top cell's byte offset into its row and drops the column. With the
  // list's top in row 5 and the bar in row 8, row_offset becomes 3.
  rt.state.list.row_offset = std::uint16_t(loop.cursor_row - top / screen::kRowBytes);
  rt.state.list.end_cell = ListEndCell(rt, loop.current_field, loop.current_item);
  ShowBar(rt);
}

void StoreChoice(screen::Runtime& rt) {
  KeepBarPlace(rt);
  // The item is known by its offset in the screen record, and exactly the field's width of bytes
  // is copied from there, whatever the length of its text.
  const std::uint16_t item_offset = rt.state.loop.current_item;
  screen::FieldDescriptor field = screen::CurrentField(rt);
  auto result = screen::DataBytes(rt, field.result(), field.width());
  auto item = rt.state.record.subspan(item_offset, field.width());
  std::copy(item.begin(), item.end(), result.begin());
  // With a result at 100 and a width of 10, the text takes 100 to 109 and the item's number goes
  // to 112.
  rt.data_area[field.result() + field.width() + 2] = ChoiceItemIndex(rt, item_offset);
}

// The text comes from the screen cells under the bar, not from the record, so this must run while
// the list's page is still displayed. KeepBarPlace comes first because the loop below reads the
// bar_offset it stores.
void StoreListChoice(screen::Runtime& rt) {
  const screen::FieldWork& work = KeepBarPlace(rt);
  screen::FieldDescriptor field = screen::CurrentField(rt);
  auto result = screen::DataBytes(rt, field.result(), field.width());
  auto video = screen::Cells(rt);
  // Steps a whole cell at a time, so that only characters and no attributes reach the result.
  for (std::size_t i = 0; i < result.size(); ++i) {
    result[i] = screen::CharacterAt(video, work.bar_offset + platform::kCellBytes * i);
  }
  ListItemNumber(rt);
}

}  // namespace fbrowse::fields
