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

// A stream may have brought only a little of its first 32 KB when the view was chosen (a
// program that is still writing): until they are all there, or the stream has ended, the view
// is chosen again, from all that has come, before each drawing of the page.
void SettleViewOfStream(Browser& b);

}  // namespace fbrowse::browser
