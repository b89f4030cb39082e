// The painter's steps over the current record, read in place.
#include "screen/painter.h"

#include <algorithm>
#include <array>

#include "fields/display_rules.h"
#include "fields/list_field.h"
#include "fields/numeric_field.h"
#include "fields/stream_field.h"
#include "fields/validation.h"
#include "screen/cell.h"
#include "screen/current_record.h"
#include "screen/display_only.h"
#include "screen/mono_attribute.h"
#include "screen/palette_swap.h"
#include "screen/save_stack.h"

namespace fbrowse::screen {
namespace {

// The cell at a window-relative place: each coordinate added in 8 bits, as the descriptors
// hold them.
std::uint16_t WindowCell(const ScreenState& s, std::uint8_t column, std::uint8_t row) {
  return CellOffset(std::uint8_t(s.origin_column + column), std::uint8_t(s.origin_row + row));
}

// What the per-type painters are given about the field being painted.
struct FieldPaint {
  std::uint16_t field;       // record offset of the FieldDescriptor
  std::uint16_t first_cell;  // CellOffset of its first cell
  std::uint8_t attribute;    // after MonoAttribute
  std::uint8_t width;
  std::uint16_t data;
};

input::FieldWork* CurrentWork(Runtime& rt) {
  auto& loop = rt.state.loop;
  return loop.work_index < loop.field_work.size() ? &loop.field_work[loop.work_index] : nullptr;
}

void NextWork(Runtime& rt) {
  ++rt.state.loop.work_index;
}

// Text and display fields: the FieldBuffer's bytes as they are, in the field's attribute.
void PaintTextField(Runtime& rt, const FieldPaint& f) {
  FieldDescriptor d = FieldAt(rt, f.field);
  std::uint16_t data = f.data;
  if (d.has(field_option::numeric)) {
    fields::NumberToText(rt, f.field);
    data = d.data();  // now the text area
  }
  if (d.has(field_option::has_rules)) fields::ApplyStartingText(rt, f.field);
  auto video = Cells(rt);
  for (std::uint32_t i = 0; i < f.width; ++i) {
    const std::size_t at = std::size_t(data) + i;
    const std::uint8_t c = at < rt.data_area.size() ? rt.data_area[at] : 0;
    PutCell(video, f.first_cell + i * 2, c, f.attribute);
  }
  if (d.has(field_option::has_rules)) fields::ApplyDisplayRules(rt, f.field, f.first_cell);
  NextWork(rt);
}

// Choice fields put item k k rows below the first cell, horizontal choice fields k x width
// cells to its right, so that the items touch.
void PaintChoiceField(Runtime& rt, const FieldPaint& f) {
  if (input::FieldWork* work = CurrentWork(rt)) {
    work->bar_offset = f.first_cell;
    work->current_item = f.data;
  }
  NextWork(rt);
  const bool vertical = FieldAt(rt, f.field).type() == field_type::choice;
  const std::uint32_t step = vertical ? kRowBytes : std::uint32_t(f.width) * 2;
  auto video = Cells(rt);
  const Bytes record = rt.state.record;
  std::uint32_t cell = f.first_cell;
  for (std::size_t item = f.data; item + 1 < record.size() && !AtListEnd(record, item);
       item += f.width, cell += step) {
    for (std::uint32_t i = 0; i < f.width && item + i < record.size(); ++i) {
      PutCell(video, cell + i * 2, record[item + i], f.attribute);
    }
    if (f.width == 0) break;
  }
}

void PaintListField(Runtime& rt, const FieldPaint& f) {
  if (input::FieldWork* work = CurrentWork(rt)) {
    work->bar_offset = f.first_cell;
    work->current_item = f.data;
  }
  fields::ShowListField(rt, f.field);  // moves the work position on
}

void PaintStream(Runtime& rt, const FieldPaint& f) {
  fields::PaintStreamField(rt, f.field);  // moves the work position on
}

using FieldPainter = void (*)(Runtime&, const FieldPaint&);

// Indexed by the field type.
constexpr std::array<FieldPainter, field_type::kCount> kFieldPainters{
    PaintTextField,    // 0 text field
    PaintChoiceField,  // 1 choice field
    PaintListField,    // 2 list field
    PaintTextField,    // 3 display field
    PaintChoiceField,  // 4 horizontal choice field
    PaintStream,       // 5 stream field
};

}  // namespace

OpenResult OpenWindow(Runtime& rt) {
  ScreenState& s = rt.state;
  if (s.keep_screen != kYes) {
    if (s.window_flags & window_flag::palette) SwapPalette(rt);
    if (ScreenIdOpen(s, s.current_screen_id) && TestDisplayOnly(rt)) {
      return OpenResult::already_showing;
    }
    PushScreenId(s, s.current_screen_id);
    SaveArea(rt, SaveRectangleOf(s));
  }
  if (s.window_flags & window_flag::shadow) DrawShadow(rt);
  return OpenResult::opened;
}

void DrawShadow(Runtime& rt) {
  const ScreenState& s = rt.state;
  auto video = Cells(rt);
  auto cell = [](int column, int row) { return std::uint32_t(row * kRowBytes + column * 2); };
  const int right = s.window_column + s.window_width;  // first column right of the window
  const int bottom = s.window_row + s.window_height;   // first row below it
  // A shadow cell past column 79 would land at the start of the next row, and a window 78 or
  // more columns wide saves no room for its shadow: such cells are not drawn, so that closing
  // the window gives back every cell its shadow touched.
  int last_column = platform::kScreenColumns - 1;
  if (s.keep_screen != kYes) {
    const SaveRectangle saved = SaveRectangleOf(s);
    last_column = std::min(last_column, saved.column + saved.columns - 1);
  }
  auto shade = [&](int column, int row) {
    if (column <= last_column) PutAttribute(video, cell(column, row), kShadowAttribute);
  };
  for (int row = s.window_row + 1; row <= bottom; ++row) {
    shade(right, row);
    shade(right + 1, row);
  }
  for (int column = s.window_column + 2; column <= right + 1; ++column) shade(column, bottom);
}

void PaintAttributeRuns(Runtime& rt) {
  const Bytes record = rt.state.record;
  auto video = Cells(rt);
  for (std::size_t at = HeaderWord(rt, HeaderOffset::runs); !AtListEnd(record, at);
       at += kAttributeRunSize) {
    AttributeRun run(record.subspan(at));
    const std::uint8_t attribute = MonoAttribute(rt, run.attribute());
    std::uint32_t cell = WindowCell(rt.state, run.column(), run.row());
    for (int i = 0; i < run.count(); ++i, cell += 2) PutCell(video, cell, ' ', attribute);
  }
  for (int row = 0; row < rt.state.window_height; ++row) {
    CarryBarAcross(video, rt.state.window_row + row);
  }
}

void PaintContents(Runtime& rt) {
  ScreenState& s = rt.state;
  if (!(s.stream_active == 1 && s.texts_painted == 1)) {
    PaintTextItems(rt);
    s.texts_painted = 1;
  }
  s.loop.work_index = 0;
  PaintFields(rt);
}

void PaintTextItems(Runtime& rt) {
  const Bytes record = rt.state.record;
  auto video = Cells(rt);
  for (std::size_t at = HeaderWord(rt, HeaderOffset::texts); !AtListEnd(record, at);
       at += kTextItemSize) {
    TextItem item(record.subspan(at));
    std::uint32_t cell = WindowCell(rt.state, item.column(), item.row());
    for (std::size_t t = item.text(); t < record.size() && record[t] != 0; ++t, cell += 2) {
      PutCharacter(video, cell, std::uint8_t(~record[t]));
    }
  }
}

void PaintFields(Runtime& rt) {
  ScreenState& s = rt.state;
  s.field_position_count = 0;
  for (std::uint16_t field = FirstField(rt); !FieldListEnd(rt, field);
       field = std::uint16_t(field + kFieldDescriptorSize)) {
    FieldDescriptor d = FieldAt(rt, field);
    if (s.field_position_count < s.field_positions.size()) {
      s.field_positions[s.field_position_count] = {d.column(), d.row()};
    }
    ++s.field_position_count;
    const auto column = std::uint8_t(s.origin_column + d.column());
    const auto row = std::uint8_t(s.origin_row + d.row());
    d.set_column(column);
    d.set_row(row);
    s.loop.field_type = d.type();
    if (d.type() >= kFieldPainters.size()) continue;  // no such type in a sound record
    kFieldPainters[d.type()](rt, {field, CellOffset(column, row), MonoAttribute(rt, d.attribute()),
                                  d.width(), d.data()});
  }
}

void RestoreFieldPositions(Runtime& rt) {
  const ScreenState& s = rt.state;
  std::size_t i = 0;
  for (std::uint16_t field = FirstField(rt); !FieldListEnd(rt, field);
       field = std::uint16_t(field + kFieldDescriptorSize), ++i) {
    if (i >= s.field_position_count || i >= s.field_positions.size()) break;
    FieldDescriptor d = FieldAt(rt, field);
    d.set_column(s.field_positions[i][0]);
    d.set_row(s.field_positions[i][1]);
  }
}

void CloseWindow(Runtime& rt) {
  ScreenState& s = rt.state;
  PopScreenId(s);
  if (s.window_flags & window_flag::palette) SwapPalette(rt);
  RestoreArea(rt, SaveRectangleOf(s));
}

}  // namespace fbrowse::screen
