// The BIOS and video-memory services the screen runtime and the browser rely on: text video
// memory, the BIOS data area, cursor, blink state, colour registers and the keyboard. The video
// side is plain memory (VideoState) shared by both backends; the keyboard is each backend's own.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/cell_characters.h"
#include "platform/screen_grid.h"
#include "platform/zeroed_cells.h"

namespace fbrowse::platform {

// A moment on the keyboard's clock (milliseconds on a terminal, a count of events on the
// virtual machine). Moments are only compared; a screen's moment is never a key's.
using KeyMoment = std::chrono::milliseconds;

// Room for the largest display, so that no size change ever allocates.
inline constexpr std::size_t kVideoMemorySize = std::size_t(kMaxScreenColumns) * kMaxScreenRows * 2;
inline constexpr std::uint16_t kCursorNormal = 0x0607;
inline constexpr std::uint16_t kCursorInsert = 0x0207;
inline constexpr std::uint16_t kCursorHidden = 0x2000;  // start line bit 5: no cursor shows
inline constexpr std::uint8_t kShiftAlt = 0x08;
inline constexpr std::uint8_t kDisplayCombinationSupported = 0x1A;
inline constexpr std::uint8_t kDisplayVgaColour = 0x08;
// Video modes of the BIOS data area: 0 to 3 are the colour text modes, 7 the monochrome one.
inline constexpr std::uint8_t kVideoModeColour = 3;
inline constexpr std::uint8_t kLastColourMode = 3;
inline constexpr std::uint8_t kVideoModeMonochrome = 7;

// The window a screen waits in, in display cells (width 0 while no screen waits), with its
// shadow or not, and whether the cursor stands in one of its fields: a terminal smaller than
// the display shows the part of the display around it and the cursor
// (BiosServices::ViewOriginFor).
struct ViewFocus {
  int column = 0, row = 0, width = 0, height = 0;
  bool shadow = false;
  bool cursor = false;
  bool operator==(const ViewFocus&) const = default;
};

// Everything a text-mode adapter holds, as plain data. Both backends keep one; the terminal
// backend presents `video_memory` on the terminal.
struct VideoState {
  // Cells: character, attribute. Room for the largest display, of which only the cells a display
  // uses are ever touched (zero pages until then).
  ZeroedCells<std::uint8_t> video_memory{kVideoMemorySize};
  std::uint8_t video_mode = kVideoModeColour;                 // BIOS data area 49h
  std::uint16_t columns = kScreenColumns;                     // 4Ah (a word)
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
  // Characters drawn beside the cells' bytes, one entry a cell of the display.
  CellCharacters characters{std::size_t(kScreenColumns) * kScreenRows};
  // The display shows Unicode characters (the locale's character set is UTF-8).
  bool utf8_locale = false;
  ViewFocus view_focus{};

  VideoState();  // standard VGA text colours in the registers
};

struct DisplaySize {
  int columns = kScreenColumns;
  int rows = kScreenRows;
  bool operator==(const DisplaySize&) const = default;
};

// Called when the display has taken a new size (see TakeRequestedDisplaySize); `context` is
// whatever was registered with it.
using DisplayChangeHandler = void (*)(void* context);

struct CursorPosition {
  std::uint8_t row;
  std::uint8_t column;
};

// The display cell a view of the display shows in its top-left corner.
struct ViewOrigin {
  int column = 0, row = 0;
  bool operator==(const ViewOrigin&) const = default;
};

class BiosServices {
 public:
  virtual ~BiosServices() = default;

  // --- video: implemented over VideoState ---
  // The display's cells: ScreenColumns() x ScreenRows(), row after row.
  std::span<std::uint8_t> VideoMemory() {
    return std::span(video_.video_memory).first(VideoMemoryBytes());
  }
  std::uint8_t VideoMode() const { return video_.video_mode; }
  std::uint16_t ScreenColumns() const { return video_.columns; }
  // The display's rows: the font information's answer plus one, 25 when it gives none.
  int ScreenRows() const {
    return video_.font_rows_minus_one != 0 ? video_.font_rows_minus_one + 1 : kScreenRows;
  }
  DisplaySize Size() const { return {ScreenColumns(), ScreenRows()}; }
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
  // The runtime names the window a screen waits in before each wait, and nothing once the
  // screen has closed.
  void SetViewFocus(const ViewFocus& focus) { video_.view_focus = focus; }
  // Where a view of `view` cells (a terminal smaller than the display) starts on the display:
  // at the top-left corner, unless a screen waits; then the window it waits in shows, or, when
  // it is larger than the view, the cursor and as much of the window as fits, as the runtime
  // places a window larger than the display (platform/view_fit.h).
  ViewOrigin ViewOriginFor(DisplaySize view) const;

  VideoState& video() { return video_; }
  const VideoState& video() const { return video_; }

  // --- display size ---
  // Sets the size the BIOS data area and the font information report, clipped to the
  // largest display. Video memory keeps its bytes; what they show is the caller's to repaint.
  void SetDisplaySize(DisplaySize size);
  // The backend reports the size it now has to show on (a terminal resize); the display takes
  // it only at TakeRequestedDisplaySize, and only if it is at least the smallest display.
  void RequestDisplaySize(DisplaySize size) { requested_size_ = size; }
  // Takes a requested size: clipped to the largest display, ignored below the smallest one.
  // When the size changes the registered handler is called. Returns true when it changed.
  bool TakeRequestedDisplaySize();
  void SetDisplayChangeHandler(DisplayChangeHandler handler, void* context) {
    display_change_handler_ = handler;
    display_change_context_ = context;
  }
  // The wait of the command loop (the DOS console read): the one place where the display
  // takes a new size, so that no screen ever changes size while it waits.
  std::uint16_t ReadCommandKey();

  // --- keyboard: each backend's own ---
  virtual bool KeyWaiting() = 0;
  // Waits for a key and removes it: scan code in the high byte, character in the low byte.
  virtual std::uint16_t ReadKey() = 0;
  // The moment the key that ReadKey returned last arrived (a pasted key: its paste began).
  virtual KeyMoment LastKeyArrived() const = 0;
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
  // Drops the pasted keys whose paste began before `moment` (also those still on their way);
  // typed keys stay. For a screen a key asked for: a paste begun with that key is not its own.
  virtual void DiscardPastesBefore(KeyMoment moment) = 0;
  virtual void DropPastes() = 0;
  // Blocks until a key is waiting, the shift flags may have changed or the backend has
  // requested a new display size. The terminal backend presents the screen first.
  virtual void WaitForInput() = 0;

  // --- the terminal's own screen ---
  // Shows rows first_row to first_row + count - 1 of the display once on the screen the
  // program found (giving the terminal back first if it was taken), as lines of text below
  // what that screen shows, so that they stay in its scroll-back when the program has ended.
  // The colours of `plain_attribute` show as the terminal's own colours; blanks in it at the
  // end of a row are left out.
  virtual void PrintRows(int first_row, int count, std::uint8_t plain_attribute) = 0;

 protected:
  VideoState video_;

 private:
  std::size_t VideoMemoryBytes() const {
    return std::min(video_.video_memory.size(), std::size_t(ScreenColumns()) * ScreenRows() * 2);
  }

  std::optional<DisplaySize> requested_size_;
  DisplayChangeHandler display_change_handler_ = nullptr;
  void* display_change_context_ = nullptr;
};

}  // namespace fbrowse::platform
