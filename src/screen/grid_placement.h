// Where the runtime's screens go on the display. The screens are laid out on an 80 x 25 grid;
// the display may be any size from 40 x 10 up. Each window is placed on the display as a whole
// by one rule (PlaceWindow), which gives the display place of grid cell (0, 0) for that window:
// its cells, its shadow and the area saved under it all move together, and a cell that lands
// off the display, or a grid row past the grid's last, is neither written nor saved. At exactly
// 80 x 25 every window is where the grid puts it.
//
// The rule:
// - A bar a whole grid row wide (one row of 80 columns: the title line, the key-help line, the
//   info line) keeps its columns and spans the whole display width: the cells right of grid
//   column 79 take the attribute of its last cell. At grid row 24 it goes to the last row.
// - Any other window whose rectangle, with its shadow, reaches grid row 24 (and does not also
//   start at row 0) keeps its distance to the bottom: it moves down by R - 25 rows (up by one on
//   24 rows) and keeps its columns. The message bars of row 24 and the search prompt are such.
// - Every other window (the file-name prompt, the critical-error dialog, the help page, the
//   start screen) is centred: the grid moves right by half the extra columns and down by half
//   the extra rows, so that these windows keep their places to one another and to the middle
//   of the display.
// - A popup placed at the cursor moves as the screen whose field holds the cursor moved, so it
//   stays beside the cursor, and then as little more as keeps it on the display.
// - On a display narrower or lower than the grid, along each axis where it is smaller, a
//   window (not a bar, not a popup at the cursor) that fits with its shadow is then moved as
//   little as keeps it on the display; one that does not is cut: the field the cursor starts in
//   shows (whole if it fits, else its first cell) with as much of the window around it as fits,
//   its upper-left part when it has no field. A window one row taller than the display loses
//   its first row instead of its last, so that its bottom edge shows (the help page on 24 rows);
//   the cursor's field on that row keeps it.
// Texts that run past grid column 79 go on at column 0 of the next grid row, as on the grid,
// never into display column 80.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/bios_services.h"

namespace fbrowse::screen {

struct GridPlacement {
  std::int16_t column_shift = 0;  // display column of grid column 0
  std::int16_t row_shift = 0;     // display row of grid row 0
  bool spans_display = false;     // a full-width bar: its row is carried across the display
};

// A window's rectangle on the grid, as its descriptor gives it (an at-cursor window already
// moved to the cursor).
struct GridWindow {
  std::uint8_t column = 0, row = 0, width = 0, height = 0;
  bool shadow = false;
  bool at_cursor = false;
  // The field the cursor starts in (its first cell, on the grid, and its width; 0: none).
  std::uint8_t focus_column = 0, focus_row = 0, focus_width = 0;
};

// The one placement rule above. `under_cursor` is the placement of the screen whose fields
// placed the cursor; only an at-cursor window uses it.
GridPlacement PlaceWindow(const GridWindow& window, platform::DisplaySize display,
                          GridPlacement under_cursor);

// The placement of a full-width bar on grid row 24, where the info line stands.
GridPlacement PlaceBottomBar(platform::DisplaySize display);

// The display cell (index in reading order) of grid cell `column`, `row`; nothing for a cell
// off the grid or off the display.
std::optional<std::size_t> DisplayCellOf(GridPlacement placement, platform::DisplaySize display,
                                         int column, int row);

}  // namespace fbrowse::screen
