// RunBrowser: the checks of the environment, the choice and opening of the file, the display
// geometry and settings, the first load, and the command loop. Ends the process with code 8 on
// a fatal condition.
#pragma once

#include "browser/browser_state.h"

namespace fbrowse::browser {

inline constexpr int kFatalExitCode = 8;

void RunBrowser(Browser& b);

// Sets b.view from b.view_request and the first 32 KB of the file, which the window holds after
// the first load, and b.terminal_text from b.terminal_text_request and the kind of input.
void ChooseViewOfFile(Browser& b);

}  // namespace fbrowse::browser
