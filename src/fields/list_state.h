// The list field's values that belong to the ScreenState (they survive a popup).
#pragma once

#include <cstdint>

namespace fbrowse::fields {

struct ListScreenState {
  std::uint16_t row_offset = 0;   // bar row minus the list's top row, carried between runs
  std::uint16_t item_number = 0;  // number of the chosen record
};

}  // namespace fbrowse::fields
