// The field loop's input cursor, and the hardware cursor that follows it.
#pragma once

#include "screen/runtime.h"

namespace fbrowse::screen {

// Moves the hardware cursor to (cursor_column, cursor_row) on active_page and keeps that place
// in last_cursor_position, from which an at_cursor popup is placed.
void PlaceCursor(Runtime& rt);

// Puts the input cursor (not the hardware cursor) on the current field's first cell.
void CursorToField(Runtime& rt);

}  // namespace fbrowse::screen
