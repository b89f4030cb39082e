// Field checks (placeholder until they land).
#include "fields/validation.h"

namespace fbrowse::fields {

bool CheckField(screen::Runtime&) {
  return true;
}
bool CheckRemainingFields(screen::Runtime&) {
  return true;
}
void ApplyStartingText(screen::Runtime&, std::uint16_t) {}

}  // namespace fbrowse::fields
