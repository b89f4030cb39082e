// The navigation commands: each takes top_of_page (always a line start or the end of the data)
// and returns the new one. kNavigationHandlers maps the extended scan codes 47h..51h to them.
#pragma once

#include <array>
#include <cstdint>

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
WindowPosition StayPut(Browser& b, WindowPosition p);  // 4Ah, 4Ch, 4Eh

using NavigationHandler = WindowPosition (*)(Browser&, WindowPosition);

inline constexpr std::uint8_t kFirstNavigationScan = 0x47;
inline constexpr std::uint8_t kLastNavigationScan = 0x51;

// Indexed by scan code - 47h.
extern const std::array<NavigationHandler, 11> kNavigationHandlers;

}  // namespace fbrowse::browser
