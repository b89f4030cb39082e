// Choice fields (items one per row) and horizontal choice fields (items side by side): their
// painter, the bar moves and the first-letter jump. Entering the field and storing the choice
// are in fields/bar_field.h, since list fields share them.
#pragma once

#include <cstdint>

#include "screen/field_types.h"
#include "screen/runtime.h"

namespace fbrowse::fields {

// Choice fields put item k k rows below the first cell, horizontal choice fields k x width
// cells to its right, so that the items touch. Notes the first item in the field's FieldWork
// entry and moves the work position on.
void PaintChoiceField(screen::Runtime& rt, const screen::FieldPaint& field);

// Moves the bar to the next item (forward) or the previous one; nothing at either end.
// One row per item in a choice field, `width` columns per item in a horizontal one.
void MoveChoiceBar(screen::Runtime& rt, bool forward);

// Moves the bar to the first item, searched always from item 0, whose first byte is
// c AND DFh or c OR 20h; nothing when no item starts so.
void ChoiceLetterJump(screen::Runtime& rt, std::uint8_t character);

// The number of the item at record offset `item` of the current choice field.
std::uint8_t ChoiceItemIndex(screen::Runtime& rt, std::uint16_t item);

}  // namespace fbrowse::fields
