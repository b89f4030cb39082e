// Rendering video memory as text for screen comparisons.
#include "screen_text.h"

#include <cstdio>

namespace fbrowse::testing {
namespace {

// A zero byte and a real full stop both come out as a dot, and whatever lies outside 20h to 7Eh as
// a question mark, so expected texts cannot tell these apart.
char Shown(std::uint8_t c) {
  if (c == 0) return '.';
  return c >= 0x20 && c <= 0x7E ? char(c) : '?';
}

std::string Render(std::span<const std::uint8_t> video, Region region, bool attributes) {
  std::string out;
  for (int r = region.row; r < region.row + region.rows; ++r) {
    // Starting each row at -1, which no attribute equals, makes every row open with its own
    // marker.
    int last = -1;
    for (int c = region.column; c < region.column + region.columns; ++c) {
      const std::size_t at = std::size_t(r) * 160 + std::size_t(c) * 2;
      // Cells beyond the memory read as 0. Columns past 79 are not clipped and show the next row's
      // cells.
      const std::uint8_t ch = at + 1 < video.size() ? video[at] : 0;
      const std::uint8_t attr = at + 1 < video.size() ? video[at + 1] : 0;
      if (attributes && attr != last) {
        char marker[8];
        std::snprintf(marker, sizeof marker, "{%02X}", attr);
        out += marker;
        last = attr;
      }
      out += Shown(ch);
    }
    out += '\n';
  }
  return out;
}

}  // namespace

std::string ScreenText(std::span<const std::uint8_t> video, Region region) {
  return Render(video, region, false);
}

std::string ScreenTextWithAttributes(std::span<const std::uint8_t> video, Region region) {
  return Render(video, region, true);
}

}  // namespace fbrowse::testing
