// The search commands F and N: ask for a text, find its next occurrence from the page on
// (letters a to z matched in either case, never across a line break, never wrapping), record
// the match for the page to highlight and bring its line to the top; at no occurrence, go to the
// end of the data.
#pragma once

#include <cstdint>
#include <span>

#include "browser/browser_state.h"

namespace fbrowse::browser {

// F: shows the search prompt over search_text and searches from `p` (page_end) afresh. Returns
// the new top_of_page: `p` itself when the prompt is cancelled, so that the page moves on.
WindowPosition Find(Browser& b, WindowPosition p);

// N: with a match recorded, finds the occurrence that starts after the first byte of the last
// one; without, searches afresh from the line body_rows lines above `p` (page_end). Returns the
// new top_of_page: the start of the line that holds the match, or the end of the data.
WindowPosition FindNext(Browser& b, WindowPosition p);

// Turns the small letters a to z of a text into capitals, in place, up to its first 00h byte
// (or the end of `text`); every other byte stays.
void UpperCaseText(std::span<std::uint8_t> text);

}  // namespace fbrowse::browser
