// Choice and horizontal choice fields in the field loop. The items are read in place from the
// ScreenRecord: `width` bytes each, the list ended by the word FFFFh. The bar is the item's
// `width` cells in the input attribute; taking it off gives them back the field's attribute.
#include "fields/choice_field.h"

#include "input/cursor.h"
#include "input/run_fields.h"
#include "screen/mono_attribute.h"

namespace fbrowse::fields {
namespace {

using input::CurrentField;

// Takes the bar off, puts the cursor on the item at `item` (its number `index`) and paints
// the bar there.
void PutBarOn(screen::Runtime& rt, std::uint16_t item, unsigned index) {
  auto& loop = rt.state.loop;
  screen::FieldDescriptor field = CurrentField(rt);
  input::SetAttributes(rt, input::CursorCell(rt), field.width(),
                       screen::MonoAttribute(rt, field.attribute()));
  if (field.type() == screen::field_type::horizontal_choice) {
    loop.cursor_column = std::uint8_t(field.column() + index * field.width());
    loop.cursor_row = field.row();
  } else {
    loop.cursor_column = field.column();
    loop.cursor_row = std::uint8_t(field.row() + index);
  }
  input::SetAttributes(rt, input::CursorCell(rt), field.width(), rt.input_attribute);
  input::PlaceCursor(rt);
  loop.current_item = item;
}

}  // namespace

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
