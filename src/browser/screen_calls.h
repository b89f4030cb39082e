// The two ways the browser calls ShowScreen: a bar painted over the screen and left there
// (paint_only and keep_screen), and a screen run in full (no caller flag).
#pragma once

#include <cstdint>
#include <span>

#include "browser/browser_state.h"
#include "screen/show_screen.h"

namespace fbrowse::browser {

inline screen::Result ShowBar(Browser& b, std::span<std::uint8_t> record) {
  b.rt.state.paint_only = screen::kYes;
  b.rt.state.keep_screen = screen::kYes;
  return screen::ShowScreen(b.rt, record);
}

inline screen::Result ShowAndRun(Browser& b, std::span<std::uint8_t> record) {
  return screen::ShowScreen(b.rt, record);
}

// A screen run in full that the key of the current command asked for (a prompt, the help
// page): the keys typed after that key belong to it, however fast they came.
inline screen::Result ShowAskedFor(Browser& b, std::span<std::uint8_t> record) {
  b.rt.state.asked_at = b.key_arrived;
  return screen::ShowScreen(b.rt, record);
}

}  // namespace fbrowse::browser
