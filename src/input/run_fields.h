// RunFields, the input half of ShowScreen: the field loop with its key tables.
#pragma once

#include "screen/runtime.h"

namespace fbrowse::input {

screen::Result RunFields(screen::Runtime& rt);

}  // namespace fbrowse::input
