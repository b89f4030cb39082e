// The painter's steps over the current record, read in place.
#include "screen/painter.h"

#include <algorithm>
#include <array>

#include "screen/cell.h"
#include "screen/current_record.h"
#include "screen/display_only.h"
#include "screen/field_types.h"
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
  auto cell = [](int column, int row) {
    return std::uint32_t(row * kRowBytes + column * platform::kCellBytes);
  };
  const int right = s.window_column + s.window_width;  // first column right of the window
  const int bottom = s.window_row + s.window_height;   // first row below it
  // A shadow cell past column 79 would land at the start of the next row, one below row 24
  // would lie past the grid, and a window 78 or more columns wide (or 25 rows high) saves no
  // room for its shadow: such cells are not drawn, so that closing the window gives back every
  // cell its shadow touched.
  int last_column = platform::kScreenColumns - 1;
  int last_row = platform::kLastRow;
  if (s.keep_screen != kYes) {
    const SaveRectangle saved = SaveRectangleOf(s);
    last_column = std::min(last_column, saved.column + saved.columns - 1);
    last_row = std::min(last_row, saved.row + saved.rows - 1);
  }
  auto shade = [&](int column, int row) {
    if (column <= last_column && row <= last_row) {
      PutAttribute(video, cell(column, row), kShadowAttribute);
    }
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
    for (int i = 0; i < run.count(); ++i, cell += platform::kCellBytes)
      PutCell(video, cell, ' ', attribute);
  }
  for (int row = 0; row < rt.state.window_height; ++row) {
    CarryBarAcross(video, rt.state.window_row + row);
  }
}

void PaintContents(Runtime& rt) {
  ScreenState& s = rt.state;
  if (!(s.stream_active && s.texts_painted)) {
    PaintTextItems(rt);
    s.texts_painted = true;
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
    for (std::size_t t = item.text(); t < record.size() && record[t] != 0;
         ++t, cell += platform::kCellBytes) {
      PutCharacter(video, cell, std::uint8_t(~record[t]));
    }
  }
}

void PaintFields(Runtime& rt) {
  ScreenState& s = rt.state;
  s.field_position_count = 0;
  for (std::uint16_t field : FieldList(rt)) {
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
    const auto paint = FieldTypeOf(d.type()).paint;
    if (paint == nullptr) continue;  // no such type in a sound record
    paint(rt,
          {field, CellOffset(column, row), MonoAttribute(rt, d.attribute()), d.width(), d.data()});
  }
}

void RestoreFieldPositions(Runtime& rt) {
  const ScreenState& s = rt.state;
  std::size_t i = 0;
  for (std::uint16_t field : FieldList(rt)) {
    if (i >= s.field_position_count || i >= s.field_positions.size()) break;
    FieldDescriptor d = FieldAt(rt, field);
    d.set_column(s.field_positions[i][0]);
    d.set_row(s.field_positions[i][1]);
    ++i;
  }
}

void CloseWindow(Runtime& rt) {
  ScreenState& s = rt.state;
  PopScreenId(s);
  if (s.window_flags & window_flag::palette) SwapPalette(rt);
  RestoreArea(rt, SaveRectangleOf(s));
}

}  // namespace fbrowse::screen
