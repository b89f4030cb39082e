// ShowScreen: caller flags, persistent windows, window placement, the stream-window protocol
// and the cursor, screen ids and display state kept for the caller; and the one-slot save of
// the ScreenState for a popup shown while another screen's fields run.
#include "screen/show_screen.h"

#include <algorithm>
#include <utility>

// ShowScreen runs the field loop (input/run_fields.h) and waits for keys (input/get_key.h):
// the one place where the runtime calls up from screen/ to input/; the popups those show call
// ShowScreen again.
#include "input/get_key.h"
#include "input/run_fields.h"
#include "platform/key_codes.h"
#include "screen/cell.h"
#include "screen/current_record.h"
#include "screen/display_only.h"
#include "screen/field_types.h"
#include "screen/painter.h"

namespace fbrowse::screen {
namespace {

// StreamBlock: the write position just past the newest line of stream text.
inline constexpr std::size_t kStreamPositionBlock = 4;
inline constexpr std::size_t kStreamPositionOffset = 6;

// Before anything is painted: an open persistent window of this record is closed instead of
// shown.
// Returns true when it was.
bool ClosePersistent(Runtime& rt) {
  ScreenState& s = rt.state;
  s.just_registered = false;
  const std::uint8_t* identity = s.record.data();
  for (PersistentSlot& slot : s.persistent_windows) {
    if (slot.kind == PersistentSlot::Kind::free) break;
    if (slot.kind == PersistentSlot::Kind::used && slot.record == identity) {
      slot.kind = PersistentSlot::Kind::released;
      CloseWindow(rt);
      return true;
    }
  }
  if (s.window_flags & window_flag::persistent) {
    for (PersistentSlot& slot : s.persistent_windows) {
      if (slot.kind != PersistentSlot::Kind::used) {
        slot = {PersistentSlot::Kind::used, identity};
        s.just_registered = true;
        break;
      }
    }
  }
  return false;
}

// The stream check of a stream window; leaves stream_active at 0 when the window is to close.
void StreamCheck(Runtime& rt) {
  ScreenState& s = rt.state;
  const std::size_t block = HeaderWord(rt, HeaderOffset::stream);
  std::uint16_t position_block = 0, position_offset = 0;
  if (block + kStreamPositionOffset + 2 <= rt.data_area.size()) {
    position_block = Le16(rt.data_area, block + kStreamPositionBlock);
    position_offset = Le16(rt.data_area, block + kStreamPositionOffset);
  }
  if (!s.stream_active) {
    s.stream_block = position_block;
    s.stream_offset = position_offset;
    s.stream_active = true;
    // The window opens now: its texts are painted at this call, whatever screen painted
    // texts before it; only the later calls of the open window skip them.
    s.texts_painted = false;
  } else if (position_block != s.stream_block || position_offset != s.stream_offset) {
    s.stream_block = position_block;
    s.stream_offset = position_offset;
  } else {
    s.stream_active = false;
    s.texts_painted = false;
  }
}

// The first field the cursor can stand in (a display or stream field is passed over), on the
// grid: where a window larger than the display is to be seen.
void FindFocus(Runtime& rt, GridWindow& w) {
  for (std::uint16_t at : FieldList(rt)) {
    const FieldDescriptor field = FieldAt(rt, at);
    if (FieldTypeOf(field.type()).passed_over) continue;
    w.focus_column = std::uint8_t(w.column + field.column());
    w.focus_row = std::uint8_t(w.row + field.row());
    w.focus_width = std::max<std::uint8_t>(field.width(), 1);
    return;
  }
}

Result RunScreen(Runtime& rt) {
  ScreenState& s = rt.state;
  Result result = Result::done;
  bool run = true;
  if (s.window_flags & window_flag::stream_window) {
    StreamCheck(rt);
    if (!s.stream_active) {
      result = Result::cancel;
      run = false;
    }
  }
  if (run) {
    s.loop.first_field = FirstField(rt);
    PaintContents(rt);
    // The calls up to input/: the wait for a key or the field loop, whose popups (check
    // messages, the info line) come back here through ShowPopup.
    if (FieldListEnd(rt, s.loop.first_field)) {
      if (s.paint_only != kYes) {
        const std::uint16_t key = input::GetKey(rt);
        result = platform::KeyCharacter(key) == platform::kCharEsc ? Result::cancel : Result::done;
      }
    } else {
      if (s.paint_only != kYes) result = input::RunFields(rt);
      RestoreFieldPositions(rt);
      EndFieldRun(rt);
    }
  }
  rt.input_attribute = kDefaultInputAttribute;
  s.paint_only = 0;
  TestDisplayOnly(rt);
  const bool stays =
      s.just_registered || s.keep_screen == kYes || s.stream_active || s.display_only_screen;
  if (!stays) CloseWindow(rt);
  return result;
}

}  // namespace

Result ShowScreen(Runtime& rt, std::span<std::uint8_t> record, std::uint16_t header) {
  ScreenState& s = rt.state;
  auto& bios = rt.bios;
  s.record = record;
  s.header = header;
  s.exit_key = 0;
  s.saved_cursor_column = s.loop.cursor_column;
  s.saved_cursor_row = s.loop.cursor_row;
  s.first_shown.reset();
  s.asked_by_key = std::exchange(s.asked_at, std::nullopt);

  if (!rt.monochrome_known) {
    rt.monochrome = bios.VideoMode() == platform::kVideoModeMonochrome;
    rt.monochrome_known = true;
  }
  WindowDescriptor window = CurrentWindow(rt);
  s.previous_screen_id = s.current_screen_id;
  std::copy_n(window.screen_id().begin(), kScreenIdLength, s.current_screen_id.begin());
  s.saved_cursor = bios.GetCursorPosition(0);
  if (!s.bright_backgrounds_set) {
    bios.SetBlink(false);
    s.bright_backgrounds_set = true;
  }

  s.stored_column = window.column();
  s.stored_row = window.row();
  s.window_column = window.column();
  s.window_row = window.row();
  s.window_width = window.width();
  s.window_height = window.height();
  s.window_flags = window.flags();
  if (s.window_flags & window_flag::at_cursor) {
    s.window_column = std::uint8_t(s.window_column + PositionColumn(s.loop.last_cursor_position));
    s.window_row = std::uint8_t(s.window_row + PositionRow(s.loop.last_cursor_position));
  }
  GridWindow placed{.column = s.window_column,
                    .row = s.window_row,
                    .width = s.window_width,
                    .height = s.window_height,
                    .shadow = (s.window_flags & window_flag::shadow) != 0,
                    .at_cursor = (s.window_flags & window_flag::at_cursor) != 0};
  FindFocus(rt, placed);
  s.placement = PlaceWindow(placed, bios.Size(), s.placement);
  s.origin_column = s.window_column;
  s.origin_row = s.window_row;
  window.set_column(s.window_column);
  window.set_row(s.window_row);

  Result result = Result::cancel;
  if (!ClosePersistent(rt)) {
    if (!s.stream_active) {
      const bool repaint_in_place = s.display_only_screen && TestDisplayOnly(rt);
      if (!repaint_in_place && OpenWindow(rt) == OpenResult::opened) PaintAttributeRuns(rt);
    }
    if (s.window_flags & window_flag::blink) bios.SetBlink(true);
    result = RunScreen(rt);
  }

  bios.SetCursorShape(platform::kCursorNormal);
  s.loop.insert_mode = false;
  bios.SetCursorPosition(0, s.saved_cursor.row, s.saved_cursor.column);
  s.loop.cursor_column = s.saved_cursor_column;
  s.loop.cursor_row = s.saved_cursor_row;
  s.current_screen_id = s.previous_screen_id;
  window.set_column(s.stored_column);
  window.set_row(s.stored_row);
  if (s.window_flags & window_flag::blink) bios.SetBlink(false);
  if (s.keep_screen == kYes) s.display_only_screen = false;
  s.keep_screen = 0;
  s.exit_keys = {};
  // A paste sent to this screen ends with it, never reaching the caller's next read; and the
  // terminal no longer keeps this window in view.
  if (s.first_shown) {
    bios.DropPastes();
    bios.SetViewFocus({});
  }
  return result;
}

void SaveScreenState(Runtime& rt) {
  rt.saved_screen_state = rt.state;
  rt.state_saved = true;
}

Result ShowPopup(Runtime& rt, std::span<std::uint8_t> record) {
  SaveScreenState(rt);
  rt.state.paint_only = 0;
  rt.state.keep_screen = 0;
  rt.state.exit_keys = {};
  const Result result = ShowScreen(rt, record);
  RestoreScreenState(rt);
  return result;
}

void RestoreScreenState(Runtime& rt) {
  rt.state = rt.saved_screen_state;
  rt.state_saved = false;
}

}  // namespace fbrowse::screen
