// The navigation commands: each takes top_of_page (always a line start or the end of the data;
// in wrap mode a row start, and the moves by lines move by rows: wrapped_rows.h) and returns the
// new one. The key table (browser/key_table.h) names the keys that run them.
#pragma once

#include "browser/browser_state.h"

namespace fbrowse::browser {

WindowPosition LineUp(Browser& b, WindowPosition p);
WindowPosition LineDown(Browser& b, WindowPosition p);
// The start of the line before p's, whatever the mode (LineUp outside wrap mode).
WindowPosition PreviousLineStart(Browser& b, WindowPosition p);
WindowPosition PageUp(Browser& b, WindowPosition p);
WindowPosition PageDown(Browser& b, WindowPosition p);
WindowPosition GoToEnd(Browser& b, WindowPosition p);
WindowPosition ShiftLeft(Browser& b, WindowPosition p);
WindowPosition ShiftRight(Browser& b, WindowPosition p);
WindowPosition Home(Browser& b, WindowPosition p);     // LoadFromStart
WindowPosition StayPut(Browser& b, WindowPosition p);  // the keypad's minus, centre and plus

// Moves of the pager keys beyond the handler table, by the same line rules.
// `lines` LineDowns (stopping once a line runs to the end of the data) / LineUps.
WindowPosition LinesDown(Browser& b, WindowPosition p, std::uint32_t lines);
WindowPosition LinesUp(Browser& b, WindowPosition p, std::uint32_t lines);
// body_rows / 2 lines (rounded down) down / up.
WindowPosition HalfPageDown(Browser& b, WindowPosition p);
WindowPosition HalfPageUp(Browser& b, WindowPosition p);
// A notch of the mouse wheel: kWheelLines lines down / up.
inline constexpr std::uint32_t kWheelLines = 3;
WindowPosition WheelDown(Browser& b, WindowPosition p);
WindowPosition WheelUp(Browser& b, WindowPosition p);
// The last screenful: the page whose last line is the data's last line; on data shorter than
// a page, its first line. p is not looked at.
WindowPosition LastScreenful(Browser& b, WindowPosition p);

using NavigationHandler = WindowPosition (*)(Browser&, WindowPosition);

}  // namespace fbrowse::browser
