// The rules that edit a field's shown text after the painter has written it: digit groups
// (rule 11), right alignment (rule 12) and zero fill (rule 13). They change only the
// characters of the field's cells on the screen; attributes and the FieldBuffer stay as they
// are.
#pragma once

#include <cstdint>

#include "screen/runtime.h"

namespace fbrowse::fields {

// Applies every rule 11, 12 and 13 of the field's RuleList in list order. `field` is the record
// offset of the FieldDescriptor; `first_cell` is the CellOffset of the field's first cell.
// Digit groups are left out when the digits and their separators do not fit into the field:
// the number then shows ungrouped rather than cut.
void ApplyDisplayRules(screen::Runtime& rt, std::uint16_t field, std::uint16_t first_cell);

}  // namespace fbrowse::fields
