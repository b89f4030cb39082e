// Which part of something too large is shown: the cells of a line a shorter view shows, and the
// part of the display a smaller terminal shows while a screen waits.
#include "platform/view_fit.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/virtual_machine.h"

namespace fbrowse::platform {
namespace {

// Each row names its case, and the name is printed on failure. The expected value is the index of
// the first cell shown, which stays 0 when everything fits or there is no window.
TEST(ViewFit, TheWindowShowsWholeElseItsStartAndTheFocus) {
  struct Case {
    const char* what;
    int shown, total;
    // Both ends are inclusive, so {54, 58} is five cells. An empty {} means no span, which is not
    // the same as {0, 0}, the first cell alone.
    CellSpan window;
    // Cells after the window that should show with it: {54, 58} plus 1 ends at cell 59, so 24
    // cells start at 59 - 24 + 1 = 36. The line's end limits this: {54, 59} plus 1 on 60 cells
    // gives 60 - 10 = 50.
    int trailing;
    // Decides which part of a window too long for the view is shown. For {10, 40} in 24 cells,
    // focus 33 is already within 10 to 33 and leaves the start at 10, while focus 38 moves it to
    // 38 - 24 + 1 = 15.
    CellSpan focus;
    // When true, 25 cells in a view of 24 start at 1 and lose the first cell instead of the last,
    // unless the focus is on cell 0.
    bool one_longer_shows_its_end;
    int first;
  };
  const Case cases[] = {
      {"all fits", 80, 80, {0, 79}, 0, {}, false, 0},
      {"a window in view stays", 24, 60, {0, 9}, 1, {}, true, 0},
      {"a window at the far end comes into view with its shadow",
       24,
       60,
       {54, 58},
       1,
       {56, 56},
       true,
       36},
      {"no further than the end", 10, 60, {54, 59}, 1, {}, true, 50},
      {"too long: its start", 10, 25, {0, 24}, 0, {}, true, 0},
      {"one longer: its end", 24, 25, {0, 24}, 0, {}, true, 1},
      {"one longer, where the end is not wanted", 79, 80, {0, 79}, 0, {}, false, 0},
      {"one longer with the focus on its first cell", 24, 25, {0, 24}, 0, {0, 0}, true, 0},
      {"one longer with the focus further on", 24, 25, {0, 24}, 0, {12, 12}, true, 1},
      {"a focus that fits shows whole", 40, 54, {0, 51}, 2, {30, 49}, false, 10},
      {"a focus longer than the view shows its start", 40, 54, {0, 51}, 2, {1, 50}, false, 0},
      {"a far focus as long as the view", 10, 30, {0, 29}, 0, {20, 29}, false, 20},
      {"a window further on: its start", 24, 60, {10, 40}, 0, {33, 33}, true, 10},
      {"a window further on: its focus", 24, 60, {10, 40}, 0, {38, 38}, true, 15},
      {"no window", 24, 60, {}, 0, {}, true, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(
        FirstShownCell(c.shown, c.total, c.window, c.trailing, c.focus, c.one_longer_shows_its_end),
        c.first)
        << c.what;
  }
}

// A terminal smaller than the display shows its top-left part, unless a screen waits: then the
// window it waits in, or the cursor and as much of the window as fits.
TEST(ViewFit, ASmallerTerminalShowsTheWindowAScreenWaitsIn) {
  struct Case {
    const char* what;
    ViewFocus focus;
    std::uint8_t cursor_column, cursor_row;
    std::uint16_t cursor_shape;
    DisplaySize view;
    ViewOrigin origin;
  };
  // Rows 54 to 58, and one row more is wanted below them, so a view of 10 rows starts at 59 - 10 +
  // 1 = 50.
  constexpr ViewFocus kSearchPrompt{1, 54, 36, 5, true, true};  // at 200 x 60
  // Columns 50 to 149, wider than the 40-column view: a followed cursor at column 140 gives 140 -
  // 40 + 1 = 101, one not followed leaves the window's start, 50.
  constexpr ViewFocus kWide{50, 20, 100, 5, false, true};
  constexpr ViewFocus kWideWithoutFields{50, 20, 100, 5, false, false};
  const Case cases[] = {
      {"no screen waits", {}, 56, 3, kCursorNormal, {80, 24}, {0, 0}},
      {"the search prompt on 24 rows", kSearchPrompt, 3, 56, kCursorNormal, {80, 24}, {0, 36}},
      {"the search prompt on 40 x 10", kSearchPrompt, 3, 56, kCursorNormal, {40, 10}, {0, 50}},
      {"a terminal as large as the display",
       kSearchPrompt,
       3,
       56,
       kCursorNormal,
       {200, 60},
       {0, 0}},
      {"a terminal larger than the display",
       kSearchPrompt,
       3,
       56,
       kCursorNormal,
       {300, 100},
       {0, 0}},
      {"the cursor far right in a wide window", kWide, 140, 22, kCursorNormal, {40, 10}, {101, 15}},
      {"a hidden cursor is not followed",
       kWide,
       140,
       22,
       kCursorNormal | kCursorHidden,
       {40, 10},
       {50, 15}},
      {"a cursor outside any field is not followed",
       kWideWithoutFields,
       140,
       22,
       kCursorNormal,
       {40, 10},
       {50, 15}},
      {"a window past the display's edge",
       {190, 58, 30, 10, true, true},
       0,
       0,
       kCursorNormal,
       {40, 10},
       {160, 50}},
  };
  for (const Case& c : cases) {
    // A new machine for each case, so no focus, cursor or shape carries over from the one before.
    VirtualBios bios;
    bios.SetDisplaySize({200, 60});
    bios.SetViewFocus(c.focus);
    // The row goes before the column here, the reverse of their order in Case.
    bios.SetCursorPosition(0, c.cursor_row, c.cursor_column);
    bios.SetCursorShape(c.cursor_shape);
    EXPECT_EQ(bios.ViewOriginFor(c.view), c.origin)
        << c.what << ": " << bios.ViewOriginFor(c.view).column << ", "
        << bios.ViewOriginFor(c.view).row;
  }
  // The command loop's wait: no screen waits.
  VirtualBios bios;
  bios.SetDisplaySize({200, 60});
  bios.SetViewFocus(kSearchPrompt);
  // The wait below needs a scripted key, since it throws OutOfKeys when the script runs out.
  bios.ScriptKey(0x1E61);
  bios.ReadCommandKey();
  // The focus set above no longer counts after the command wait; in the table the same prompt
  // moves a 40 x 10 view to row 50.
  EXPECT_EQ(bios.ViewOriginFor({40, 10}), (ViewOrigin{0, 0}));
}

}  // namespace
}  // namespace fbrowse::platform
