// PaintPage: the page body (rows 1 to body_rows) drawn from top_of_page straight into video
// memory, with the search match highlighted; leaves page_end.
#pragma once

#include "browser/browser_state.h"

namespace fbrowse::browser {

void PaintPage(Browser& b);

}  // namespace fbrowse::browser
