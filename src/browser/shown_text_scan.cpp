// The search over shown terminal text. Most of a coloured text is far from any place where a
// match may lie: the scan finds those places (leads) in the file bytes, a window at a time, and
// reads the shown text from the last escape or line feed before each one until every match that
// starts at or before it has been compared in full. Reading goes on from where it stands when the
// next lead's starting place lies before that or a little after; otherwise what is left of the
// text read is no match's start and the reading starts afresh there. The reading grows its steps while the leads
// come close together (overstruck text has one at every backspace), so dense text is read in
// long runs, as the full reading does.
#include "browser/shown_text_scan.h"

#include <algorithm>

#include "browser/file_window.h"
#include "browser/shown_match_leads.h"
#include "browser/shown_text_reader.h"

namespace fbrowse::browser {

namespace {

// How far the reading for a lead goes past it at first, and at most once the leads are close.
constexpr std::uint64_t kFirstStep = 64;
constexpr std::uint64_t kLongestStep = ShownTextBuffer::kSize;
// A reading goes on, rather than starting afresh, up to a place this far past where it stands:
// starting afresh costs about what reading that far does.
constexpr std::uint64_t kLeastSkip = 256;

std::size_t Untried(const SearchPattern& pattern) {
  return pattern.length == 0 ? 0 : pattern.length - 1;
}

// Line starts after the line feeds of the shown text's bytes before `to`, as file offsets.
void NoteShownLineStart(const ShownTextBuffer& text, std::size_t to, std::uint64_t& line_start) {
  if (auto after = AfterLastLineFeed(text.Text(), 0, to))
    line_start = std::max(line_start, text.FirstOffset(*after - 1) + 1);
}

ShownScan Found(Browser& b, const ShownTextBuffer& text, std::size_t q,
                const SearchPattern& pattern, std::uint64_t line_start) {
  NoteShownLineStart(text, q + 1, line_start);
  b.search_line_start = PositionOf(b, line_start);
  b.match_start = PositionOf(b, text.FirstOffset(q));
  b.match_end = PositionOf(b, text.LastOffset(q + pattern.length - 1));
  return {true, b.match_start};
}

}  // namespace

ShownScan ScanAllShownText(Browser& b, WindowPosition start, WindowPosition pos,
                           const SearchPattern& pattern) {
  ShownTextBuffer& text = b.shown_text;
  text.size = text.run_count = 0;
  const std::uint64_t from = FileOffsetOf(b, pos);
  std::uint64_t line_start = FileOffsetOf(b, b.search_line_start);
  std::size_t searched = 0;  // the buffer's bytes before this are no match's first byte
  WindowPosition p = start;
  for (;;) {
    const bool more = ReadShownText(b, p, from, text);
    if (auto q = FindPattern(text.Text(), searched, text.size, pattern))
      return Found(b, text, *q, pattern, line_start);
    NoteShownLineStart(text, text.size, line_start);
    if (!more) {
      b.search_line_start = PositionOf(b, line_start);
      return {false, p};
    }
    // The places less than the text's length before the buffer's end are still untried.
    text.KeepLast(Untried(pattern));
    searched = 0;
  }
}

ShownScan ScanShownText(Browser& b, WindowPosition start, WindowPosition pos,
                        const SearchPattern& pattern) {
  if (b.char_mask != 0xFF || !LeadsFindMatches(pattern))
    return ScanAllShownText(b, start, pos, pattern);
  const MatchLeads leads = MakeMatchLeads(pattern);
  const std::size_t untried = Untried(pattern);
  ShownTextBuffer& text = b.shown_text;
  text.size = text.run_count = 0;
  std::size_t searched = 0;  // as in ScanAllShownText
  const std::uint64_t from = FileOffsetOf(b, pos);
  std::uint64_t line_start = FileOffsetOf(b, b.search_line_start);
  // File offsets: the leads are looked for from `scanned` on, and every match that starts before
  // it has been compared in full (or cannot be); `reading_start` is the last place where reading
  // can start that the scan has passed; the text read so far (if `reading`) ends at `read_to`.
  std::uint64_t scanned = FileOffsetOf(b, start);
  std::uint64_t reading_start = scanned;
  std::uint64_t read_to = scanned;
  bool reading = false;
  std::uint64_t step = kFirstStep;
  for (;;) {
    WindowPosition p = PositionOf(b, scanned);
    if (!ReadyForward(b, p)) {
      b.search_line_start = PositionOf(b, line_start);
      return {false, p};
    }
    const WindowPosition limit = DataLimit(b);
    const std::span<const std::uint8_t> bytes(b.window.bytes);
    const std::optional<std::size_t> lead = NextLead(bytes, std::size_t(p), std::size_t(limit), leads);
    const std::size_t to = lead ? *lead : std::size_t(limit);
    if (auto after = AfterLastLineFeed(bytes, std::size_t(p), to))
      line_start = std::max(line_start, FileOffsetOf(b, WindowPosition(*after)));
    if (auto at = LastReadingStart(bytes, std::size_t(p), to))
      reading_start = std::max(reading_start, FileOffsetOf(b, WindowPosition(*at)));
    if (!lead) {
      if (b.window.data_end != kFull) {
        b.search_line_start = PositionOf(b, line_start);
        return {false, limit};
      }
      // The places less than the text's length before the window's end are untried as
      // occurrences: they are looked at again after the slide.
      scanned = FileOffsetOf(b, limit - WindowPosition(std::min(std::size_t(limit - p), untried)));
      SlideForward(b);
      continue;
    }
    const std::uint64_t lead_at = FileOffsetOf(b, WindowPosition(*lead));
    if (!reading || reading_start > read_to + kLeastSkip) {
      text.size = text.run_count = 0;
      searched = 0;
      read_to = reading_start;
      reading = true;
      step = kFirstStep;
    } else {
      step = std::min(2 * step, kLongestStep);
    }
    // Reads on until every match that starts at or before the lead has been compared.
    std::uint64_t stop = std::max(read_to, lead_at + pattern.length) + step;
    WindowPosition r = PositionOf(b, read_to);
    for (;;) {
      const bool more = ReadShownText(b, r, from, text, stop);
      if (auto q = FindPattern(text.Text(), searched, text.size, pattern))
        return Found(b, text, *q, pattern, line_start);
      NoteShownLineStart(text, text.size, line_start);
      if (!more) {
        b.search_line_start = PositionOf(b, line_start);
        return {false, r};
      }
      read_to = FileOffsetOf(b, r);
      const std::size_t next = text.size > untried ? text.size - untried : 0;
      const std::uint64_t tried_to = next < text.size ? text.FirstOffset(next) : read_to;
      if (text.Full()) {
        text.KeepLast(untried);
        searched = 0;
      } else {
        searched = next;
      }
      if (tried_to > lead_at) {
        scanned = tried_to;
        break;
      }
      stop = read_to + step;
    }
  }
}

}  // namespace fbrowse::browser
