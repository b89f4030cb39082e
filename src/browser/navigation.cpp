// The navigation commands. They walk the file as the byte-by-byte rules say, but look for line
// feeds a window run at a time and pass over the long lines already known to hold none
// (browser/line_walks.h), so that a key costs about one pass over the longest line it touches
// the first time, and next to nothing after that.
#include "browser/navigation.h"

#include <optional>

#include "browser/file_window.h"
#include "browser/line_walks.h"
#include "browser/wrapped_rows.h"
#include "platform/key_codes.h"

namespace fbrowse::browser {

namespace {

struct LineDownResult {
  WindowPosition position;
  bool reached_end;  // the line ran to the end of the data
};

LineDownResult LineDownFrom(Browser& b, WindowPosition p) {
  const bool line_start = KnownLineStart(b, p);
  const std::optional<std::uint8_t> first = NextByte(b, p);
  if (!first) return {p, true};  // the first byte is not examined
  const std::uint64_t after_first = FileOffsetOf(b, p);
  // The first byte belongs to the run that follows unless it is itself a line feed.
  const bool with_first = line_start && *first != platform::kCharLineFeed;
  LineEnd end = WalkToLineFeed(b, with_first ? p - 1 : p, with_first);
  if (end.line_feed) return {end.at + 1, false};
  // No line feed up to the end of the data: walking back from the end would pass only bytes
  // just seen to hold none, so the walk from just after the first byte ends in the same place.
  return {WalkBackToLineStart(b, PositionOf(b, after_first)), true};
}

std::uint8_t PageLines(const Browser& b) {
  return std::uint8_t(b.body_rows - 1);
}

}  // namespace

WindowPosition LineUp(Browser& b, WindowPosition p) {
  if (b.wrap) return RowUp(b, p);
  return PreviousLineStart(b, p);
}

WindowPosition PreviousLineStart(Browser& b, WindowPosition p) {
  if (!PrevByte(b, p)) return p;  // the byte above (normally a line feed) is not examined
  return WalkBackToLineStart(b, p);
}

WindowPosition LineDown(Browser& b, WindowPosition p) {
  if (b.wrap) return RowDown(b, p);
  return LineDownFrom(b, p).position;
}

WindowPosition PageUp(Browser& b, WindowPosition p) {
  return LinesUp(b, p, PageLines(b));
}

WindowPosition PageDown(Browser& b, WindowPosition p) {
  return LinesDown(b, p, PageLines(b));
}

WindowPosition LinesDown(Browser& b, WindowPosition p, std::uint32_t lines) {
  if (b.wrap) return RowsDown(b, p, lines);
  for (; lines > 0; --lines) {
    LineDownResult r = LineDownFrom(b, p);
    p = r.position;
    // Once a line runs to the end of the data, every further LineDown gives the same place
    // again (the start of the last line, or the end after a final line feed).
    if (r.reached_end) break;
  }
  return p;
}

WindowPosition LinesUp(Browser& b, WindowPosition p, std::uint32_t lines) {
  if (b.wrap) return RowsUp(b, p, lines);
  for (; lines > 0; --lines) p = LineUp(b, p);
  return p;
}

WindowPosition HalfPageDown(Browser& b, WindowPosition p) {
  return LinesDown(b, p, b.body_rows / 2u);
}

WindowPosition HalfPageUp(Browser& b, WindowPosition p) {
  return LinesUp(b, p, b.body_rows / 2u);
}

WindowPosition WheelDown(Browser& b, WindowPosition p) {
  return LinesDown(b, p, kWheelLines);
}

WindowPosition WheelUp(Browser& b, WindowPosition p) {
  return LinesUp(b, p, kWheelLines);
}

// The data's last line is the one that ends at the end of the data (with its line feed, when
// there is one): LineUp from the end finds its start, and the page that shows it on its last
// row starts PageLines - 1 lines above that.
WindowPosition LastScreenful(Browser& b, WindowPosition p) {
  if (PageLines(b) == 0) return p;
  if (b.wrap) return LastRowsScreenful(b, PageLines(b));
  ReadToDataEnd(b);
  return LinesUp(b, b.window.data_end, PageLines(b));
}

// Repeated PageDown stops once it gives back the same file byte it was given. From the end of
// the data that is at once; from anywhere else every LineDown either moves to a later line start
// up to the start of the last line or lands on it, and it stays there: the position after the
// data's last line feed (the end of the data when it ends with one), or the file's first byte
// when there is none. That place is found from the end of the data alone, which is read as the
// repeated PageDown would read it (ReadToDataEnd), so that a failing read ends it in the same
// place.
WindowPosition GoToEnd(Browser& b, WindowPosition p) {
  if (PageLines(b) == 0) return p;
  if (b.wrap) return LastRowStart(b);
  const bool at_end = !ReadyForward(b, p);
  const std::uint64_t from = FileOffsetOf(b, p);
  ReadToDataEnd(b);  // moves the window, not p
  // At the end already, PageDown gives p back, unless the file was cut to before it.
  if (at_end && from <= FileOffsetOf(b, b.window.data_end)) return PositionOf(b, from);
  return WalkBackToLineStart(b, b.window.data_end);
}

WindowPosition ShiftLeft(Browser& b, WindowPosition p) {
  b.horizontal_offset = 0;
  return p;
}

WindowPosition ShiftRight(Browser& b, WindowPosition p) {
  b.horizontal_offset = std::uint16_t(b.horizontal_offset + b.shift_step);
  return p;
}

WindowPosition Home(Browser& b, WindowPosition) {
  return LoadFromStart(b);
}

WindowPosition StayPut(Browser&, WindowPosition p) {
  return p;
}

}  // namespace fbrowse::browser
