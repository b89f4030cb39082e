// The match hint, formatted into a fixed buffer over the not-found message's cells.
#include "browser/match_hint.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string_view>

#include "browser/screen_calls.h"

namespace fbrowse::browser {

namespace {

// The hint's wordings, longest first; the first one whose text fits is taken, so a column of
// many digits still shows whole.
constexpr std::array<std::string_view, 3> kRightWords = {"match at col ", "match col ", "col "};
constexpr std::string_view kRightArrow = " ->";
constexpr std::string_view kLeft = "<- match at col ";

}  // namespace

std::span<char> FormatMatchHint(std::uint64_t column, bool right, std::span<char> out) {
  std::fill(out.begin(), out.end(), ' ');
  std::array<char, 24> digits{};
  const auto end = std::to_chars(digits.begin(), digits.end(), column).ptr;
  const std::string_view number(digits.data(), std::size_t(end - digits.begin()));
  std::array<char, 64> text{};
  std::size_t n = 0;
  auto add = [&](std::string_view s) {
    std::memcpy(text.data() + n, s.data(), s.size());
    n += s.size();
  };
  if (right) {
    std::string_view words = kRightWords.back();
    for (std::string_view w : kRightWords) {
      if (w.size() + number.size() + kRightArrow.size() <= out.size()) {
        words = w;
        break;
      }
    }
    add(words);
    add(number);
    add(kRightArrow);
  } else {
    add(kLeft);  // left of the view lies within the 16-bit offset: five digits at most
    add(number);
  }
  std::copy_n(text.begin(), std::min(n, out.size()), out.begin());
  return out;
}

void ShowMatchHint(Browser& b) {
  const MatchSeen& seen = b.match_seen;
  if (!b.match_recorded || !seen.met || seen.drawn) return;
  ShowBar(b, b.screens.not_found_message);
  b.match_hint_shown = true;
  std::array<char, kMatchHintWidth> hint;
  FormatMatchHint(seen.column, seen.column >= b.horizontal_offset, hint);
  // The message place is the start of the last row, below the body.
  std::span<std::uint8_t> video = b.bios.VideoMemory();
  const std::size_t row = std::size_t(b.body_rows) + 1;
  const std::size_t at = b.page_offset + (row * b.screen_columns + kMatchHintColumn) * 2;
  for (std::size_t i = 0; i < hint.size() && at + i * 2 < video.size(); ++i)
    video[at + i * 2] = std::uint8_t(hint[i]);
}

void DropMatchHint(Browser& b) {
  if (!b.match_hint_shown) return;
  ShowBar(b, b.screens.message_clear_bar);
  b.match_hint_shown = false;
}

}  // namespace fbrowse::browser
