// Display rules (placeholder until they land).
#include "fields/display_rules.h"

namespace fbrowse::fields {

void ApplyDisplayRules(screen::Runtime&, std::uint16_t, std::uint16_t) {}

}  // namespace fbrowse::fields
