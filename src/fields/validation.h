// Field checks: CheckField, CheckRemainingFields, the rule lists and the message popups.
#pragma once

#include <cstdint>

#include "screen/runtime.h"

namespace fbrowse::fields {

bool CheckField(screen::Runtime& rt);
bool CheckRemainingFields(screen::Runtime& rt);
// The painter's step before a text or display field's text is written (rules 7 and 9).
void ApplyStartingText(screen::Runtime& rt, std::uint16_t field);

}  // namespace fbrowse::fields
