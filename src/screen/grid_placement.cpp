// The placement rule and the cell mapping that follows from it.
#include "screen/grid_placement.h"

#include <algorithm>

#include "platform/view_fit.h"

namespace fbrowse::screen {
namespace {

using platform::kScreenColumns;
using platform::kScreenRows;

constexpr int kLastGridRow = kScreenRows - 1;

bool IsGrid(platform::DisplaySize display) {
  return display.columns == kScreenColumns && display.rows == kScreenRows;
}

// Moves the placement as little as keeps the window and its shadow on the display.
void KeepOnDisplay(GridPlacement& p, const GridWindow& w, platform::DisplaySize display) {
  // The shadow adds one row below the window but two columns to its right, hence 2 * shadow
  // further down.
  const int shadow = w.shadow ? 1 : 0;
  const int bottom = w.row + p.row_shift + w.height - 1 + shadow;
  // With row 20, height 6, a shadow and shift 5 on 30 rows, bottom is 31 and the shift drops to 3.
  // The top edge is corrected last, so a window too tall for the display keeps its first row.
  if (bottom >= display.rows) p.row_shift = std::int16_t(p.row_shift - (bottom - display.rows + 1));
  if (w.row + p.row_shift < 0) p.row_shift = std::int16_t(-w.row);
  const int right = w.column + p.column_shift + w.width - 1 + 2 * shadow;
  if (right >= display.columns) {
    p.column_shift = std::int16_t(p.column_shift - (right - display.columns + 1));
  }
  if (w.column + p.column_shift < 0) p.column_shift = std::int16_t(-w.column);
}

// On a display narrower or lower than the grid: along each axis where the display is smaller,
// a window that fits is moved as little as keeps it (with its shadow) on the display, and one
// that does not shows the cursor's field and as much of the window around it as fits
// (platform/view_fit.h), one row taller than the display losing its first row.
void FitOnSmallDisplay(GridPlacement& p, const GridWindow& w, platform::DisplaySize display) {
  const int shadow = w.shadow ? 1 : 0;
  const bool focused = w.focus_width > 0;
  auto fit = [&](std::int16_t& shift, int start, int size, int trailing, int cells, int focus,
                 int focus_size, bool rows) {
    const int extent = size + trailing;
    if (extent <= cells) {
      const int at = std::clamp(start + shift, 0, cells - extent);
      shift = std::int16_t(at - start);
      return;
    }
    const platform::CellSpan focus_cells =
        focused ? platform::CellSpan{focus - start, focus - start + focus_size - 1}
                : platform::CellSpan{};
    const int first =
        platform::FirstShownCell(cells, extent, {0, size - 1}, trailing, focus_cells, rows);
    shift = std::int16_t(-start - first);
  };
  if (display.columns < kScreenColumns) {
    fit(p.column_shift, w.column, w.width, 2 * shadow, display.columns, w.focus_column,
        w.focus_width, false);
  }
  if (display.rows < kScreenRows) {
    fit(p.row_shift, w.row, w.height, shadow, display.rows, w.focus_row, 1, true);
  }
}

}  // namespace

GridPlacement PlaceWindow(const GridWindow& w, platform::DisplaySize display,
                          GridPlacement under_cursor) {
  if (IsGrid(display)) return {};  // the grid is the display
  const int bottom_shift = display.rows - kScreenRows;
  const int last_row = w.row + w.height - 1 + (w.shadow ? 1 : 0);
  const bool reaches_bottom = last_row >= kLastGridRow;

  if (w.at_cursor) {
    GridPlacement p{under_cursor.column_shift, under_cursor.row_shift, false};
    KeepOnDisplay(p, w, display);
    return p;
  }
  if (w.width == kScreenColumns && w.height == 1) {
    return {0, std::int16_t(reaches_bottom ? bottom_shift : 0), true};
  }
  GridPlacement p{std::int16_t((display.columns - kScreenColumns) / 2),
                  std::int16_t(std::max(0, (display.rows - kScreenRows) / 2)), false};
  if (reaches_bottom && w.row > 0) p = {0, std::int16_t(bottom_shift), false};
  FitOnSmallDisplay(p, w, display);
  return p;
}

GridPlacement PlaceBottomBar(platform::DisplaySize display) {
  return PlaceWindow({.column = 0, .row = kLastGridRow, .width = kScreenColumns, .height = 1},
                     display, {});
}

std::optional<std::size_t> DisplayCellOf(GridPlacement p, platform::DisplaySize display, int column,
                                         int row) {
  // Checked before the shift, since a taller display would otherwise accept rows past the grid.
  if (row < 0 || row > kLastGridRow) return std::nullopt;
  const int display_row = row + p.row_shift;
  const int display_column = column + p.column_shift;
  if (display_row < 0 || display_row >= display.rows || display_column < 0 ||
      display_column >= display.columns) {
    return std::nullopt;
  }
  // Shifts of 10 columns and 2 rows on a 100-column display take column 5, row 3 to 5 * 100 + 15 =
  // 515.
  return std::size_t(display_row) * std::size_t(display.columns) + std::size_t(display_column);
}

}  // namespace fbrowse::screen
