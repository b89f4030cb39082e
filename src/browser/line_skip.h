// Skipping the rest of a line whose visible columns are used up, shared by the page drawings of
// both views: one search for the line feed, and none at all over the bytes that the command of
// the same key has just read and seen to hold none.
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

// Where a skip to the line feed from p may go on reading: past the bytes that the command of
// this key has just seen to hold none, if p lies among them, but never past the end of the
// data held in the window.
inline WindowPosition SkipKnownRun(const Browser& b, const LineFeedFreeRun& known,
                                   WindowPosition p) {
  const std::uint64_t at = FileOffsetOf(b, p);
  if (at < known.from || at >= known.to) return p;
  return std::min(PositionOf(b, known.to), b.window.data_end);
}

// True while the drawing has not yet met the recorded match's first byte and it may lie ahead
// of p: the rest of a line is then walked rather than skipped, so that the column of a match
// out of view is known (the match hint tells it).
inline bool MatchAhead(const Browser& b, WindowPosition p) {
  return b.match_recorded && !b.match_seen.met && p <= b.match_start;
}

}  // namespace fbrowse::browser
