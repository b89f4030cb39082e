// ShowScreen (placeholder until the runtime lands: paints nothing, returns done).
#include "screen/show_screen.h"

namespace fbrowse::screen {

Result ShowScreen(Runtime& rt, std::span<std::uint8_t>, std::uint16_t) {
  rt.state.paint_only = 0;
  rt.state.keep_screen = 0;
  return Result::done;
}

void SaveScreenState(Runtime& rt) {
  rt.saved_screen_state = rt.state;
}
void RestoreScreenState(Runtime& rt) {
  rt.state = rt.saved_screen_state;
}

}  // namespace fbrowse::screen
