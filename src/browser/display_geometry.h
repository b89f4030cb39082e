// The display geometry the browser lays its page out by: the columns and the page offset from
// the BIOS data area, the body rows from the font information. Read at start-up and again when
// the display has taken a new size.
#pragma once

#include "browser/browser_state.h"

namespace fbrowse::browser {

// screen_columns and page_offset from the BIOS data area; body_rows := the font information's
// rows minus 1 (display rows minus 2), or kept as it is when the adapter does not report it.
void ReadDisplayGeometry(Browser& b);

}  // namespace fbrowse::browser
