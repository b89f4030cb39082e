// The search commands. The scan gives exactly the result of reading the file byte by byte
// through NextByte (first-character scan, candidates compared to their end and restarted one
// byte after their first byte, the line start taken at every line feed), but it works on the
// FileWindow's bytes a window at a time: between two slides it finds the first whole occurrence
// with FindPattern and the last line feed with one memrchr, and it slides exactly where the
// byte-by-byte reader would, so the window, the match and the line start end up the same.
#include "browser/search.h"

#include <algorithm>
#include <span>

#include "browser/file_window.h"
#include "browser/navigation.h"
#include "browser/screen_calls.h"
#include "browser/search_scan.h"
#include "browser/shown_text_scan.h"
#include "platform/code_page.h"

namespace fbrowse::browser {

namespace {

struct ScanResult {
  bool found;
  WindowPosition position;  // the match's first byte, or the end of the data
};

// Scans forward from `pos` for `pattern`, keeping search_line_start at the start of the line the
// scan stands in. On a find, the match is the `length` bytes from the returned position.
ScanResult Scan(Browser& b, WindowPosition pos, const SearchPattern& pattern) {
  const std::span<const std::uint8_t> bytes(b.window.bytes);
  for (;;) {
    // Slides or reloads only when pos lies at or beyond the window's end, as NextByte does.
    if (!ReadyForward(b, pos)) return {false, pos};
    const WindowPosition limit = DataLimit(b);
    const auto from = std::size_t(pos);
    const auto to = std::size_t(limit);
    if (auto q = FindPattern(bytes, from, to, pattern)) {
      // The reader has passed every byte up to the match's first one (that byte included: it
      // took the line start there too, were it a line feed).
      if (auto start = AfterLastLineFeed(bytes, from, *q + 1)) b.search_line_start = *start;
      return {true, WindowPosition(*q)};
    }
    if (auto start = AfterLastLineFeed(bytes, from, to)) b.search_line_start = *start;
    if (b.window.data_end != kFull) return {false, b.window.data_end};
    // The window is full and no whole occurrence starts in it. The places less than the
    // text's length before its end are still untried, as an occurrence there runs on past the
    // end; the byte-by-byte reader slides the window here, comparing such a candidate or
    // walking on.
    const std::size_t untried = pattern.length == 0 ? 0 : pattern.length - 1;
    pos = WindowPosition(to - std::min(to - from, untried));
    SlideForward(b);
    pos -= kHalf;
  }
}

// The search text as the bytes the view's text holds it in. Typed beyond ASCII, a character is
// its code page 437 byte: a text decoded as UTF-8 holds it as UTF-8, one in a single-byte set
// as that set's byte (a character the set lacks can match nothing), UTF-16 and UTF-32 as their
// units.
std::span<const std::uint8_t> SearchTextInView(const Browser& b,
                                               std::span<std::uint8_t, kSearchPatternBytes> out) {
  const std::span<const std::uint8_t> text(b.data.search_text.text);
  switch (b.view) {
    case TextView::code_page_437:
      return text;
    case TextView::utf8:
      return SearchTextInUtf8(text, out);
    default:
      break;
  }
  std::size_t used = 0;
  for (std::size_t i = 0; i < text.size() && text[i] != 0; ++i) {
    const char32_t c = text[i] < 0x80 ? char32_t(text[i]) : platform::kCodePage437[text[i]];
    if (b.view == TextView::charset) {
      const auto byte = CharsetByteFor(b.charset, c);
      if (!byte) return {};
      out[used++] = *byte;
      continue;
    }
    const bool big = b.view == TextView::utf16be || b.view == TextView::utf32be;
    const int unit = b.view == TextView::utf16le || b.view == TextView::utf16be ? 2 : 4;
    for (int k = 0; k < unit; ++k)
      out[used + std::size_t(k)] = std::uint8_t(c >> (8 * (big ? unit - 1 - k : k)));
    used += std::size_t(unit);
  }
  return out.first(used);
}

}  // namespace

void UpperCaseText(std::span<std::uint8_t> text) {
  for (std::uint8_t& c : text) {
    if (c == 0) return;
    if (c >= 0x61 && c <= 0x7A) c = std::uint8_t(c & 0xDF);
  }
}

WindowPosition Find(Browser& b, WindowPosition p) {
  ForgetMatch(b);
  b.search_failed = false;  // also when the prompt is cancelled: nothing is searched
  // The field is edited in place and Esc keeps what was typed; a cancelled entry must not
  // become the text that N searches for, so the last search text comes back.
  const auto last_text = b.data.search_text;
  if (ShowAskedFor(b, b.screens.search_prompt) == screen::Result::cancel) {
    b.data.search_text = last_text;
    return p;
  }
  UpperCaseText(b.data.search_text.text);
  return FindNext(b, p);
}

WindowPosition FindNext(Browser& b, WindowPosition p) {
  b.search_failed = false;
  ShowBar(b, b.screens.searching_message);

  WindowPosition pos;
  if (b.match_recorded) {
    pos = b.match_start + 1;  // search_line_start stays: that byte lies in the same line
  } else {
    pos = p;
    for (int i = 0; i < b.body_rows; ++i) pos = PreviousLineStart(b, pos);
    b.search_line_start = pos;
  }

  std::array<std::uint8_t, kSearchPatternBytes> in_view;
  const SearchPattern pattern = MakeSearchPattern(SearchTextInView(b, in_view), !ReadsUnits(b.view));
  // Terminal text is searched as it is shown: from the last match's first character (which
  // the scan leaves out), or from the line start.
  ScanResult result;
  if (b.terminal_text) {
    const ShownScan shown = ScanShownText(b, b.match_recorded ? pos - 1 : pos, pos, pattern);
    result = {shown.found, shown.position};
  } else {
    result = Scan(b, pos, pattern);
  }

  ShowBar(b, b.screens.key_help_line);
  if (result.found) {
    if (!b.terminal_text) {
      b.match_start = result.position;
      b.match_end = result.position + WindowPosition(pattern.length) - 1;
    }
    b.match_recorded = true;
    ShowBar(b, b.screens.message_clear_bar);
    return b.search_line_start;
  }
  ShowBar(b, b.screens.not_found_message);
  ForgetMatch(b);
  b.search_failed = true;
  return result.position;
}

}  // namespace fbrowse::browser
