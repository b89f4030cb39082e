// Every match of the pattern on the page, for the page drawing to highlight: found once the page's
// top line is known, line by line over the lines the page shows, and asked for by the drawing a
// byte at a time in file order (a cursor, so the asking costs nothing per byte).
//
// In a line longer than half the window only the matches in its first half window (at least
// 16 KB) are found, as that is as far as a page usually shows it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "browser/browser_state.h"
#include "browser/file_window.h"

namespace fbrowse::browser {

// Finds the matches of the recorded pattern on the body_rows - 1 lines from top_of_page.
void CollectPageMatches(Browser& b);

// The drawing's place in the page's matches.
struct PageMatchCursor {
  std::size_t next = 0;
};

// Whether any byte of [first, last] (a character's bytes; asked in file order) is drawn
// highlighted: in the recorded match, or in a match of the page.
inline bool Highlighted(const Browser& b, WindowPosition first, WindowPosition last,
                        PageMatchCursor& cursor) {
  if (!b.match_recorded) return false;
  if (last >= b.match_start && first <= b.match_end) return true;
  const PatternSearch& s = b.pattern;
  if (s.page_match_count == 0) return false;
  const std::uint64_t from = FileOffsetOf(b, first);
  while (cursor.next < s.page_match_count && s.page_matches[cursor.next].end <= from) ++cursor.next;
  return cursor.next < s.page_match_count &&
         s.page_matches[cursor.next].start <= FileOffsetOf(b, last);
}

}  // namespace fbrowse::browser
