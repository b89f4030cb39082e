// RunFields, the input half of ShowScreen: the field loop with its key tables, the moves
// between fields, entering and leaving fields and storing a choice. The small helpers at the
// end are shared by text editing, the choice fields and the field checks.
#pragma once

#include <cstdint>
#include <span>

#include "screen/cell.h"
#include "screen/record_format.h"
#include "screen/runtime.h"

namespace fbrowse::input {

// The key code NextField gets when no key has been read in this run yet.
inline constexpr std::uint16_t kNoKey = 0;

// Runs the fields of the current record (rt.state.record, rt.state.loop.first_field set, the
// screen painted) and gives done or cancel.
screen::Result RunFields(screen::Runtime& rt);

// Leave the current field forward: the field check (or StoreChoice), `ends_input`, the step to
// the next field, and at the end of the list the wrap (Tab or Down) or the end of the input.
void NextField(screen::Runtime& rt, std::uint16_t key);
// Leave the current field backward without a check, passing back over display and stream
// fields; never wraps.
void PrevField(screen::Runtime& rt);

void EnterTextField(screen::Runtime& rt);
void HighlightField(screen::Runtime& rt);
void LeaveField(screen::Runtime& rt);
void EnterChoiceField(screen::Runtime& rt);
void StoreChoice(screen::Runtime& rt);

using screen::CellOffset;
using screen::PositionWord;

// The FieldDescriptor at a record offset of the current record.
inline screen::FieldDescriptor FieldAt(screen::Runtime& rt, std::uint16_t offset) {
  return screen::FieldDescriptor(rt.state.record.subspan(offset));
}
inline screen::FieldDescriptor CurrentField(screen::Runtime& rt) {
  return FieldAt(rt, rt.state.loop.current_field);
}
// The CellOffset of the input cursor.
inline std::uint16_t CursorCell(const screen::Runtime& rt) {
  return CellOffset(PositionWord(rt.state.loop.cursor_column, rt.state.loop.cursor_row));
}
// `count` bytes of a field buffer (or result buffer) in the data area.
inline std::span<std::uint8_t> DataBytes(screen::Runtime& rt, std::uint16_t offset,
                                         std::size_t count) {
  return rt.data_area.subspan(offset, count);
}
// Gives `count` cells from `cell` the attribute `attribute`; characters stay.
void SetAttributes(screen::Runtime& rt, std::uint16_t cell, std::size_t count,
                   std::uint8_t attribute);
// Writes `text` as the characters of the cells from `cell`; attributes stay.
void WriteCharacters(screen::Runtime& rt, std::uint16_t cell, std::span<const std::uint8_t> text);

}  // namespace fbrowse::input
