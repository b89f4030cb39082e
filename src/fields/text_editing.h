// Editing inside a text field while it is the current field of the field loop: typing in
// overwrite and insert mode, Left and Backspace, Right, Home, End, Del and Ins. Every change
// goes at once into the field's buffer and its cells.
#pragma once

#include <cstdint>

#include "screen/runtime.h"

namespace fbrowse::fields {

// Types a character 20h..7Fh at the cursor; any other character is never stored.
void TypeCharacter(screen::Runtime& rt, std::uint8_t character);
// Left (4Bh) and Backspace (character 08h): Backspace also blanks the cell it moves onto.
void TextLeft(screen::Runtime& rt, std::uint16_t key);
void TextRight(screen::Runtime& rt);
void TextHome(screen::Runtime& rt);
void TextEnd(screen::Runtime& rt);
void TextDel(screen::Runtime& rt);
// Switches insert mode and the cursor shape (0207h insert, 0607h overwrite).
void ToggleInsertMode(screen::Runtime& rt);

}  // namespace fbrowse::fields
