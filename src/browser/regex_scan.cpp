// The pattern search through the FileWindow, forward and backward.
#include "browser/regex_scan.h"

#include <re2/re2.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "browser/file_window.h"
#include "browser/line_walks.h"
#include "browser/regex_pattern.h"
#include "browser/shown_pattern_scan.h"
#include "platform/key_codes.h"

namespace fbrowse::browser {

namespace {

constexpr int kLineFeed = platform::kCharLineFeed;

const std::uint8_t* Bytes(const Browser& b) {
  return b.window.bytes.data();
}

// The first / last line feed in [from, to) of the window, or -1.
WindowPosition FirstLineFeed(const Browser& b, WindowPosition from, WindowPosition to) {
  if (to <= from) return -1;
  const void* lf = std::memchr(Bytes(b) + from, kLineFeed, std::size_t(to - from));
  return lf ? WindowPosition(static_cast<const std::uint8_t*>(lf) - Bytes(b)) : -1;
}
WindowPosition LastLineFeed(const Browser& b, WindowPosition from, WindowPosition to) {
  if (to <= from) return -1;
  const void* lf = memrchr(Bytes(b) + from, kLineFeed, std::size_t(to - from));
  return lf ? WindowPosition(static_cast<const std::uint8_t*>(lf) - Bytes(b)) : -1;
}

// The window's bytes [context_from, context_to) as RE2's text, and the first match that lies in
// [from, to) of it, as window positions.
bool MatchInWindow(const Browser& b, const CompiledPattern& pattern, WindowPosition context_from,
                   WindowPosition context_to, WindowPosition from, WindowPosition to,
                   WindowPosition& start, WindowPosition& end) {
  const std::string_view text(reinterpret_cast<const char*>(Bytes(b)) + context_from,
                              std::size_t(context_to - context_from));
  // No match starts in a line before the first one that holds the required text.
  const std::size_t stop = std::size_t(to - context_from);
  std::size_t begin = std::size_t(from - context_from);
  if (const std::size_t hit = pattern.FindRequired(text, begin, stop); hit != begin) {
    if (hit >= stop) return false;
    const WindowPosition lf = LastLineFeed(b, from, context_from + WindowPosition(hit));
    if (lf >= 0) begin = std::size_t(lf + 1 - context_from);
  }
  MatchSpan m;
  if (!FirstMatch(pattern.re(), text, begin, stop, m)) return false;
  start = context_from + WindowPosition(m.start);
  end = context_from + WindowPosition(m.end);
  return true;
}

}  // namespace

std::optional<FoundLine> SearchLinesForward(Browser& b, const CompiledPattern& pattern,
                                            std::uint64_t from) {
  if (b.terminal_text)
    return SearchShownLines(b, pattern, from, UINT64_MAX, ShownVisit::first_match);
  std::uint64_t at = from;          // the first byte not searched yet
  std::uint64_t line_start = from;  // the start of the line it lies in
  for (;;) {
    WindowPosition p = PositionOf(b, at);
    if (!ReadyForward(b, p)) return std::nullopt;
    if (p == 0 && b.window.window_position != 0) {
      // The byte before is the context of the first one: have it in the window.
      MoveWindowTo(b, b.window.window_position - kHalfWindow, p);
      continue;
    }
    const WindowPosition limit = DataLimit(b);
    const WindowPosition lf = LastLineFeed(b, p, limit);
    WindowPosition end;
    bool whole_lines = true;
    if (lf >= 0) {
      end = lf;  // the line feed is the context after the last line
    } else if (b.window.data_end != kFull) {
      end = limit;  // the last line, without a line feed
    } else if (p >= kHalf) {
      SlideForward(b);  // the line goes on past the window: read on
      continue;
    } else {
      end = limit - 1;  // a piece of a long line; its last byte is the context after it
      whole_lines = false;
    }
    const WindowPosition context_from = p > 0 ? p - 1 : 0;
    WindowPosition ms, me;
    if (MatchInWindow(b, pattern, context_from, limit, p, end, ms, me)) {
      const WindowPosition before = LastLineFeed(b, p, ms);
      const std::uint64_t start = before >= 0 ? FileOffsetOf(b, before + 1) : line_start;
      return FoundLine{start, FileOffsetOf(b, ms), FileOffsetOf(b, me)};
    }
    if (!whole_lines) {
      at = FileOffsetOf(b, end - WindowPosition(kPieceOverlap));
    } else if (lf >= 0) {
      at = line_start = FileOffsetOf(b, lf + 1);
    } else {
      return std::nullopt;
    }
  }
}

std::optional<FoundLine> SearchLinesBackward(Browser& b, const CompiledPattern& pattern,
                                             std::uint64_t before) {
  if (before == 0) return std::nullopt;
  std::uint64_t end = before - 1;  // the line feed that ends the line above; not searched
  for (;;) {
    WindowPosition p = PositionOf(b, end);
    bool starts_here = false;  // the window's first byte is where the data starts
    if (end > 0) {
      if (!ReadyBackward(b, p)) return std::nullopt;
      if (p <= kHalf && b.window.window_position != 0) {
        // Read the half before, so that a stretch of at least half a window is searched.
        if (SlideBackward(b)) {
          p += kHalf;
        } else {
          starts_here = true;  // it cannot be read: the data starts at the window
        }
      }
    } else {
      MoveWindowTo(b, 0, p);  // the first line is empty: its text is [0, 0)
    }
    if (b.window.window_position == 0) starts_here = true;
    if (p > DataLimit(b)) p = DataLimit(b);  // the file has been cut meanwhile

    WindowPosition from;    // the stretch searched is [from, p)
    bool from_line = true;  // `from` is a line start
    if (starts_here) {
      from = 0;
    } else if (const WindowPosition lf = FirstLineFeed(b, 0, p); lf >= 0) {
      from = lf + 1;
    } else {
      from = 1;  // a piece of a long line; byte 0 is the context before it
      from_line = false;
    }
    if (b.terminal_text) {
      // Terminal text is read as shown from a line start on: the lines of the stretch, or the
      // whole of a line longer than it.
      const std::uint64_t start =
          from_line ? FileOffsetOf(b, from) : LineStartOf(b, FileOffsetOf(b, from));
      const std::uint64_t stop = FileOffsetOf(b, p);
      if (auto found = SearchShownLines(b, pattern, start, stop, ShownVisit::last_line))
        return found;
      if (start == 0) return std::nullopt;
      end = start - 1;
      continue;
    }
    const WindowPosition context_from = from > 0 ? from - 1 : 0;
    const WindowPosition context_to = std::min(p + 1, DataLimit(b));
    // The last line of the stretch that holds a match: after each match, on from the next line.
    WindowPosition s = from, ms = 0, me = 0, found_start = -1, found_end = -1;
    while (MatchInWindow(b, pattern, context_from, context_to, s, p, ms, me)) {
      found_start = ms;
      found_end = me;
      const WindowPosition lf = FirstLineFeed(b, ms, p);
      if (lf < 0) break;
      s = lf + 1;
    }
    if (found_start >= 0) {
      FoundLine found{0, FileOffsetOf(b, found_start), FileOffsetOf(b, found_end)};
      if (const WindowPosition lf = LastLineFeed(b, from, found_start); lf >= 0) {
        found.line_start = FileOffsetOf(b, lf + 1);
      } else if (from_line) {
        found.line_start = FileOffsetOf(b, from);
      } else {
        // A line longer than the stretch: its start lies further back, and its leftmost match
        // may too. The forward search from its start finds that match (it can only miss one
        // that a piece border cuts, as this one is not; then this one stands).
        found.line_start = LineStartOf(b, FileOffsetOf(b, from));
        auto leftmost = SearchLinesForward(b, pattern, found.line_start);
        if (leftmost && leftmost->line_start == found.line_start) return leftmost;
      }
      return found;
    }
    if (!from_line) {
      end = FileOffsetOf(b, from + WindowPosition(kPieceOverlap));
    } else if (from > 0) {
      end = FileOffsetOf(b, from - 1);
    } else {
      return std::nullopt;
    }
  }
}

std::uint64_t LineStartOf(Browser& b, std::uint64_t at) {
  return FileOffsetOf(b, WalkBackToLineStart(b, PositionOf(b, at)));
}

}  // namespace fbrowse::browser
