// SwapPalette: exchanges a record's PaletteBlock with the display's text-colour registers, so
// that the same swap done again gives the display its colours back.
#pragma once

#include "screen/runtime.h"

namespace fbrowse::screen {

// Swaps the current record's PaletteBlock (header word 10) with the colour registers; does
// nothing unless the display is a VGA with an analogue colour monitor.
void SwapPalette(Runtime& rt);

}  // namespace fbrowse::screen
