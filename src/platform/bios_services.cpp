// The video half of the BIOS services, over the plain VideoState both backends keep.
#include "platform/bios_services.h"

#include <algorithm>

#include "platform/view_fit.h"

namespace fbrowse::platform {

VideoState::VideoState() {
  // The first 64 registers hold the EGA colours as a VGA sets them up at power-on: bits 0-2
  // add 42 to blue, green, red and bits 3-5 add 21.
  for (int i = 0; i < 64; ++i) {
    auto level = [i](int primary, int secondary) {
      return std::uint8_t(((i >> primary) & 1) * 42 + ((i >> secondary) & 1) * 21);
    };
    colour_registers[i * 3 + 0] = level(2, 5);
    colour_registers[i * 3 + 1] = level(1, 4);
    colour_registers[i * 3 + 2] = level(0, 3);
  }
}

void BiosServices::ReadColourRegisters(std::uint8_t first, std::span<std::uint8_t> rgb) const {
  std::size_t from = std::size_t(first) * 3;
  std::size_t n = std::min(rgb.size(), video_.colour_registers.size() - from);
  std::copy_n(video_.colour_registers.begin() + from, n, rgb.begin());
}

void BiosServices::SetColourRegisters(std::uint8_t first, std::span<const std::uint8_t> rgb) {
  std::size_t from = std::size_t(first) * 3;
  std::size_t n = std::min(rgb.size(), video_.colour_registers.size() - from);
  std::copy_n(rgb.begin(), n, video_.colour_registers.begin() + from);
}

void BiosServices::SetCursorPosition(std::uint8_t /*page*/, std::uint8_t row, std::uint8_t column) {
  video_.cursor_row = row;
  video_.cursor_column = column;
}

void BiosServices::SetDisplaySize(DisplaySize size) {
  video_.columns = std::uint16_t(std::clamp(size.columns, 1, kMaxScreenColumns));
  video_.font_rows_minus_one = std::uint8_t(std::clamp(size.rows, 2, kMaxScreenRows) - 1);
  video_.characters.Resize(std::size_t(ScreenColumns()) * std::size_t(ScreenRows()));
}

bool BiosServices::TakeRequestedDisplaySize() {
  if (!requested_size_) return false;
  DisplaySize size = *requested_size_;
  requested_size_.reset();
  size.columns = std::min(size.columns, kMaxScreenColumns);
  size.rows = std::min(size.rows, kMaxScreenRows);
  // Below the smallest display the display keeps its size and the terminal shows what fits;
  // the next resize that grows the window again is requested anew.
  if (size.columns < kMinScreenColumns || size.rows < kMinScreenRows || size == Size()) {
    return false;
  }
  SetDisplaySize(size);
  // The cells lie elsewhere now: what was drawn beside them belongs to no cell any more.
  video_.characters.Forget(0, video_.characters.cells());
  if (display_change_handler_) display_change_handler_(display_change_context_);
  return true;
}

std::uint16_t BiosServices::ReadCommandKey() {
  // No screen waits while the command loop does.
  video_.view_focus = {};
  for (;;) {
    TakeRequestedDisplaySize();
    if (KeyWaiting()) return ReadKey();
    WaitForInput();
  }
}

ViewOrigin BiosServices::ViewOriginFor(DisplaySize view) const {
  const DisplaySize display = Size();
  const ViewFocus& f = video_.view_focus;
  if (f.width <= 0 || f.height <= 0) return {};
  // The window as far as it lies on the display, and the cursor when it stands in it.
  auto on_display = [](int first, int size, int cells) {
    return CellSpan{std::max(first, 0), std::min(first + size, cells) - 1};
  };
  const CellSpan columns = on_display(f.column, f.width, display.columns);
  const CellSpan rows = on_display(f.row, f.height, display.rows);
  const int cursor_column = video_.cursor_column, cursor_row = video_.cursor_row;
  const bool cursor_in = f.cursor && (video_.cursor_shape & kCursorHidden) == 0 &&
                         cursor_column >= columns.first && cursor_column <= columns.last &&
                         cursor_row >= rows.first && cursor_row <= rows.last;
  const CellSpan focus_column = cursor_in ? CellSpan{cursor_column, cursor_column} : CellSpan{};
  const CellSpan focus_row = cursor_in ? CellSpan{cursor_row, cursor_row} : CellSpan{};
  const int shadow = f.shadow ? 1 : 0;
  return {FirstShownCell(view.columns, display.columns, columns, 2 * shadow, focus_column, false),
          FirstShownCell(view.rows, display.rows, rows, shadow, focus_row, true)};
}

CursorPosition BiosServices::GetCursorPosition(std::uint8_t /*page*/) const {
  return {video_.cursor_row, video_.cursor_column};
}

}  // namespace fbrowse::platform
