// The command loop: reads keys from the DOS console and runs the browser's commands until Esc,
// Q or X.
#pragma once

#include "browser/browser_state.h"

namespace fbrowse::browser {

void RunCommandLoop(Browser& b);

}  // namespace fbrowse::browser
