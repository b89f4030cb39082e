// Stream fields: a scrolling output area that shows the newest line of a stream.
#pragma once

#include <cstdint>

#include "screen/runtime.h"

namespace fbrowse::fields {

// The painter's step for a stream field; moves the work position to the next entry.
void PaintStreamField(screen::Runtime& rt, std::uint16_t field);

}  // namespace fbrowse::fields
