// PaintPage. Bytes are taken from the window a run at a time; once a row's visible columns are
// used up, the rest of its line is skipped with one search for the line feed, and at once over
// the bytes that the command of the same key has just read and seen to hold none.
#include "browser/page_renderer.h"

#include <algorithm>
#include <utility>

#include "browser/file_window.h"
#include "browser/line_skip.h"
#include "browser/page_matches.h"
#include "browser/screen_calls.h"
#include "browser/utf8_page.h"
#include "platform/key_codes.h"

namespace fbrowse::browser {

namespace {

constexpr std::uint8_t kBlank = 0x20;

// Counts the columns of the bytes from `from` below `limit` as the drawing would, without
// drawing them; stops at a line feed. Returns where it stopped.
WindowPosition CountColumns(const Browser& b, WindowPosition from, WindowPosition limit,
                            std::uint64_t& column) {
  const std::uint8_t* bytes = b.window.bytes.data();
  for (; from < limit; ++from) {
    const std::uint8_t c = bytes[from] & b.char_mask;
    if (c == platform::kCharLineFeed) break;
    if (c == platform::kCharCarriageReturn) continue;
    column += c == platform::kCharTab ? 8 - column % 8 : 1;
  }
  return from;
}

}  // namespace

void PaintPage(Browser& b) {
  const LineFeedFreeRun known = std::exchange(b.line_feed_free, {});
  b.match_seen = {};
  WindowPosition p = b.top_of_page;
  // Also true when the data ends exactly at the end of a full window: the check reads on
  // (sliding if need be) as the drawing below would.
  if (!ReadyForward(b, p)) ShowBar(b, b.screens.end_of_file_message);

  std::span<std::uint8_t> video = b.bios.VideoMemory();
  const std::size_t row_bytes = std::size_t(b.screen_columns) * 2;
  auto row_start = [&](std::size_t row) { return b.page_offset + row * row_bytes; };
  // Rows that would not fit in video memory are neither cleared nor drawn.
  std::size_t rows = b.body_rows;
  while (rows > 0 && row_start(rows + 1) > video.size()) --rows;
  for (std::size_t at = row_start(1); at < row_start(rows + 1); at += 2) {
    video[at] = kBlank;
    video[at + 1] = b.text_attribute;
  }
  if (b.view == TextView::utf8) {
    b.page_end = PaintUtf8Lines(b, known, p, rows);
    return;
  }

  // Columns are counted without wrapping, so a line of any length stays in its row.
  const std::uint64_t hidden = b.horizontal_offset;
  const std::uint64_t right_limit = b.screen_columns + hidden;
  std::size_t row = 1;
  std::uint64_t column = 0;
  std::size_t cell = row_start(1);
  bool drawing = row <= rows;
  PageMatchCursor highlight;

  while (ReadyForward(b, p)) {
    const WindowPosition limit = DataLimit(b);
    const std::uint8_t* bytes = b.window.bytes.data();
    while (p < limit) {
      if (column >= right_limit) {  // nothing more of this line is visible
        if (MatchAhead(b, p)) {
          // The match may lie further along this line, out of view: its column is still
          // wanted, so the hidden columns up to it are counted rather than skipped.
          p = CountColumns(b, p, std::min(b.match_start, limit), column);
          if (p == limit) break;
          // At the match's first byte, or at a line feed before it: both are taken below.
        } else {
          p = SkipKnownRun(b, known, p);
          if (p >= limit) break;
          p = FindLineFeed(b, p, limit);
          if (p == limit) break;
        }
      }
      const WindowPosition at = p++;
      const std::uint8_t c = bytes[at] & b.char_mask;
      if (c == platform::kCharCarriageReturn) continue;
      if (c == platform::kCharLineFeed) {
        ++row;
        if (row >= b.body_rows) {
          b.page_end = p;
          return;
        }
        column = 0;
        cell = row_start(row);
        drawing = row <= rows;
        continue;
      }
      const bool in_match = Highlighted(b, at, at, highlight);
      if (in_match && at == b.match_start) b.match_seen = {true, false, column};
      const std::uint8_t attribute = in_match ? kHighlightAttribute : b.text_attribute;
      std::uint64_t count = 1;
      std::uint8_t glyph = c;
      if (c == platform::kCharTab) {
        count = 8 - column % 8;
        glyph = kBlank;
      }
      for (; count > 0; --count, ++column) {
        if (column >= hidden && column < right_limit && drawing) {
          video[cell] = glyph;
          video[cell + 1] = attribute;
          cell += 2;
          if (in_match) b.match_seen.drawn = true;
        }
      }
    }
  }
  b.page_end = p;
}

}  // namespace fbrowse::browser
