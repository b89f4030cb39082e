// Skipping the rest of a line whose visible columns are used up, shared by the page drawings of
// every view: one search for the line feed, and none at all over the bytes known to hold none.
#pragma once

#include <algorithm>
#include <cstring>

#include "browser/browser_state.h"
#include "browser/file_window.h"
#include "platform/key_codes.h"

namespace fbrowse::browser {

// The first position from `from` below `limit` whose masked byte is a line feed, or `limit`.
inline WindowPosition FindLineFeed(const Browser& b, WindowPosition from, WindowPosition limit) {
  const std::uint8_t* bytes = b.window.bytes.data();
  if (b.char_mask == 0xFF) {
    const void* lf = std::memchr(bytes + from, platform::kCharLineFeed, std::size_t(limit - from));
    return lf ? WindowPosition(static_cast<const std::uint8_t*>(lf) - bytes) : limit;
  }
  while (from < limit && (bytes[from] & b.char_mask) != platform::kCharLineFeed) ++from;
  return from;
}

// Where a skip to the line feed from p may go on reading: past the run known to hold none that
// p lies in, if any, but never past the end of the data held in the window.
inline WindowPosition SkipKnownRun(Browser& b, WindowPosition p) {
  const LineFeedFreeRun* run = RunHolding(b.known_runs, FileOffsetOf(b, p));
  if (run == nullptr) return p;
  return std::min(PositionOf(b, run->to), b.window.data_end);
}

// True while the drawing has not yet met the recorded match's first byte and it may lie ahead
// of p: the rest of a line is then walked rather than skipped, so that the column of a match
// out of view is known (the match hint tells it).
inline bool MatchAhead(const Browser& b, WindowPosition p) {
  return b.match_recorded && !b.match_seen.met && p <= b.match_start;
}

}  // namespace fbrowse::browser
