// Text and display fields outside the editing keys: painting their text, the input attribute
// that marks the current text field, entering and leaving them, and the check of a display or
// stream field that the field loop passes over.
#pragma once

#include "screen/field_types.h"
#include "screen/runtime.h"

namespace fbrowse::fields {

// Text and display fields: the FieldBuffer's bytes as they are, in the field's attribute, after
// the numeric conversion and the starting text, with the display rules applied after.
void PaintTextField(screen::Runtime& rt, const screen::FieldPaint& field);

// Gives the current field's cells the input attribute, which turns bright white on black when
// its background is that of the cell before the field, and puts the input cursor on the field.
void HighlightField(screen::Runtime& rt);
// The cursor to the field's first cell, the field highlighted and the hardware cursor placed.
void EnterTextField(screen::Runtime& rt);
// The same for a display or stream field, which is not highlighted: the loop passes back over
// it (PrevField).
void EnterPassedOverField(screen::Runtime& rt);
// The field's cells get its own attribute back; the input cursor goes to its first cell.
void LeaveField(screen::Runtime& rt);
// A display or stream field's check, told once per screen run; always passes.
bool CheckPassedOverField(screen::Runtime& rt);

}  // namespace fbrowse::fields
