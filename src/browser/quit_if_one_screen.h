// -F (--quit-if-one-screen): an input that fits on the first page is shown once on the
// terminal's own screen, where it stays in the scroll-back, and the program ends at once, as
// a pager called for a few lines should. "Fits" means all of the data is drawn on the first
// page with nothing cut off at the right; a stream is waited for until it ends or the page is
// full, drawing nothing meanwhile.
#pragma once

#include "browser/browser_state.h"

namespace fbrowse::browser {

// With the file open and its first window loaded, and top_of_page at its start: when the whole
// input fits on the first page, draws it (PaintPage), shows its lines on the terminal's own
// screen and returns true. Otherwise returns false with the bars as they were and the page to
// be drawn by the command loop.
bool ShowIfOneScreen(Browser& b);

}  // namespace fbrowse::browser
