// PlaceCursor.
#include "input/cursor.h"

#include "screen/cell.h"

namespace fbrowse::input {

void PlaceCursor(screen::Runtime& rt) {
  FieldLoopState& loop = rt.state.loop;
  // The hardware cursor stands where the window's placement puts the grid cell.
  const screen::GridPlacement& p = rt.state.placement;
  rt.bios.SetCursorPosition(loop.active_page, std::uint8_t(loop.cursor_row + p.row_shift),
                            std::uint8_t(loop.cursor_column + p.column_shift));
  loop.last_cursor_position = screen::PositionWord(loop.cursor_column, loop.cursor_row);
}

}  // namespace fbrowse::input
