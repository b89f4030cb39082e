// The BIOS and video-memory services the screen runtime and the browser rely on: text video
// memory, the BIOS data area, cursor, blink state, colour registers and the keyboard. The video
// side is plain memory (VideoState) shared by both backends; the keyboard is each backend's own.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/cell_characters.h"
#include "platform/screen_grid.h"

namespace fbrowse::platform {

// A moment on the keyboard's clock (milliseconds on a terminal, a count of events on the
// virtual machine). Moments are only compared; a screen's moment is never a key's.
using KeyMoment = std::chrono::milliseconds;

inline constexpr std::size_t kVideoMemorySize = 0x8000;  // one text-mode segment
inline constexpr std::uint16_t kCursorNormal = 0x0607;
inline constexpr std::uint16_t kCursorInsert = 0x0207;
inline constexpr std::uint8_t kShiftAlt = 0x08;
inline constexpr std::uint8_t kDisplayCombinationSupported = 0x1A;
inline constexpr std::uint8_t kDisplayVgaColour = 0x08;
// Video modes of the BIOS data area: 0 to 3 are the colour text modes, 7 the monochrome one.
inline constexpr std::uint8_t kVideoModeColour = 3;
inline constexpr std::uint8_t kLastColourMode = 3;
inline constexpr std::uint8_t kVideoModeMonochrome = 7;

// Everything a text-mode adapter holds, as plain data. Both backends keep one; the terminal
// backend presents `video_memory` on the terminal.
struct VideoState {
  std::array<std::uint8_t, kVideoMemorySize> video_memory{};  // cells: character, attribute
  std::uint8_t video_mode = kVideoModeColour;                 // BIOS data area 49h
  std::uint8_t columns = kScreenColumns;                      // 4Ah
  std::uint16_t page_offset = 0;                              // 4Eh
  std::uint8_t active_page = 0;
  std::uint8_t font_rows_minus_one = kLastRow;  // 0: the adapter does not report it
  std::uint8_t display_combination = kDisplayCombinationSupported;  // 1Ah: call supported
  std::uint8_t display_code = kDisplayVgaColour;
  std::array<std::uint8_t, 256 * 3> colour_registers{};  // red, green, blue, 0..63 each
  bool blink = true;  // attribute bit 7: true blinks, false bright background
  std::uint8_t cursor_row = 0;
  std::uint8_t cursor_column = 0;
  std::uint16_t cursor_shape = kCursorNormal;
  // Characters drawn beside the cells' bytes, one entry a cell of video memory.
  CellCharacters characters{kVideoMemorySize / 2};
  // The display shows Unicode characters (the locale's character set is UTF-8).
  bool utf8_locale = false;

  VideoState();  // standard VGA text colours in the registers
};

struct CursorPosition {
  std::uint8_t row;
  std::uint8_t column;
};

class BiosServices {
 public:
  virtual ~BiosServices() = default;

  // --- video: implemented over VideoState ---
  std::span<std::uint8_t> VideoMemory() { return video_.video_memory; }
  std::uint8_t VideoMode() const { return video_.video_mode; }
  std::uint8_t ScreenColumns() const { return video_.columns; }
  std::uint16_t PageOffset() const { return video_.page_offset; }
  std::uint8_t ActivePage() const { return video_.active_page; }
  // Number of text rows minus one; 0 when the adapter does not report it.
  std::uint8_t FontRowsMinusOne() const { return video_.font_rows_minus_one; }
  // The display-combination answer (1Ah when supported) and the display code.
  std::uint8_t DisplayCombination() const { return video_.display_combination; }
  std::uint8_t DisplayCode() const { return video_.display_code; }
  void ReadColourRegisters(std::uint8_t first, std::span<std::uint8_t> rgb) const;
  void SetColourRegisters(std::uint8_t first, std::span<const std::uint8_t> rgb);
  void SetBlink(bool blink) { video_.blink = blink; }
  void SetCursorPosition(std::uint8_t page, std::uint8_t row, std::uint8_t column);
  CursorPosition GetCursorPosition(std::uint8_t page) const;
  void SetCursorShape(std::uint16_t shape) { video_.cursor_shape = shape; }

  VideoState& video() { return video_; }
  const VideoState& video() const { return video_; }

  // --- keyboard: each backend's own ---
  virtual bool KeyWaiting() = 0;
  // Waits for a key and removes it: scan code in the high byte, character in the low byte.
  virtual std::uint16_t ReadKey() = 0;
  virtual std::uint8_t ShiftFlags() = 0;

  // Type-ahead. Every key carries the moment it arrived (a pasted key: the moment its paste
  // began). A screen that waits for keys is first presented through PresentForKeys, which
  // gives the moment the user could first see it; DiscardTypeAhead then drops the keys that
  // arrived before that moment (also those still on their way, when they come), typed or
  // pasted: they were not meant for that screen. When a screen that waited closes,
  // DropPastes drops what is left of the pastes sent so far, so that a paste never reaches
  // the command loop or a later screen.
  virtual KeyMoment PresentForKeys() = 0;
  virtual void DiscardTypeAhead(KeyMoment shown) = 0;
  virtual void DropPastes() = 0;
  // Blocks until a key is waiting or the shift flags may have changed. The terminal backend
  // presents the screen first.
  virtual void WaitForInput() = 0;

 protected:
  VideoState video_;
};

}  // namespace fbrowse::platform
