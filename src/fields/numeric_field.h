// Numeric fields: 16- and 32-bit numbers shown and edited as text.
#pragma once

#include <cstdint>

#include "screen/runtime.h"

namespace fbrowse::fields {

// Turns the number of a `numeric` field (record offset of its descriptor) into text in its text
// area and moves the descriptor's `data` on by 2 or 4.
void NumberToText(screen::Runtime& rt, std::uint16_t field);
// For every `numeric` field of the current record: text back into the number, `data` back.
void TextToNumber(screen::Runtime& rt);

}  // namespace fbrowse::fields
