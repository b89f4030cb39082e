// The video half of the BIOS services, over the plain VideoState both backends keep.
#include "platform/bios_services.h"

#include <algorithm>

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
  for (;;) {
    TakeRequestedDisplaySize();
    if (KeyWaiting()) return ReadKey();
    WaitForInput();
  }
}

CursorPosition BiosServices::GetCursorPosition(std::uint8_t /*page*/) const {
  return {video_.cursor_row, video_.cursor_column};
}

}  // namespace fbrowse::platform
