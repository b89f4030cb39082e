// The list fields' runtime values (one set for all list fields). They live in the ScreenState,
// so a popup shown between SaveScreenState and RestoreScreenState leaves them as they were.
#pragma once

#include <cstdint>

namespace fbrowse::screen {

struct ListScreenState {
  std::uint16_t row_offset = 0;   // bar row minus the list's top row, carried between runs
  std::uint16_t item_number = 0;  // number of the chosen record, from 1; 0 for an empty list
  std::uint16_t end_cell = 0;     // CellOffset of the list's last item while it is on the page
};

}  // namespace fbrowse::screen
