// PlaceCursor: the hardware cursor follows the field loop's input cursor.
#pragma once

#include "screen/runtime.h"

namespace fbrowse::input {

// Moves the hardware cursor to (cursor_column, cursor_row) on active_page and keeps that place
// in last_cursor_position, from which an at_cursor popup is placed.
void PlaceCursor(screen::Runtime& rt);

}  // namespace fbrowse::input
