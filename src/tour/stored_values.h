// The lines the log window shows when the form is left: a heading with the form's number, then
// what each field that stores a value holds in its buffer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tour/tour_data.h"

namespace fbrowse::tour {

// `item_number` is the number of the name chosen in the list (from 1; 0 when none was).
std::vector<std::string> StoredValueLines(const TourData& data, std::uint16_t item_number,
                                          unsigned form_number);

}  // namespace fbrowse::tour
