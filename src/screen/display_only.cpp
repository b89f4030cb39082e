// TestDisplayOnly, walking the current record's field list.
#include "screen/display_only.h"

#include "screen/current_record.h"

namespace fbrowse::screen {

bool TestDisplayOnly(Runtime& rt) {
  ScreenState& s = rt.state;
  s.display_only_screen = false;
  for (std::uint16_t field : FieldList(rt)) {
    if (FieldAt(rt, field).type() != field_type::display) {
      s.display_only_screen = false;
      break;
    }
    // Nothing in the loop changes keep_screen, so a 'Y' ends the walk at the first display field,
    // while the flag is still false.
    if (s.keep_screen == kYes) break;
    s.display_only_screen = true;
  }
  return s.display_only_screen;
}

}  // namespace fbrowse::screen
