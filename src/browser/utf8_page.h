// The lines of the page in the UTF-8 view. Each valid UTF-8 sequence is one character in one
// cell (two for an East Asian wide one); columns, tab stops and the sideways offset count
// cells. A byte that begins no valid sequence (an invalid byte, an overlong form, a surrogate)
// is one cell with its code page 437 glyph, and so are the controls and DEL, as in the code
// page 437 view. Positions stay bytes: the lines, page_end and the match are exactly those of
// the code page 437 view; only the cells of a line differ.
//
// Video memory keeps one byte a cell: a character is written as the code page 437 byte that
// shows it where there is one, else as kStandInByte with the character recorded beside the cell
// (platform/cell_characters.h), so a window over the page hides it and its closing shows it
// again. A character that no terminal can show as itself (a control, a lone combining or
// zero-width mark, a bidirectional control) and a wide character cut by an edge of the page are
// recorded as kStandInCharacter. A mark after a printable character of the line takes no cell:
// it is recorded with that character (platform::kMaxMarks of them, the rest dropped), hidden
// with it, and highlighted with it when the match has the mark's bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "browser/browser_state.h"

namespace fbrowse::browser {

inline constexpr std::uint8_t kStandInByte = 0xFE;        // its glyph is a small square
inline constexpr char32_t kStandInCharacter = U'\uFFFD';  // the replacement character

// Draws the lines from p into the body rows 1 to `rows` (already blank) and returns page_end.
// Forgets every character recorded before.
WindowPosition PaintUtf8Lines(Browser& b, const LineFeedFreeRun& known, WindowPosition p,
                              std::size_t rows);

}  // namespace fbrowse::browser
