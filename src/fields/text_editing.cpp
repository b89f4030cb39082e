// Text field editing. The field's text is the first `width` bytes of its FieldBuffer; the
// cursor always stands on the field's row at column + edit_position.
#include "fields/text_editing.h"

#include <algorithm>

#include "platform/bios_services.h"
#include "platform/key_codes.h"
#include "screen/cell.h"
#include "screen/current_record.h"
#include "screen/cursor.h"

namespace fbrowse::fields {
namespace {

using screen::CurrentField;
using screen::CursorCell;
using screen::PlaceCursor;

struct TextField {
  std::span<std::uint8_t> text;  // the `width` characters of the FieldBuffer
  std::uint16_t first_cell;      // CellOffset of the field's first cell
};

TextField Current(screen::Runtime& rt) {
  screen::FieldDescriptor f = CurrentField(rt);
  return {screen::DataBytes(rt, f.data(), f.width()), screen::CellOffset(f.column(), f.row())};
}

void WriteCell(screen::Runtime& rt, std::uint16_t cell, std::uint8_t character) {
  screen::PutCell(screen::Cells(rt), cell, character, rt.input_attribute);
}

void MoveCursorTo(screen::Runtime& rt, std::uint16_t edit_position) {
  auto& loop = rt.state.loop;
  loop.edit_position = edit_position;
  loop.cursor_column = std::uint8_t(CurrentField(rt).column() + edit_position);
  PlaceCursor(rt);
}

}  // namespace

void TypeCharacter(screen::Runtime& rt, std::uint8_t character) {
  if (!platform::IsTypedCharacter(character)) return;
  auto& loop = rt.state.loop;
  TextField field = Current(rt);
  const std::size_t width = field.text.size();
  if (loop.edit_position >= width) return;
  if (loop.insert_mode && loop.edit_position + 1u < width) {
    auto from = field.text.begin() + loop.edit_position;
    std::copy_backward(from, field.text.end() - 1, field.text.end());
    screen::PutCharacters(screen::Cells(rt), field.first_cell, field.text);
  }
  WriteCell(rt, CursorCell(rt), character);
  ++loop.cursor_column;
  PlaceCursor(rt);
  field.text[loop.edit_position] = character;
  ++loop.edit_position;
}

void TextLeft(screen::Runtime& rt, std::uint16_t key) {
  auto& loop = rt.state.loop;
  if (loop.edit_position == 0) return;
  const bool backspace = platform::KeyCharacter(key) == platform::kCharBackspace;
  --loop.cursor_column;
  if (backspace) WriteCell(rt, CursorCell(rt), ' ');
  PlaceCursor(rt);
  --loop.edit_position;
  if (backspace) Current(rt).text[loop.edit_position] = ' ';
}

void TextRight(screen::Runtime& rt) {
  auto& loop = rt.state.loop;
  if (loop.edit_position >= loop.field_width) return;
  ++loop.cursor_column;
  PlaceCursor(rt);
  ++loop.edit_position;
}

void TextHome(screen::Runtime& rt) {
  MoveCursorTo(rt, 0);
}

// A field whose only character stands in its first cell puts the cursor just after it, as it
// does after the last character of any other text.
void TextEnd(screen::Runtime& rt) {
  TextField field = Current(rt);
  std::uint16_t end = 0;
  for (std::size_t place = field.text.size(); place > 0; --place) {
    const std::uint8_t c = field.text[place - 1];
    if (c != ' ' && c != 0) {
      end = std::uint16_t(place);
      break;
    }
  }
  MoveCursorTo(rt, end);
}

void TextDel(screen::Runtime& rt) {
  TextField field = Current(rt);
  const std::size_t position = rt.state.loop.edit_position;
  if (position < field.text.size()) {
    std::copy(field.text.begin() + position + 1, field.text.end(), field.text.begin() + position);
    field.text.back() = ' ';
  }
  screen::PutCharacters(screen::Cells(rt), field.first_cell, field.text);
}

void ToggleInsertMode(screen::Runtime& rt) {
  auto& loop = rt.state.loop;
  loop.insert_mode = !loop.insert_mode;
  rt.bios.SetCursorShape(loop.insert_mode ? platform::kCursorInsert : platform::kCursorNormal);
}

}  // namespace fbrowse::fields
