// List fields (placeholder until they land).
#include "fields/list_field.h"

namespace fbrowse::fields {

void ShowListField(screen::Runtime& rt, std::uint16_t) {
  ++rt.state.loop.work_index;
}
void ListDown(screen::Runtime&) {}
void ListUp(screen::Runtime&) {}
void ListRight(screen::Runtime&) {}
void ListLeft(screen::Runtime&) {}
void ListPageDown(screen::Runtime&) {}
void ListPageUp(screen::Runtime&) {}
void ListHome(screen::Runtime&) {}
void ListEnd(screen::Runtime&) {}
void ListCharacter(screen::Runtime&, std::uint8_t) {}
void ListItemNumber(screen::Runtime&) {}
std::uint16_t ListRecordCount(screen::Runtime&, std::uint16_t) {
  return 0;
}
std::uint16_t ListTopCell(screen::Runtime&, std::uint16_t) {
  return 0;
}

}  // namespace fbrowse::fields
