// The rules that edit a field's shown text after it is painted: digit groups, right
// alignment, zero fill.
#pragma once

#include <cstdint>

#include "screen/runtime.h"

namespace fbrowse::fields {

// `first_cell` is the CellOffset of the field's first cell.
void ApplyDisplayRules(screen::Runtime& rt, std::uint16_t field, std::uint16_t first_cell);

}  // namespace fbrowse::fields
