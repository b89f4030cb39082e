// The hint for a match out of view. A search puts the match's line at the top but leaves the
// sideways offset alone, so a match may lie left or right of the visible columns; then the
// message place of the last row says where it is and which way ("match at col 490 ->"), in the
// not-found message's colours, until the next command that moves the page.
#pragma once

#include <cstdint>
#include <span>

#include "browser/browser_state.h"

namespace fbrowse::browser {

// The cells of the message place that the hint writes, from its second cell on.
inline constexpr std::size_t kMatchHintColumn = 1;
inline constexpr std::size_t kMatchHintWidth = 21;

// Fills `out` with the hint for a match whose first byte is at `column`, right or left of the
// view, padded with blanks; returns `out`.
std::span<char> FormatMatchHint(std::uint64_t column, bool right, std::span<char> out);

// After a repaint: shows the hint when the recorded match was met and none of its cells drawn.
void ShowMatchHint(Browser& b);

// Before a command that moves the page: gives the message place back to the message-clear bar
// that the hint covered.
void DropMatchHint(Browser& b);

}  // namespace fbrowse::browser
