// RunFields (placeholder until the field loop lands).
#include "input/run_fields.h"

namespace fbrowse::input {

screen::Result RunFields(screen::Runtime&) {
  return screen::Result::cancel;
}

}  // namespace fbrowse::input
