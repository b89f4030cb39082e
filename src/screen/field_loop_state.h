// The field loop's state for one screen run: which field is current, the input cursor, the
// edit position, the choice bar and the FieldWork table. It is part of the ScreenState, so a
// popup shown between SaveScreenState and RestoreScreenState leaves it as it was.
#pragma once

#include <array>
#include <cstdint>

#include "screen/record_format.h"

namespace fbrowse::screen {

struct FieldWork {
  std::uint16_t bar_offset = 0;    // CellOffset of the bar's first cell
  std::uint16_t current_item = 0;  // item under the bar, or the list control block
};

struct FieldLoopState {
  std::uint16_t current_field = 0;  // record offset of the current FieldDescriptor
  std::uint16_t first_field = 0;    // record offset of the screen's first FieldDescriptor
  std::uint8_t field_type = 0;
  std::uint8_t field_width = 0;
  std::uint8_t cursor_column = 0;  // absolute input cursor
  std::uint8_t cursor_row = 0;
  std::uint16_t edit_position = 0;  // 0..width in a text field
  std::uint16_t current_item = 0;   // choice: item offset in the record; list: control block
  std::uint16_t first_item = 0;
  bool insert_mode = false;
  bool leave_fields = false;
  std::uint8_t active_page = 0;
  std::uint16_t last_cursor_position = 0;  // column low byte, row high byte
  bool info_line_on = false;
  std::uint8_t work_index = 0;  // the current field_work entry
  // One bit per field: the failed check of a display or stream field already told this run.
  std::uint16_t display_checks_reported = 0;
  std::array<FieldWork, kMaxFields> field_work{};
};

// The current field_work entry; none for a screen with more fields than the table has entries.
inline FieldWork* CurrentWork(FieldLoopState& loop) {
  return loop.work_index < loop.field_work.size() ? &loop.field_work[loop.work_index] : nullptr;
}

}  // namespace fbrowse::screen
