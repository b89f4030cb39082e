// Stream fields: an output area that shows the tail of a growing list of fixed-width lines,
// one new line per paint, as a log window does. The area and the lines come from the
// StreamBlock that the record's header word 8 names; it has the ListControlBlock layout, and
// its lines are the records of a ListBlock chain read through rt.list_blocks.
#pragma once

#include <cstdint>

#include "screen/runtime.h"

namespace fbrowse::fields {

// The painter's step for a stream field (`field` is the record offset of its descriptor, whose
// position is absolute by now): every row of the area but the first moves up by one, the
// newest line is written into the last row, the cursor goes to the last row's first cell, and
// the work position moves to the next entry. Only characters change; the cells keep their
// attributes. While the stream holds no line yet, the area is left as it is.
void PaintStreamField(screen::Runtime& rt, std::uint16_t field);

}  // namespace fbrowse::fields
