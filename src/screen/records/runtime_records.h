// The records the runtime shows on its own behalf, for a program to make its own copies of:
// the five check popups (Runtime::check_popups), the info line (Runtime::info_line) and the
// critical-error dialog (criterr::CriticalErrorContext::dialog), laid out as the runtime's
// messages are, and the colours of a start screen's palette.
//
//   constexpr auto kRequired = MakeRecord<[] { return CheckPopup("00049", 22, "Cannot be empty");
//   }>();
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "screen/record_format.h"
#include "screen/records/record_builder.h"

namespace fbrowse::screen::records {

// Red, green and blue (0 to 63) of the sixteen text colours, as the system's start screen
// swaps them in.
inline constexpr std::array<std::uint8_t, kPaletteBlockSize> kRuntimePalette{
    0,  0,  0,  0,  5,  29, 0,  35, 0,  21, 42, 42,  // colours 0 to 3
    42, 0,  0,  42, 0,  42, 33, 16, 0,  42, 42, 42,  // 4 to 7
    21, 21, 21, 21, 21, 63, 21, 63, 21, 21, 48, 63,  // 8 to 11
    63, 21, 21, 63, 21, 63, 56, 48, 1,  63, 63, 63,  // 12 to 15
};

// A check popup ("00004", "00005", "00049", "00050" or "00060"), `width` cells wide, at the
// cursor and one row above it: a double frame in 4Fh, a sign in 0Bh and `message` in 0Eh.
// With `split` the message row is a 19-character text and the right frame an item of its own.
constexpr RecordBuilder CheckPopup(std::string_view screen_id, std::uint8_t width,
                                   const Chars& message, bool split = false) {
  constexpr std::uint8_t kTopLeft = 0xC9, kTopRight = 0xBB, kBottomLeft = 0xC8, kBottomRight = 0xBC,
                         kHorizontal = 0xCD, kVertical = 0xBA;
  RecordBuilder r;
  r.SetWindow({.column = 1,
               .row = 255,
               .width = width,
               .height = 3,
               .flags = window_flag::at_cursor | window_flag::shadow,
               .screen_id = screen_id});
  r.Row(0, {{width, 0x4F}});
  r.Row(1, {{1, 0x4F}, {5, 0x0B}, {std::uint8_t(width - 7), 0x0E}, {1, 0x4F}});
  r.Row(2, {{width, 0x4F}});
  r.Text(0, 0, width, FrameLine(width, kTopLeft, kHorizontal, kTopRight));
  if (split) {
    r.Text(0, 1, 19, Byte(kVertical) + " (!) " + Pad(message, 13));
    r.Text(std::uint8_t(width - 1), 1, 1, Byte(kVertical));
  } else {
    r.Text(0, 1, width, Byte(kVertical) + " (!) " + Pad(message, width - 7) + Byte(kVertical));
  }
  r.Text(0, 2, width, FrameLine(width, kBottomLeft, kHorizontal, kBottomRight));
  return r;
}

// The info line "00033" on row 24: the cursor's column and row and the screen id, in three
// display fields whose FieldBuffers (2, 2 and 5 characters) are at the data-area offsets given.
constexpr RecordBuilder InfoLine(std::uint16_t column_buffer, std::uint16_t row_buffer,
                                 std::uint16_t screen_id_buffer) {
  RecordBuilder r;
  r.SetWindow(
      {.row = 24, .width = 80, .height = 1, .flags = window_flag::bar, .screen_id = "00033"});
  r.Row(0,
        {{4, 0x4F}, {7, 0x4B}, {3, 0x4E}, {4, 0x4F}, {4, 0x4E}, {3, 0x4F}, {6, 0x4E}, {49, 0x4F}});
  r.Text(0, 0, 15, "    Cursor col ");
  r.Text(18, 0, 4, "row ");
  r.Text(25, 0, 6, "Scrn: ");
  struct Shown {
    std::uint8_t column, width;
    std::uint16_t buffer;
  };
  for (const Shown& f :
       {Shown{15, 2, column_buffer}, Shown{22, 2, row_buffer}, Shown{31, 5, screen_id_buffer}}) {
    r.AddField({.column = f.column,
                .row = 0,
                .attribute = 0x4F,
                .width = f.width,
                .type = field_type::display,
                .data = f.buffer});
  }
  return r;
}

// The critical-error dialog "00082": a framed window of 47 x 8 cells at column 16, row 11,
// with the error's text in a display field and the Retry / Cancel choice under it, over a
// FieldBuffer<45> and a ChoiceResult<45> at the data-area offsets given.
constexpr RecordBuilder CriticalErrorDialog(std::uint16_t text_buffer,
                                            std::uint16_t choice_buffer) {
  constexpr std::uint8_t kTopLeft = 0xC9, kTopRight = 0xBB, kBottomLeft = 0xC8, kBottomRight = 0xBC,
                         kHorizontal = 0xCD, kVertical = 0xBA;
  constexpr std::uint8_t kDoubleBang = 0x13, kUp = 0x18, kDown = 0x19;
  RecordBuilder r;
  r.SetWindow({.column = 16,
               .row = 11,
               .width = 47,
               .height = 8,
               .flags = window_flag::shadow,
               .separator = 0,
               .screen_id = "00082"});
  r.Row(0, {{47, 0x6F}});
  r.Row(1, {{1, 0x6F}, {1, 0x80}, {44, 0x8E}, {1, 0x6F}});
  r.Row(2, {{47, 0x6F}});
  r.Row(3, {{1, 0x6F}, {45, 0x1F}, {1, 0x6F}});
  r.Row(4, {{1, 0x6F}, {45, 0x17}, {1, 0x6F}});
  r.Row(5, {{1, 0x6F}, {45, 0x0B}, {1, 0x6F}});
  r.Row(6, {{1, 0x6F}, {45, 0x0B}, {1, 0x6F}});
  r.Row(7, {{47, 0x6F}});
  TextId edge = r.AddText(Byte(kVertical));
  r.Text(0, 0, 47, FrameLine(47, kTopLeft, kHorizontal, kTopRight));
  r.Text(0, 1, 10, Byte(kVertical) + Byte(kDoubleBang) + Pad(" Error", 8));
  r.Item(46, 1, edge);
  for (std::uint8_t row : {2, 3, 5, 6}) r.Item(0, row, edge).Item(46, row, edge);
  r.Text(0, 4, 35,
         Byte(kVertical) +
             Pad(Chars(" Choose with ") + Byte(kUp) + Byte(kDown) + " and press Enter", 34));
  r.Item(46, 4, edge);
  r.Text(0, 7, 47, FrameLine(47, kBottomLeft, kHorizontal, kBottomRight));
  r.AddField({.column = 1,
              .row = 2,
              .attribute = 0x6F,
              .width = 45,
              .type = field_type::display,
              .data = text_buffer});
  r.AddField({.column = 1,
              .row = 5,
              .attribute = 0x0B,
              .width = 45,
              .type = field_type::choice,
              .result = choice_buffer,
              .items = {"Retry", "Cancel - Return to Program"}});
  return r;
}

}  // namespace fbrowse::screen::records
