// Numeric fields: a binary number in the data area, shown and edited as decimal text in the
// FieldBuffer that follows it. NumberToText runs when the field is painted and moves the
// descriptor's `data` on to the text area; TextToNumber turns the text back and moves `data`
// back when the screen run ends.
#pragma once

#include <cstdint>

#include "screen/record_format.h"
#include "screen/runtime.h"

namespace fbrowse::fields {

// Turns the number of a `numeric` field (record offset of its descriptor) into text in its text
// area and moves the descriptor's `data` on by 2 or 4.
void NumberToText(screen::Runtime& rt, std::uint16_t field);
// For every `numeric` field of the current record: text back into the number, `data` back.
void TextToNumber(screen::Runtime& rt);

// The value of a numeric text (the `width` characters of a text area): one leading "+" or "-"
// skipped, then the characters up to the first space or 0 byte read as decimal digits, each as
// its byte value minus 30h, in 32-bit arithmetic that wraps. The sign is not applied; the low
// 16 bits are the 16-bit reading of the same text.
std::uint32_t NumberTextValue(screen::ConstBytes text);

}  // namespace fbrowse::fields
