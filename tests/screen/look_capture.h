// Test helper for the real-terminal screen tests: a pane capture taken with its escape
// sequences (tmux capture-pane -e), turned into rows of cells that each know their glyph and
// the style (colours and attributes) the terminal shows them in. Styles are compared, not
// decoded: two cells look alike when their style strings are equal.
#pragma once

#include <string>
#include <vector>

namespace fbrowse::testing {

struct CapturedCell {
  std::string glyph;  // the cell's UTF-8 text
  std::string style;  // e.g. "fg=38;5;75 bg=48;5;16 at=" (at: bold, reverse ... as SGR codes)
  bool operator==(const CapturedCell&) const = default;
};

// The capture's rows, one vector per line. tmux cuts blanks at the end of a line, so a row
// may hold fewer than 80 cells; the style carries on from the line above, as in the terminal.
using CapturedScreen = std::vector<std::vector<CapturedCell>>;

CapturedScreen ParseCapture(const std::string& capture_with_escapes);

// The text of cells [from, to) of a row (cells beyond the captured ones read as blanks).
std::string CellText(const CapturedScreen& screen, int row, int from, int to);

// The captured cells among [from, to) of a row.
std::vector<CapturedCell> Cells(const CapturedScreen& screen, int row, int from, int to);

// The lengths of the runs of equal style along cells [from, to) of a row; cells beyond the
// captured ones end the runs.
std::vector<int> StyleRuns(const CapturedScreen& screen, int row, int from, int to);

// Line `row` of a plain capture, or "" beyond its end.
std::string Line(const std::string& capture, int row);

}  // namespace fbrowse::testing
