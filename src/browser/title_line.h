// What the title line says after each repaint: where the page stands in the file (the share of
// the file's bytes before page_end, or a stream's bytes so far, and the sideways offset) and the
// name of the file as it was given. Only characters are written: the cells keep the attributes
// that the title-line screen painted.
//
// Row 0, by column (80 columns; a wider display gives its extra columns to the name):
//   0-13   the program's name, as the screen has it
//   15-33  the position: "42%", "100%", or a stream's "12 MiB"; then "  col 80" while shifted
//   36-41  the view tag: "UTF-8" in the UTF-8 view, blank in the code page 437 view
//   43-    the name, shortened in the middle with "..." when it does not fit; the last column
//          stays blank
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "browser/browser_state.h"

namespace fbrowse::browser {

inline constexpr std::size_t kTitlePositionColumn = 15;
inline constexpr std::size_t kTitlePositionWidth = 19;
inline constexpr std::size_t kTitleViewTagColumn = 36;
inline constexpr std::size_t kTitleViewTagWidth = 6;
inline constexpr std::size_t kTitleNameColumn = 43;

// The percent of the file's bytes that lie before page_end, 0 to 100: 100 when the page reaches
// the end of the data (an empty file too). Taken from what the window and the open already
// know; reads nothing.
unsigned PagePercent(const Browser& b);

// Fills `out` with the position text, padded with blanks; returns `out`.
std::span<char> FormatTitlePosition(const Browser& b, std::span<char> out);

// Fills `out` with `name`, shortened in the middle with "..." when it is longer, padded with
// blanks; returns `out`.
std::span<char> FormatTitleName(std::string_view name, std::span<char> out);

// Writes the position, the view tag and the name into row 0.
void WriteTitleLine(Browser& b);

}  // namespace fbrowse::browser
