// PaintPage: the page body (rows 1 to body_rows) drawn from top_of_page straight into video
// memory in the view of the file, with the search match highlighted; leaves page_end. Forgets
// every cell decoration recorded before.
#pragma once

#include <cstdint>

#include "browser/browser_state.h"

namespace fbrowse::browser {

inline constexpr std::uint8_t kStandInByte = 0xFE;        // its glyph is a small square
inline constexpr char32_t kStandInCharacter = U'\uFFFD';  // the replacement character

void PaintPage(Browser& b);

}  // namespace fbrowse::browser
