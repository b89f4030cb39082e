// The rows of wrap mode. A line wider than the display goes on in the rows below it: a row
// takes characters while they fit in the display's columns (a tab its blanks up to the next
// stop or the row's end, a wide character both of its columns, a mark and anything that takes
// no cell goes with the row it follows), and the first one that does not fit starts the next
// row. Rows are counted from the start of their line, so a row's start is a byte position that
// is the same however the row was reached; the page's top is such a position.
//
// Going down reads one row forward from its start. Going up inside a line reads back from the
// row's start: where the row above holds only characters whose width does not depend on what
// came before (a byte that is no tab or control in the code page 437 view; a printable ASCII
// byte or a valid character of width one or two in the UTF-8 view) and its start is the only
// place that fits, it is found from at most 4 x C + 8 bytes before the row (the cost of a
// key does not grow with the line). Where it is not (tabs, controls, marks, escape sequences,
// wide and narrow characters mixed where both starts would fit), the row is found by reading
// forward from its line's start: the cost grows with the distance from the line's start.
#pragma once

#include <cstdint>

#include "browser/browser_state.h"

namespace fbrowse::browser {

// The start of the row below the row that starts at p; p when that row runs to the end of the
// data.
WindowPosition RowDown(Browser& b, WindowPosition p);
// The start of the row above the row that starts at p; p at the file's first byte.
WindowPosition RowUp(Browser& b, WindowPosition p);
WindowPosition RowsDown(Browser& b, WindowPosition p, std::uint32_t rows);
WindowPosition RowsUp(Browser& b, WindowPosition p, std::uint32_t rows);
// The start of the row that holds the byte at p; p at the end of the data.
WindowPosition RowStartAt(Browser& b, WindowPosition p);
// The last screenful of rows: the page whose last row is the data's last row.
WindowPosition LastRowsScreenful(Browser& b, std::uint32_t page_rows);
// Where repeated paging down by rows stops: after the data's last line feed when the data ends
// with one, else the start of the data's last row.
WindowPosition LastRowStart(Browser& b);
// The number, within its line, of the row that starts at p (1: the line's first row).
std::uint64_t RowInLine(Browser& b, WindowPosition p);

}  // namespace fbrowse::browser
