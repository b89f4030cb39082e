// TestDisplayOnly: whether the screen being shown has only display fields, in which case it
// stays on screen after ShowScreen returns and is repainted in place when shown again.
#pragma once

#include "screen/runtime.h"

namespace fbrowse::screen {

// Sets rt.state.display_only_screen exactly when the current record has at least one
// field, all of them display fields, and keep_screen is not 'Y'; returns the new value.
bool TestDisplayOnly(Runtime& rt);

}  // namespace fbrowse::screen
