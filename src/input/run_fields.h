// RunFields, the input half of ShowScreen: the field loop with its key tables and the moves
// between fields. What a key does in the current field comes from the field-type table
// (screen/field_types.h), which fields/ fills.
#pragma once

#include <cstdint>

#include "screen/runtime.h"

namespace fbrowse::input {

// The key code NextField gets when no key has been read in this run yet.
inline constexpr std::uint16_t kNoKey = 0;

// Runs the fields of the current record (rt.state.record, rt.state.loop.first_field set, the
// screen painted) and gives done or cancel.
screen::Result RunFields(screen::Runtime& rt);

// Leave the current field forward: the field check (or storing the choice), `ends_input`, the
// step to the next field, and at the end of the list the wrap (Tab or Down) or the end of the
// input.
void NextField(screen::Runtime& rt, std::uint16_t key);
// Leave the current field backward without a check, passing back over display and stream
// fields; never wraps.
void PrevField(screen::Runtime& rt);

// Character 1Fh in any field: row 24 is saved into, or put back from, the WorkArea's
// bottom-row slot, and the info line is switched on or off.
void ToggleInfoLine(screen::Runtime& rt);

}  // namespace fbrowse::input
