// GetKey and ShowInfoLine. Waits go through the BIOS wait, which blocks until a key arrives or
// the shift flags may have changed, so an idle wait costs no processor time.
#include "input/get_key.h"

#include <algorithm>
#include <cstddef>

#include "platform/bios_services.h"
#include "screen/current_record.h"
#include "screen/cursor.h"
#include "screen/record_format.h"
#include "screen/show_screen.h"

namespace fbrowse::input {
namespace {

// Writes `bytes` into the FieldBuffer of the info line's field `n` (counting from 0), as far as
// the field is wide: the buffers are the ones the program's info-line record names.
void WriteInfoField(screen::Runtime& rt, std::size_t n, std::span<const std::uint8_t> bytes) {
  const std::span<const std::uint8_t> record = rt.info_line;
  if (record.size() < 8) return;
  std::size_t at = screen::Le16(record, screen::HeaderOffset::fields);
  for (std::size_t k = 0; k < n; ++k) {
    if (at + 2 > record.size() || screen::AtListEnd(record, at)) return;
    at += screen::kFieldDescriptorSize;
  }
  if (at + screen::kFieldDescriptorSize > record.size() || screen::AtListEnd(record, at)) return;
  const screen::FieldDescriptor field(rt.info_line.subspan(at));
  const std::size_t count = std::min<std::size_t>(bytes.size(), field.width());
  if (field.data() + count <= rt.data_area.size()) {
    std::copy_n(bytes.begin(), count, rt.data_area.begin() + field.data());
  }
}

// The value modulo 100 as two digits, tens first.
void WriteTwoDigits(screen::Runtime& rt, std::size_t n, std::uint8_t value) {
  const std::uint8_t digits[2] = {std::uint8_t('0' + value % 100 / 10),
                                  std::uint8_t('0' + value % 10)};
  WriteInfoField(rt, n, digits);
}

}  // namespace

std::uint16_t GetKey(screen::Runtime& rt) {
  auto& bios = rt.bios;
  if (rt.state.loop.info_line_on) ShowInfoLine(rt);
  rt.alt_tapped = false;
  // A terminal smaller than the display keeps this window in view while it waits.
  const screen::ScreenState& s = rt.state;
  bios.SetViewFocus({.column = s.window_column + s.placement.column_shift,
                     .row = s.window_row + s.placement.row_shift,
                     .width = s.window_width,
                     .height = s.window_height,
                     .shadow = (s.window_flags & screen::window_flag::shadow) != 0,
                     .cursor = s.loop.first_field + 2u <= s.record.size() &&
                               !screen::FieldListEnd(rt, s.loop.first_field)});
  // Type-ahead is what arrived before the user could see this screen: its first wait presents
  // it and takes that moment, and every wait drops what came before. For a screen that a key
  // asked for, it is what arrived before that key: what was typed after it is the screen's,
  // and so is a paste begun after it.
  if (!rt.state.first_shown) rt.state.first_shown = bios.PresentForKeys();
  const platform::KeyMoment shown = *rt.state.first_shown;
  if (const auto asked = rt.state.asked_by_key) {
    bios.DiscardTypeAhead(std::min(shown, *asked));
    bios.DiscardPastesBefore(std::min(shown, *asked + platform::KeyMoment(1)));
  } else {
    bios.DiscardTypeAhead(shown);
  }
  for (;;) {
    if (bios.ShiftFlags() & platform::kShiftAlt) break;
    if (bios.KeyWaiting()) return bios.ReadKey();
    bios.WaitForInput();
  }
  // Alt is down: either it comes up alone, or it is part of an Alt combination.
  for (;;) {
    if (!(bios.ShiftFlags() & platform::kShiftAlt)) {
      rt.alt_tapped = true;
      return platform::kKeyLoneAlt;
    }
    if (bios.KeyWaiting()) return bios.ReadKey();
    bios.WaitForInput();
  }
}

// The info line is shown between SaveScreenState and RestoreScreenState, and that save has a
// single slot. While a state is already saved (a check popup waiting for its key while another
// screen's fields run), showing the line would overwrite the running screen's saved state, so
// the line is skipped during such a wait; it comes back at the next wait of the running screen.
void ShowInfoLine(screen::Runtime& rt) {
  if (rt.state_saved || rt.info_line.empty()) return;
  const auto& loop = rt.state.loop;
  WriteTwoDigits(rt, 0, loop.cursor_column);
  WriteTwoDigits(rt, 1, loop.cursor_row);
  WriteInfoField(rt, 2, rt.state.current_screen_id);

  screen::ShowPopup(rt, rt.info_line);
  screen::PlaceCursor(rt);
}

}  // namespace fbrowse::input
