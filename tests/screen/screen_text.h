// Test helper: a region of the runtime's 80 x 25 screen in video memory as text, one line per
// row, so that tests can compare screens as they look. Characters 20h to 7Eh show as they are,
// 00h as '.', every other byte as '?'. With attributes, a marker such as "{1B}" stands before
// the first cell of each line and before every cell whose attribute differs from the cell
// before it on the line.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace fbrowse::testing {

struct Region {
  int column = 0;
  int row = 0;
  int columns = 80;
  int rows = 25;
};

// The region's rows as lines ended by '\n'.
std::string ScreenText(std::span<const std::uint8_t> video, Region region = {});
std::string ScreenTextWithAttributes(std::span<const std::uint8_t> video, Region region = {});

}  // namespace fbrowse::testing
