// The text screen's grid: 80 columns by 25 rows of cells, each a character byte followed by an
// attribute byte, row after row in video memory. Every size and row width of the screen comes
// from here.
#pragma once

#include <cstdint>

namespace fbrowse::platform {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;
inline constexpr int kLastRow = kScreenRows - 1;  // the info line's row, where the program ends
inline constexpr std::uint16_t kCellBytes = 2;    // character, attribute
inline constexpr std::uint16_t kRowBytes = kScreenColumns * kCellBytes;
inline constexpr std::uint16_t kGridBytes = kRowBytes * kScreenRows;

// The display is the terminal's size at start-up, within these bounds: a smaller terminal is
// refused, a larger one shows the display in its top-left kMaxScreenColumns x kMaxScreenRows.
// The screen runtime places its grid on the display.
inline constexpr int kMinScreenColumns = 40;
inline constexpr int kMinScreenRows = 10;
inline constexpr int kMaxScreenColumns = 400;
inline constexpr int kMaxScreenRows = 255;

}  // namespace fbrowse::platform
