// Choice and horizontal choice fields in the field loop. The items are read in place from the
// ScreenRecord: `width` bytes each, the list ended by the word FFFFh. The bar is the item's
// `width` cells in the input attribute; taking it off gives them back the field's attribute.
#include "fields/choice_field.h"

#include "screen/cell.h"
#include "screen/current_record.h"
#include "screen/cursor.h"
#include "screen/mono_attribute.h"

namespace fbrowse::fields {
namespace {

using screen::CurrentField;

// Takes the bar off, puts the cursor on the item at `item` (its number `index`) and paints
// the bar there.
void PutBarOn(screen::Runtime& rt, std::uint16_t item, unsigned index) {
  auto& loop = rt.state.loop;
  screen::FieldDescriptor field = CurrentField(rt);
  auto video = screen::Cells(rt);
  screen::PutAttributes(video, screen::CursorCell(rt), field.width(),
                        screen::MonoAttribute(rt, field.attribute()));
  if (field.type() == screen::field_type::horizontal_choice) {
    loop.cursor_column = std::uint8_t(field.column() + index * field.width());
    loop.cursor_row = field.row();
  } else {
    loop.cursor_column = field.column();
    loop.cursor_row = std::uint8_t(field.row() + index);
  }
  screen::PutAttributes(video, screen::CursorCell(rt), field.width(), rt.input_attribute);
  screen::PlaceCursor(rt);
  loop.current_item = item;
}

}  // namespace

void PaintChoiceField(screen::Runtime& rt, const screen::FieldPaint& f) {
  auto& loop = rt.state.loop;
  if (screen::FieldWork* work = screen::CurrentWork(loop)) {
    work->bar_offset = f.first_cell;
    work->current_item = f.data;
  }
  ++loop.work_index;
  const bool vertical = screen::FieldAt(rt, f.field).type() == screen::field_type::choice;
  const std::uint32_t step =
      vertical ? screen::kRowBytes : std::uint32_t(f.width) * platform::kCellBytes;
  auto video = screen::Cells(rt);
  const screen::Bytes record = rt.state.record;
  std::uint32_t cell = f.first_cell;
  for (std::size_t item = f.data; item + 1 < record.size() && !screen::AtListEnd(record, item);
       item += f.width, cell += step) {
    for (std::uint32_t i = 0; i < f.width && item + i < record.size(); ++i) {
      screen::PutCell(video, cell + i * platform::kCellBytes, record[item + i], f.attribute);
    }
    if (f.width == 0) break;
  }
}

std::uint8_t ChoiceItemIndex(screen::Runtime& rt, std::uint16_t item) {
  screen::FieldDescriptor field = CurrentField(rt);
  return std::uint8_t((item - field.data()) / field.width());
}

void MoveChoiceBar(screen::Runtime& rt, bool forward) {
  auto& loop = rt.state.loop;
  const std::uint8_t width = CurrentField(rt).width();
  std::uint16_t item;
  if (forward) {
    item = std::uint16_t(loop.current_item + width);
    if (screen::AtListEnd(rt.state.record, item)) return;
  } else {
    if (loop.current_item == loop.first_item) return;
    item = std::uint16_t(loop.current_item - width);
  }
  PutBarOn(rt, item, ChoiceItemIndex(rt, item));
}

void ChoiceLetterJump(screen::Runtime& rt, std::uint8_t character) {
  const std::uint8_t upper = character & 0xDF;
  const std::uint8_t lower = character | 0x20;
  screen::FieldDescriptor field = CurrentField(rt);
  auto record = rt.state.record;
  unsigned index = 0;
  for (std::uint16_t item = field.data(); !screen::AtListEnd(record, item);
       item = std::uint16_t(item + field.width()), ++index) {
    if (record[item] == upper || record[item] == lower) {
      PutBarOn(rt, item, index);
      return;
    }
  }
}

}  // namespace fbrowse::fields
