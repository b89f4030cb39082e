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

}  // namespace fbrowse::platform
