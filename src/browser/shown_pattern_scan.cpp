// The pattern search over shown terminal text.
#include "browser/shown_pattern_scan.h"

#include <algorithm>
#include <string_view>

#include "browser/file_window.h"
#include "browser/shown_text_reader.h"
#include "platform/key_codes.h"

namespace fbrowse::browser {

namespace {

constexpr std::uint8_t kLineFeed = platform::kCharLineFeed;

// The buffer's bytes before k show file bytes before `to`.
std::size_t BytesBefore(const ShownTextBuffer& text, std::uint64_t to) {
  std::size_t n = text.size;
  while (n > 0 && text.FirstOffset(n - 1) >= to) --n;
  return n;
}

FoundLine FoundAt(const ShownTextBuffer& text, std::uint64_t line_start, std::size_t start,
                  std::size_t end) {
  const std::uint64_t first =
      start < text.size ? text.FirstOffset(start) : text.LastOffset(start - 1) + 1;
  const std::uint64_t last = end > start ? text.LastOffset(end - 1) + 1 : first;
  return {line_start, first, last};
}

}  // namespace

std::optional<FoundLine> SearchShownLines(Browser& b, const CompiledPattern& pattern,
                                          std::uint64_t from, std::uint64_t to, ShownVisit visit,
                                          std::uint64_t lines,
                                          bool (*each)(Browser&, const FoundLine&)) {
  ShownTextBuffer& text = b.shown_text;
  text.size = text.run_count = 0;
  WindowPosition p = PositionOf(b, from);
  std::uint64_t line_start = from;
  bool at_line_start = true;  // byte 0 of the buffer begins a line; else it is context
  std::optional<FoundLine> found;
  for (;;) {
    const bool more = ReadShownText(b, p, from, text) && FileOffsetOf(b, p) < to;
    const std::size_t size = BytesBefore(text, to);
    const bool ends = !more || size < text.size;  // nothing after these bytes is searched
    const std::string_view all(reinterpret_cast<const char*>(text.bytes.data()), text.size);
    const auto lf_at = all.substr(0, size).rfind(char(kLineFeed));
    const bool have_lf = lf_at != std::string_view::npos;
    std::size_t end;  // the stretch searched is [begin, end)
    if (have_lf) {
      end = lf_at;
    } else if (ends) {
      end = size;
    } else {
      end = size - 1;  // a piece of a long line; its last byte is the context after it
    }
    const std::string_view context = all.substr(0, std::min(text.size, end + 1));
    std::size_t begin = at_line_start ? 0 : 1;
    MatchSpan m;
    while (begin <= end && FirstMatch(pattern.re(), context, begin, end, m)) {
      const auto before = all.substr(0, m.start).rfind(char(kLineFeed));
      const std::uint64_t start =
          before != std::string_view::npos ? text.FirstOffset(before) + 1 : line_start;
      const FoundLine here = FoundAt(text, start, m.start, m.end);
      if (visit == ShownVisit::first_match) return here;
      if (visit == ShownVisit::every_match) {
        if (m.end > m.start && !each(b, here)) return std::nullopt;
        begin = m.end > m.start ? m.end : m.end + 1;
        continue;
      }
      found = here;  // the first match of its line: on from the next line
      const auto next = all.substr(0, end).find(char(kLineFeed), m.start);
      if (next == std::string_view::npos) break;
      begin = next + 1;
    }
    if (visit == ShownVisit::every_match && lines > 0) {
      // Lines of the page passed in this stretch.
      const std::uint64_t passed =
          std::uint64_t(
              std::count(all.begin(), all.begin() + std::ptrdiff_t(end), char(kLineFeed))) +
          (have_lf ? 1 : 0);
      if (passed >= lines) return std::nullopt;
      lines -= passed;
    }
    if (have_lf) {
      line_start = text.FirstOffset(lf_at) + 1;
      text.KeepLast(text.size - (lf_at + 1));
      at_line_start = true;
      if (ends && text.size == 0) return found;
      if (ends && BytesBefore(text, to) == 0) return found;
    } else if (ends) {
      return found;
    } else {
      text.KeepLast(std::min(text.size, kShownOverlap + 1));
      at_line_start = false;
    }
  }
}

}  // namespace fbrowse::browser
