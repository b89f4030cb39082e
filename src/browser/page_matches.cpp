// The page's matches: each line of the page searched for all its matches, one after the other.
#include "browser/page_matches.h"

#include <cstring>
#include <string_view>

#include "browser/regex_pattern.h"
#include "browser/shown_pattern_scan.h"
#include "platform/key_codes.h"

namespace fbrowse::browser {

void CollectPageMatches(Browser& b) {
  PatternSearch& s = b.pattern;
  s.page_match_count = 0;
  if (!s.compiled.ok()) return;
  std::uint64_t line = FileOffsetOf(b, b.top_of_page);
  if (b.terminal_text) {
    SearchShownLines(b, s.compiled, line, UINT64_MAX, ShownVisit::every_match,
                     std::uint64_t(b.body_rows - 1), [](Browser& br, const FoundLine& f) {
                       PatternSearch& ps = br.pattern;
                       ps.page_matches[ps.page_match_count++] = {f.match_start, f.match_end};
                       return ps.page_match_count < kPageMatches;
                     });
    return;
  }
  for (int row = 1; row < b.body_rows && s.page_match_count < kPageMatches; ++row) {
    WindowPosition p = PositionOf(b, line);
    if (!ReadyForward(b, p)) return;
    if (p == 0 && b.window.window_position != 0) {
      MoveWindowTo(b, b.window.window_position - kHalfWindow, p);  // the byte before, too
    }
    const void* lf = std::memchr(b.window.bytes.data() + p, platform::kCharLineFeed,
                                 std::size_t(DataLimit(b) - p));
    if (!lf && b.window.data_end == kFull && p > kHalf) {
      SlideForward(b);  // half a window of the line at least
      p -= kHalf;
      lf = std::memchr(b.window.bytes.data() + p, platform::kCharLineFeed,
                       std::size_t(DataLimit(b) - p));
    }
    const std::uint8_t* bytes = b.window.bytes.data();
    const WindowPosition limit = DataLimit(b);
    const WindowPosition end =
        lf ? WindowPosition(static_cast<const std::uint8_t*>(lf) - bytes) : limit;
    const WindowPosition context_from = p > 0 ? p - 1 : 0;
    const std::string_view text(reinterpret_cast<const char*>(bytes) + context_from,
                                std::size_t(limit - context_from));
    // With the line cut by the window's end, the last byte is the context after it.
    const WindowPosition search_end = lf || b.window.data_end != kFull ? end : end - 1;
    std::size_t from = std::size_t(p - context_from);
    MatchSpan m;
    while (s.page_match_count < kPageMatches && from <= std::size_t(search_end - context_from) &&
           FirstMatch(s.compiled.re(), text, from, std::size_t(search_end - context_from), m)) {
      if (m.end > m.start) {
        s.page_matches[s.page_match_count++] = {
            FileOffsetOf(b, context_from + WindowPosition(m.start)),
            FileOffsetOf(b, context_from + WindowPosition(m.end))};
      }
      from = m.end > m.start ? m.end : m.end + 1;  // an empty match: on after it
    }
    if (!lf) {
      // The line goes on past the window, or the data ends: find its end.
      WindowPosition q = limit;
      for (;;) {
        if (!ReadyForward(b, q)) return;
        const std::uint8_t* w = b.window.bytes.data();
        const WindowPosition l = DataLimit(b);
        const void* f = std::memchr(w + q, platform::kCharLineFeed, std::size_t(l - q));
        if (f) {
          line = FileOffsetOf(b, WindowPosition(static_cast<const std::uint8_t*>(f) - w) + 1);
          break;
        }
        q = l;
      }
    } else {
      line = FileOffsetOf(b, end + 1);
    }
  }
}

}  // namespace fbrowse::browser
