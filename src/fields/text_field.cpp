// Text and display fields: painting, highlighting, entering and leaving.
#include "fields/text_field.h"

#include <cstddef>
#include <cstdint>

#include "fields/display_rules.h"
#include "fields/numeric_field.h"
#include "fields/validation.h"
#include "screen/cell.h"
#include "screen/current_record.h"
#include "screen/cursor.h"

namespace fbrowse::fields {

void PaintTextField(screen::Runtime& rt, const screen::FieldPaint& f) {
  screen::FieldDescriptor d = screen::FieldAt(rt, f.field);
  std::uint16_t data = f.data;
  if (d.has(screen::field_option::numeric)) {
    NumberToText(rt, f.field);
    data = d.data();  // now the text area
  }
  if (d.has(screen::field_option::has_rules)) ApplyStartingText(rt, f.field);
  auto video = screen::Cells(rt);
  for (std::uint32_t i = 0; i < f.width; ++i) {
    const std::size_t at = std::size_t(data) + i;
    const std::uint8_t c = at < rt.data_area.size() ? rt.data_area[at] : 0;
    screen::PutCell(video, f.first_cell + i * platform::kCellBytes, c, f.attribute);
  }
  if (d.has(screen::field_option::has_rules)) ApplyDisplayRules(rt, f.field, f.first_cell);
  ++rt.state.loop.work_index;
}

// A field in the top-left corner has no cell before it; there the field's own first cell (as
// painted) is compared instead.
void HighlightField(screen::Runtime& rt) {
  screen::FieldDescriptor field = screen::CurrentField(rt);
  const std::uint16_t first = screen::CellOffset(field.column(), field.row());
  const std::uint16_t before = first == 0 ? 0 : std::uint16_t(first - platform::kCellBytes);
  const std::uint8_t neighbour = screen::AttributeAt(screen::Cells(rt), before);
  if ((rt.input_attribute & 0xF0) == (neighbour & 0xF0)) rt.input_attribute = 0x0F;
  screen::PutAttributes(screen::Cells(rt), first, field.width(), rt.input_attribute);
  screen::CursorToField(rt);
}

void EnterTextField(screen::Runtime& rt) {
  screen::CursorToField(rt);
  rt.state.loop.edit_position = 0;
  HighlightField(rt);
  screen::PlaceCursor(rt);
}

void EnterPassedOverField(screen::Runtime& rt) {
  screen::CursorToField(rt);
  rt.state.loop.edit_position = 0;
  screen::PlaceCursor(rt);
}

void LeaveField(screen::Runtime& rt) {
  screen::FieldDescriptor field = screen::CurrentField(rt);
  screen::PutAttributes(screen::Cells(rt), screen::CellOffset(field.column(), field.row()),
                        field.width(), field.attribute());
  screen::CursorToField(rt);
}

// Such a field holds the application's text, which the user cannot change; a check that fails
// there would fail again at every pass and show its popup after every key. So its failure is
// told once per screen run, and the field is passed over all the same.
bool CheckPassedOverField(screen::Runtime& rt) {
  const std::uint16_t bit = std::uint16_t(1u << rt.state.loop.work_index);
  if (rt.state.loop.display_checks_reported & bit) return true;
  if (!CheckField(rt)) rt.state.loop.display_checks_reported |= bit;
  return true;
}

}  // namespace fbrowse::fields
