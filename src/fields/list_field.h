// List fields: application-owned record lists shown in one or several columns.
#pragma once

#include <cstdint>

#include "screen/runtime.h"

namespace fbrowse::fields {

// The painter's step for a list field; `field` is the record offset of its FieldDescriptor,
// whose column and row are absolute by now. Moves the work position to the next entry.
void ShowListField(screen::Runtime& rt, std::uint16_t field);

// The list field's key handlers, called by the field loop while a list field is current.
void ListDown(screen::Runtime& rt);
void ListUp(screen::Runtime& rt);
void ListRight(screen::Runtime& rt);
void ListLeft(screen::Runtime& rt);
void ListPageDown(screen::Runtime& rt);
void ListPageUp(screen::Runtime& rt);
void ListHome(screen::Runtime& rt);
void ListEnd(screen::Runtime& rt);
void ListCharacter(screen::Runtime& rt, std::uint8_t character);

// Sets rt.state.list.item_number for the record under the bar (StoreListChoice calls it).
void ListItemNumber(screen::Runtime& rt);
// The control block's record_count and top_cell (entering the field and the loop's start use
// them).
std::uint16_t ListRecordCount(screen::Runtime& rt, std::uint16_t control_block);
std::uint16_t ListTopCell(screen::Runtime& rt, std::uint16_t control_block);
// The end cell of the page a list field shows: its last item's cell when no item follows the
// page, else 0. EnterListField sets rt.state.list.end_cell from it, since the painter has
// left there the end cell of the screen's last list.
std::uint16_t ListEndCell(screen::Runtime& rt, std::uint16_t field, std::uint16_t control_block);

}  // namespace fbrowse::fields
