// TestDisplayOnly, walking the current record's field list.
#include "screen/display_only.h"

#include "screen/current_record.h"

namespace fbrowse::screen {

std::uint8_t TestDisplayOnly(Runtime& rt) {
  ScreenState& s = rt.state;
  s.display_only_screen = 0;
  for (std::uint16_t field = FirstField(rt); !FieldListEnd(rt, field);
       field = std::uint16_t(field + kFieldDescriptorSize)) {
    if (FieldAt(rt, field).type() != field_type::display) {
      s.display_only_screen = 0;
      break;
    }
    if (s.keep_screen == kYes) break;
    s.display_only_screen = 1;
  }
  return s.display_only_screen;
}

}  // namespace fbrowse::screen
