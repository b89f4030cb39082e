// Numeric fields (placeholder until they land).
#include "fields/numeric_field.h"

namespace fbrowse::fields {

void NumberToText(screen::Runtime&, std::uint16_t) {}
void TextToNumber(screen::Runtime&) {}

}  // namespace fbrowse::fields
