// F and N over terminal text: the search over the text as it is shown (shown_text_reader.h), for
// search.cpp. The shown text is read from `start`, a line start or the first byte of a shown
// character, and what begins before `pos` is left out; the first match is recorded in
// match_start and match_end (the first byte of its first character, the last of its last) and
// search_line_start is kept at the start of the line the search stands in (the shown text's line
// feeds are the file's).
#pragma once

#include "browser/browser_state.h"
#include "browser/search_scan.h"

namespace fbrowse::browser {

struct ShownScan {
  bool found;
  WindowPosition position;  // the match's first byte, or the end of the data
};

// Reads all of the shown text from `start` on until the match.
ShownScan ScanAllShownText(Browser& b, WindowPosition start, WindowPosition pos,
                           const SearchPattern& pattern);

// The same search with the same result, reading the shown text only around the places of the
// file bytes where a match may lie (shown_match_leads.h) and passing over the rest as bytes.
ShownScan ScanShownText(Browser& b, WindowPosition start, WindowPosition pos,
                        const SearchPattern& pattern);

}  // namespace fbrowse::browser
