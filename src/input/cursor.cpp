// PlaceCursor.
#include "input/cursor.h"

#include "screen/cell.h"

namespace fbrowse::input {

void PlaceCursor(screen::Runtime& rt) {
  FieldLoopState& loop = rt.state.loop;
  rt.bios.SetCursorPosition(loop.active_page, loop.cursor_row, loop.cursor_column);
  loop.last_cursor_position = screen::PositionWord(loop.cursor_column, loop.cursor_row);
}

}  // namespace fbrowse::input
