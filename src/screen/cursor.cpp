// PlaceCursor and CursorToField.
#include "screen/cursor.h"

#include "screen/cell.h"
#include "screen/current_record.h"

namespace fbrowse::screen {

void PlaceCursor(Runtime& rt) {
  FieldLoopState& loop = rt.state.loop;
  // The hardware cursor stands where the window's placement puts the grid cell.
  const GridPlacement& p = rt.state.placement;
  rt.bios.SetCursorPosition(loop.active_page, std::uint8_t(loop.cursor_row + p.row_shift),
                            std::uint8_t(loop.cursor_column + p.column_shift));
  loop.last_cursor_position = PositionWord(loop.cursor_column, loop.cursor_row);
}

void CursorToField(Runtime& rt) {
  FieldDescriptor field = CurrentField(rt);
  rt.state.loop.cursor_column = field.column();
  rt.state.loop.cursor_row = field.row();
}

}  // namespace fbrowse::screen
