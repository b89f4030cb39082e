// The navigation commands: each takes top_of_page (always a line start or the end of the data)
// and returns the new one. The key table (browser/key_table.h) names the keys that run them.
#pragma once

#include "browser/browser_state.h"

namespace fbrowse::browser {

WindowPosition LineUp(Browser& b, WindowPosition p);
WindowPosition LineDown(Browser& b, WindowPosition p);
WindowPosition PageUp(Browser& b, WindowPosition p);
WindowPosition PageDown(Browser& b, WindowPosition p);
WindowPosition GoToEnd(Browser& b, WindowPosition p);
WindowPosition ShiftLeft(Browser& b, WindowPosition p);
WindowPosition ShiftRight(Browser& b, WindowPosition p);
WindowPosition Home(Browser& b, WindowPosition p);     // LoadFromStart
WindowPosition StayPut(Browser& b, WindowPosition p);  // the keypad's minus, centre and plus

using NavigationHandler = WindowPosition (*)(Browser&, WindowPosition);

}  // namespace fbrowse::browser
