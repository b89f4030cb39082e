// GetKey, the screen runtime's only source of keys, and the position info line it shows
// before each wait while that line is switched on.
#pragma once

#include <cstdint>

#include "platform/key_codes.h"
#include "screen/runtime.h"

namespace fbrowse::input {

// Drops the keys typed ahead (those that arrived before the screen being shown was first
// presented for a wait), then waits for a key: scan code in the high byte, character in the
// low byte, or platform::kKeyLoneAlt (with rt.alt_tapped set) for Alt pressed and released
// alone.
std::uint16_t GetKey(screen::Runtime& rt);

// Shows the info line "00033" on row 24: cursor column, cursor row and current screen id.
void ShowInfoLine(screen::Runtime& rt);

}  // namespace fbrowse::input
