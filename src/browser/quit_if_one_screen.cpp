// The one-screen check and show.
#include "browser/quit_if_one_screen.h"

#include <algorithm>

#include "browser/file_window.h"
#include "browser/page_renderer.h"
#include "browser/run_browser.h"
#include "browser/screen_calls.h"
#include "platform/key_codes.h"

namespace fbrowse::browser {
namespace {

constexpr std::uint8_t kBlank = 0x20;

// The lines of the data when the last drawing, from the first byte, reached the end of the
// data and the data lies in the window; 0 with `fits` false otherwise.
struct Lines {
  bool fits = false;
  std::size_t count = 0;
};

Lines LinesOnThePage(const Browser& b) {
  const FileWindow& w = b.window;
  if (w.window_position != 0 || w.data_end == kFull || b.page_end < w.data_end) return {};
  const auto begin = w.bytes.begin();
  const auto end = begin + w.data_end;
  const auto line_feed = [&b](std::uint8_t c) {
    return std::uint8_t(c & b.char_mask) == platform::kCharLineFeed;
  };
  std::size_t count = std::size_t(std::count_if(begin, end, line_feed));
  if (w.data_end > 0 && !line_feed(*(end - 1))) ++count;  // the last line, without its line feed
  return {true, count};
}

// True when body rows 1 to `rows` hold only blanks in the page's attribute, nothing recorded
// beside them.
bool RowsBlank(Browser& b, std::size_t rows) {
  const std::span<std::uint8_t> video = b.bios.VideoMemory();
  const std::size_t row_bytes = std::size_t(b.screen_columns) * 2;
  const platform::VideoState& v = b.bios.video();
  for (std::size_t at = b.page_offset + row_bytes; at < b.page_offset + (rows + 1) * row_bytes;
       at += 2) {
    if (video[at] != kBlank || video[at + 1] != b.text_attribute ||
        v.characters.Current(at / 2, v.video_memory))
      return false;
  }
  return true;
}

}  // namespace

bool ShowIfOneScreen(Browser& b) {
  Lines lines;
  for (;;) {
    // Each look is a command of its own, so that the data that has come since is read.
    BeginCommand(b);
    SettleViewOfStream(b);
    PaintPage(b);
    lines = LinesOnThePage(b);
    if (!lines.fits) break;
    const platform::StreamFacts facts = b.dos.StreamState(b.file_handle);
    if (!facts.stream || facts.ended) break;
    const std::uint64_t held = b.dos.FileSize(b.file_handle);
    if (held <= std::uint64_t(b.window.data_end)) b.dos.WaitForMoreData(b.file_handle, held);
  }
  if (lines.fits) {
    // Nothing of a line may lie beyond the right edge: the columns there must all be blank.
    b.horizontal_offset = b.screen_columns;
    PaintPage(b);
    b.horizontal_offset = 0;
    lines.fits = RowsBlank(b, std::min<std::size_t>(lines.count, b.body_rows));
    PaintPage(b);
  }
  if (!lines.fits) {
    ShowBar(b, b.screens.key_help_line);  // over the end-of-file message of an empty start
    return false;
  }
  b.bios.PrintRows(1, int(lines.count), b.text_attribute);
  return true;
}

}  // namespace fbrowse::browser
