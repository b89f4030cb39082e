// The SaveStack in the WorkArea: the screen areas saved under open windows, each with its
// ScreenId on open_screen_ids, taken back in the reverse order of saving.
#pragma once

#include <cstdint>

#include "platform/screen_grid.h"
#include "screen/record_format.h"
#include "screen/runtime.h"

namespace fbrowse::screen {

// A rectangle of cells: its top-left cell and its size. Rows that reach past column 79
// continue on the next screen row.
struct SaveRectangle {
  std::uint8_t column = 0;
  std::uint8_t row = 0;
  std::uint8_t columns = 0;
  std::uint8_t rows = 0;
};

// The rectangle saved under the current window: the whole screen for `whole_screen` and
// `at_cursor` windows; otherwise the window and its shadow (one row more unless 25 rows high,
// two columns more unless 78 or more columns wide).
SaveRectangle SaveRectangleOf(const ScreenState& s);

// Bytes a saved rectangle takes in the WorkArea.
constexpr std::uint16_t SaveSize(SaveRectangle r) {
  return std::uint16_t(r.rows * r.columns * platform::kCellBytes);
}

// Copies the rectangle into the WorkArea at save_pointers[d] and pushes it. Rows below the
// display's last row take their room but are not copied.
void SaveArea(Runtime& rt, SaveRectangle r);
// Pops the most recent area (or, with none saved, takes the one at offset 0) and copies it
// back into the rectangle.
void RestoreArea(Runtime& rt, SaveRectangle r);

// open_screen_ids: pushed and popped with the saved areas.
void PushScreenId(ScreenState& s, ConstBytes id);
void PopScreenId(ScreenState& s);
// Searches from the bottom entry up to the first empty one.
bool ScreenIdOpen(const ScreenState& s, ConstBytes id);

}  // namespace fbrowse::screen
