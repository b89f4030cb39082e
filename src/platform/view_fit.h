// Showing part of something too large for the cells there are, along one axis: which cells of
// a line to show when a view holds fewer than the line has. The screen runtime places a window
// larger than the display by it, and the terminal backend shows a display larger than the
// terminal by it, so a window cut either way keeps the same cells in view.
//
//   // A window of 25 rows with a shadow row, the cursor on its row 20, on 10 rows: rows 11 to
//   // 20 show.
//   const int first = FirstShownCell(10, 26, {0, 24}, 1, {20, 20}, false);  // 11
#pragma once

namespace fbrowse::platform {

// Cells first to last of a line; empty when last < first.
struct CellSpan {
  int first = 0;
  int last = -1;
  bool empty() const { return last < first; }
  int size() const { return last - first + 1; }
};

// Of a line of `total` cells, `shown` consecutive ones can be seen: returns the first of them,
// 0 to total - shown (0 when all fit). `window` is what is to be seen, followed by `trailing`
// cells that go with it (its shadow), and `focus` the cells within it that must be seen (the
// cursor, the field typed into), or empty.
// - The window and its trailing cells fit: the view moves from 0 only as far as shows them.
// - They do not: the window's first cells show, except that a window one cell longer than the
//   view (and `one_longer_shows_its_end`) shows its last cell instead of its first, so that
//   its far edge stands, unless the focus lies on its first cell. The focus is then brought
//   into view: whole when it fits, else its first cell.
int FirstShownCell(int shown, int total, CellSpan window, int trailing, CellSpan focus,
                   bool one_longer_shows_its_end);

}  // namespace fbrowse::platform
