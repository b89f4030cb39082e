// The table of field-type operations: what the painter and the field loop do with a field of
// each type. It is declared here and filled by fields/field_types.cpp, so that the painter
// (here) and RunFields (input/) reach every field type through it without knowing any.
//
//   const FieldTypeOperations& ops = FieldTypeOf(field.type());
//   if (ops.paint) ops.paint(rt, paint);
#pragma once

#include <array>
#include <cstdint>

#include "screen/record_format.h"
#include "screen/runtime.h"

namespace fbrowse::screen {

// What a field's painter is given about the field being painted.
struct FieldPaint {
  std::uint16_t field;       // record offset of the FieldDescriptor, its position absolute
  std::uint16_t first_cell;  // CellOffset of its first cell
  std::uint8_t attribute;    // after MonoAttribute
  std::uint8_t width;
  std::uint16_t data;
};

// What the field loop does after a key's operation: nothing more, or move to the next or the
// previous field as Tab and Shift+Tab do.
enum class FieldMove : std::uint8_t { stay, next_field, previous_field };

// An operation of the current field on a key (the whole key code; typing gets the character).
using KeyOperation = FieldMove (*)(Runtime& rt, std::uint16_t key);

// Operations a type has no use for are null; the caller then does nothing.
struct FieldTypeOperations {
  // Paints the field (and moves the painter's FieldWork index past it).
  void (*paint)(Runtime& rt, const FieldPaint& field) = nullptr;

  // Display and stream fields: the loop passes over them and never waits for a key there.
  bool passed_over = false;
  // Horizontal choice: Down stores the choice and ends the input; a lone Alt cancels it.
  bool down_accepts = false;

  // The loop starts on the field: the cursor already stands on its first cell.
  void (*start)(Runtime& rt) = nullptr;
  // A move forward or back makes the field current.
  void (*enter)(Runtime& rt) = nullptr;
  // Leaving a field with a bar (choice, horizontal choice, list), either way: the choice is
  // stored. The other fields are checked (moving forward only) and left.
  void (*store)(Runtime& rt) = nullptr;
  // False when the field's check failed (and has told the user): the field stays current.
  bool (*check)(Runtime& rt) = nullptr;
  void (*leave)(Runtime& rt) = nullptr;

  // The keys while the field is current.
  KeyOperation up = nullptr;
  KeyOperation down = nullptr;
  KeyOperation left = nullptr;  // Left, and Backspace (character 08h)
  KeyOperation right = nullptr;
  KeyOperation home = nullptr;
  KeyOperation end = nullptr;
  KeyOperation page_up = nullptr;
  KeyOperation page_down = nullptr;
  KeyOperation del = nullptr;
  KeyOperation ins = nullptr;
  KeyOperation type = nullptr;  // a character 20h..7Fh without an entry of its own
};

using FieldTypeTable = std::array<FieldTypeOperations, kFieldTypeCount>;

// The table, indexed by field type; filled by fields/field_types.cpp.
extern const FieldTypeTable kFieldTypeTable;

// The operations of `type`; all null for a type no sound record has.
inline const FieldTypeOperations& FieldTypeOf(std::uint8_t type) {
  static constexpr FieldTypeOperations kNone{};
  return type < kFieldTypeTable.size() ? kFieldTypeTable[type] : kNone;
}

// Run by ShowScreen once the fields of a screen are done with (run or only painted): what the
// field types' painters changed in the record and the data area goes back (numeric fields turn
// their text back into the number). Filled by fields/field_types.cpp.
void EndFieldRun(Runtime& rt);

}  // namespace fbrowse::screen
