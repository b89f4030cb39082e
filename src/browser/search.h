// The search commands F and N (placeholder: they leave the page where it is).
#pragma once

#include "browser/browser_state.h"

namespace fbrowse::browser {

// F: asks for a text and finds it from `p` (page_end); returns the new top_of_page.
WindowPosition Find(Browser& b, WindowPosition p);
// N: finds the next occurrence from `p` (page_end); returns the new top_of_page.
WindowPosition FindNext(Browser& b, WindowPosition p);

}  // namespace fbrowse::browser
