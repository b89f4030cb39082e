// The bar of choice, horizontal choice and list fields in the field loop: where it stands when
// such a field is entered, and storing the choice under it when the field is left. Each field
// keeps its bar's place and item in its FieldWork entry between visits.
#pragma once

#include "screen/runtime.h"

namespace fbrowse::fields {

// The bar on the place and item the field's FieldWork entry keeps, in the input attribute; for
// a choice field the first item is noted for the bar moves.
void EnterChoiceField(screen::Runtime& rt);
// The same for a list field, which also keeps the bar's row on the page in row_offset.
void EnterListField(screen::Runtime& rt);
// The bar's place and item into the FieldWork entry, the item into the field's result buffer
// and its number after the item's text and terminator.
void StoreChoice(screen::Runtime& rt);
// The bar's place and item into the FieldWork entry, the bar's characters into the result
// buffer, and the record's number into item_number.
void StoreListChoice(screen::Runtime& rt);

}  // namespace fbrowse::fields
