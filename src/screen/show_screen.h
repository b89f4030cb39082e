// ShowScreen, the one entry of the screen runtime, and the one-slot save of the ScreenState
// around a popup shown while another screen's fields run.
#pragma once

#include <cstdint>
#include <span>

#include "screen/runtime.h"

namespace fbrowse::screen {

// Shows `record` (its ScreenHeader at `header`) and returns done or cancel. Reads and clears
// the caller flags rt.state.paint_only and rt.state.keep_screen.
Result ShowScreen(Runtime& rt, std::span<std::uint8_t> record, std::uint16_t header = 0);
void SaveScreenState(Runtime& rt);
void RestoreScreenState(Runtime& rt);

// Shows a popup while another screen's fields run (a check message, the info line), between
// SaveScreenState and RestoreScreenState. The running screen's caller flags stay in its saved
// state: the popup is shown without them, so that it always gives back what lies under it (a
// screen kept with keep_screen would otherwise leave the popup standing over its fields).
Result ShowPopup(Runtime& rt, std::span<std::uint8_t> record);

}  // namespace fbrowse::screen
