// The system's screens on displays of other sizes than 80 x 25: every window looks exactly as it
// does on the 80 x 25 grid, stands where the placement rule puts it (bars across the display,
// windows at the bottom kept there, the others centred, popups at the cursor; on a display
// narrower or lower than the grid, kept on it, or cut so that the cursor's field shows),
// changes no other cell, and gives every cell of the display back when it closes.
#include "screen/grid_placement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "browser/records/data_area.h"
#include "browser/records/screen_catalogue.h"
#include "fields/validation.h"
#include "platform/key_codes.h"
#include "platform/virtual_machine.h"
#include "screen/painter.h"
#include "screen/records/record_builder.h"
#include "screen/runtime.h"
#include "screen/save_stack.h"
#include "screen/show_screen.h"

namespace fbrowse::testing {
namespace {

using platform::DisplaySize;
using screen::kYes;

constexpr DisplaySize kSizes[] = {{40, 10}, {60, 20},  {79, 24}, {80, 24},
                                  {80, 25}, {132, 43}, {200, 60}};
constexpr std::uint16_t kEnter = platform::kKeyEnter, kEsc = platform::kKeyEsc,
                        kAnyKey = platform::LetterKey('a');

std::string SizeName(DisplaySize s) {
  return std::to_string(s.columns) + " x " + std::to_string(s.rows);
}

// A keyboard that keeps the whole display at each wait.
struct DisplayAtWaitBios : platform::VirtualBios {
  void WaitForInput() override {
    const auto video = VideoMemory();
    screens.emplace_back(video.begin(), video.end());
    VirtualBios::WaitForInput();
  }
  std::vector<std::vector<std::uint8_t>> screens;
};

struct Rig {
  explicit Rig(DisplaySize size) {
    bios.SetDisplaySize(size);
    browser::records::UseCheckPopups(rt, catalogue);
    rt.info_line = catalogue.info_line;
  }
  DisplayAtWaitBios bios;
  browser::DataArea data;
  screen::Runtime rt{bios, screen::AreaBytes(data)};
  browser::records::ScreenCatalogue catalogue;
};

// Cell (column, row) of a display `columns` wide: character, then attribute.
std::uint16_t CellOf(const std::vector<std::uint8_t>& video, int columns, int column, int row) {
  const std::size_t at = (std::size_t(row) * std::size_t(columns) + std::size_t(column)) * 2;
  return std::uint16_t(video[at] | video[at + 1] << 8);
}

std::string Hex(std::uint16_t cell) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", cell);
  return text;
}

// How a window is placed on a display of size s: where its grid cell (0, 0) lands.
enum class Place { centred, bottom, top_bar, bottom_bar };

struct Shift {
  int columns, rows;
};

Shift ShiftOf(Place place, DisplaySize s) {
  switch (place) {
    case Place::centred:
      return {(s.columns - 80) / 2, std::max(0, (s.rows - 25) / 2)};
    case Place::bottom:
    case Place::bottom_bar:
      return {0, s.rows - 25};
    case Place::top_bar:
      return {0, 0};
  }
  return {0, 0};
}

struct SizedShift {
  DisplaySize size;
  Shift shift;
};

struct WindowCase {
  const char* what;
  std::function<void(Rig&)> show;  // shows the screen; it is seen at wait `wait`, or after
  int wait;                        // -1: the display after the call
  int column, row, columns, rows;  // the grid rectangle it paints, shadow included
  Place place;
  // Where the window stands instead on displays where `place` alone does not put it (too
  // small for it, or one row lower than it is high).
  std::vector<SizedShift> instead = {};
};

// Everything the window paints, and nothing else: the grid rectangle at 80 x 25 and the
// placed one at size s hold the same cells, a bar's cells right of grid column 79 are blanks
// in its last cell's attribute, and every other cell is still the fill.
void ExpectPlacedAsOnTheGrid(const WindowCase& c, DisplaySize s) {
  constexpr std::uint8_t kFill = '.', kFillAttribute = 0x07;
  auto shown = [&](DisplaySize size) {
    auto rig = std::make_unique<Rig>(size);
    auto video = rig->bios.VideoMemory();
    for (std::size_t i = 0; i < video.size(); i += 2) {
      video[i] = kFill;
      video[i + 1] = kFillAttribute;
    }
    try {
      c.show(*rig);
    } catch (const platform::OutOfKeys&) {
    }
    if (c.wait < 0) return std::vector<std::uint8_t>(video.begin(), video.end());
    return rig->bios.screens.at(std::size_t(c.wait));
  };
  const std::vector<std::uint8_t> grid = shown({80, 25});
  const std::vector<std::uint8_t> display = shown(s);
  Shift shift = ShiftOf(c.place, s);
  for (const SizedShift& i : c.instead) {
    if (i.size == s) shift = i.shift;
  }
  const bool bar = c.place == Place::top_bar || c.place == Place::bottom_bar;
  int wrong = 0;
  for (int row = 0; row < s.rows && wrong < 5; ++row) {
    for (int column = 0; column < s.columns && wrong < 5; ++column) {
      const int grid_column = column - shift.columns, grid_row = row - shift.rows;
      const bool inside = grid_row >= c.row && grid_row < c.row + c.rows &&
                          grid_column >= c.column && grid_column < c.column + c.columns;
      std::uint16_t want = std::uint16_t(kFill | kFillAttribute << 8);
      if (inside) {
        want = CellOf(grid, 80, grid_column, grid_row);
      } else if (bar && grid_row >= c.row && grid_row < c.row + c.rows && column >= 80) {
        want = std::uint16_t(' ' | (CellOf(grid, 80, 79, grid_row) & 0xFF00));
      }
      const std::uint16_t got = CellOf(display, s.columns, column, row);
      if (got != want) {
        ++wrong;
        ADD_FAILURE() << c.what << " at " << SizeName(s) << ": display column " << column
                      << ", row " << row << " holds " << Hex(got) << ", not " << Hex(want);
      }
    }
  }
}

void Bar(Rig& r, std::span<std::uint8_t> record) {
  r.rt.state.paint_only = kYes;
  r.rt.state.keep_screen = kYes;
  screen::ShowScreen(r.rt, record);
}

const std::vector<SizedShift> kFileNamePromptInstead = {{{40, 10}, {-14, -12}},
                                                        {{60, 20}, {-10, -2}}};

// A whole screen without fields: its upper-left part, on 24 rows all but its first row.
const std::vector<SizedShift> kWholeScreenInstead = {
    {{40, 10}, {0, 0}}, {{60, 20}, {0, 0}}, {{79, 24}, {0, -1}}, {{80, 24}, {0, -1}}};

const std::vector<WindowCase>& Cases() {
  static const std::vector<WindowCase> cases = {
      {"title line", [](Rig& r) { Bar(r, r.catalogue.title_line); }, -1, 0, 0, 80, 1,
       Place::top_bar},
      {"key-help line", [](Rig& r) { Bar(r, r.catalogue.key_help_line); }, -1, 0, 24, 80, 1,
       Place::bottom_bar},
      {"not-found message", [](Rig& r) { Bar(r, r.catalogue.not_found_message); }, -1, 0, 24, 22, 1,
       Place::bottom},
      {"info line",
       [](Rig& r) {
         r.rt.state.paint_only = kYes;
         screen::ShowScreen(r.rt, r.catalogue.info_line);
       },
       -1, 0, 24, 80, 1, Place::bottom_bar},
      {"search prompt", [](Rig& r) { screen::ShowScreen(r.rt, r.catalogue.search_prompt); }, 0, 1,
       19, 38, 6, Place::bottom},
      {"required popup over the search prompt",
       [](Rig& r) {
         r.bios.ScriptKey(kEnter);
         screen::ShowScreen(r.rt, r.catalogue.search_prompt);
       },
       1, 1, 19, 38, 6, Place::bottom},
      // Too wide for 40 columns: the field's first cell and the window's left part show; kept
      // on the display where it fits.
      {"file-name prompt", [](Rig& r) { screen::ShowScreen(r.rt, r.catalogue.file_name_prompt); },
       0, 14, 14, 54, 8, Place::centred, kFileNamePromptInstead},
      {"required popup over the file-name prompt",
       [](Rig& r) {
         r.bios.ScriptKey(kEnter);
         screen::ShowScreen(r.rt, r.catalogue.file_name_prompt);
       },
       1, 14, 14, 54, 8, Place::centred, kFileNamePromptInstead},
      {"critical-error dialog",
       [](Rig& r) { screen::ShowScreen(r.rt, r.catalogue.critical_error_dialog); },
       0,
       16,
       11,
       49,
       9,
       Place::centred,
       {{{40, 10}, {-16, -10}}, {{60, 20}, {-10, 0}}}},
      // One row taller than 24 rows: its top row is cut, so its bottom edge shows.
      {"help page", [](Rig& r) { screen::ShowScreen(r.rt, r.catalogue.help_page); }, 0, 0, 0, 80,
       25, Place::centred, kWholeScreenInstead},
      {"key list", [](Rig& r) { screen::ShowScreen(r.rt, r.catalogue.key_list); }, 0, 0, 0, 80, 25,
       Place::centred, kWholeScreenInstead},
  };
  return cases;
}

TEST(GridPlacement, EveryWindowStandsWhereTheRulePutsItAndLooksAsOnTheGrid) {
  for (DisplaySize s : kSizes) {
    for (const WindowCase& c : Cases()) ExpectPlacedAsOnTheGrid(c, s);
  }
}

// The search prompt's field is on row R - 4, columns 3 to 34, and the cursor stands in it.
TEST(GridPlacement, TheSearchFieldIsFourRowsAboveTheBottomAtEverySize) {
  for (DisplaySize s : kSizes) {
    Rig r(s);
    EXPECT_THROW(screen::ShowScreen(r.rt, r.catalogue.search_prompt), platform::OutOfKeys);
    const auto& shown = r.bios.screens.at(0);
    for (int column = 3; column <= 34; ++column) {
      EXPECT_EQ(CellOf(shown, s.columns, column, s.rows - 4) >> 8, r.rt.input_attribute)
          << SizeName(s) << " column " << column;
    }
    EXPECT_EQ(r.bios.GetCursorPosition(0).row, s.rows - 4) << SizeName(s);
    EXPECT_EQ(r.bios.GetCursorPosition(0).column, 3) << SizeName(s);
  }
}

struct CloseCase {
  const char* what;
  std::function<void(Rig&)> show;               // shows the screen and closes it again
  std::function<void(Rig&)> prepare = nullptr;  // paints what lies under it first
};

TEST(GridPlacement, ClosingAWindowGivesEveryCellOfTheDisplayBack) {
  const std::vector<CloseCase> cases = {
      {"file-name prompt, Esc",
       [](Rig& r) {
         r.bios.ScriptKeys({kEsc});
         screen::ShowScreen(r.rt, r.catalogue.file_name_prompt);
       }},
      {"search prompt, its popup, Esc",
       [](Rig& r) {
         r.bios.ScriptKeys({kEnter, kAnyKey, kEsc});
         screen::ShowScreen(r.rt, r.catalogue.search_prompt);
       }},
      {"help page, any key",
       [](Rig& r) {
         r.bios.ScriptKeys({kAnyKey});
         screen::ShowScreen(r.rt, r.catalogue.help_page);
       }},
      {"key list, any key",
       [](Rig& r) {
         r.bios.ScriptKeys({kAnyKey});
         screen::ShowScreen(r.rt, r.catalogue.key_list);
       }},
      {"critical-error dialog, Esc",
       [](Rig& r) {
         r.bios.ScriptKeys({kEsc});
         screen::ShowScreen(r.rt, r.catalogue.critical_error_dialog);
       }},
      {"info line switched on and off in the search prompt, over the key-help line",
       [](Rig& r) {
         r.bios.ScriptKeys({platform::kKeyInfoLine, kAnyKey, platform::kKeyInfoLine, kEsc});
         screen::ShowScreen(r.rt, r.catalogue.search_prompt);
       },
       [](Rig& r) { Bar(r, r.catalogue.key_help_line); }},
      {"key-help line waiting for a key",
       [](Rig& r) {
         r.bios.ScriptKeys({kAnyKey});
         screen::ShowScreen(r.rt, r.catalogue.key_help_line);
       }},
      {"start screen opened and closed",
       [](Rig& r) {
         r.rt.state.paint_only = kYes;
         screen::ShowScreen(r.rt, r.catalogue.start_screen);
         screen::ShowScreen(r.rt, r.catalogue.start_screen);
       }},
  };
  for (DisplaySize s : kSizes) {
    for (const CloseCase& c : cases) {
      auto r = std::make_unique<Rig>(s);
      auto video = r->bios.VideoMemory();
      for (std::size_t i = 0; i < video.size(); ++i) video[i] = std::uint8_t(i * 7 + i / 13);
      if (c.prepare) c.prepare(*r);
      const std::vector<std::uint8_t> before(video.begin(), video.end());
      c.show(*r);
      const std::vector<std::uint8_t> after(video.begin(), video.end());
      const auto first = std::mismatch(before.begin(), before.end(), after.begin());
      EXPECT_TRUE(first.first == before.end())
          << c.what << " at " << SizeName(s) << ": byte " << (first.first - before.begin())
          << " of the display did not come back";
      EXPECT_EQ(r->rt.state.save_index, 0) << c.what;
    }
  }
}

// A popup at the cursor moves as the screen under the cursor moved, then as little more as
// keeps it and its shadow on the display.
TEST(GridPlacement, APopupAtTheCursorStaysBesideItAndOnTheDisplay) {
  struct Case {
    const char* what;
    screen::GridWindow popup;  // already moved to the cursor, on the grid
    screen::GridPlacement under;
    DisplaySize display;
    int column_shift, row_shift;
  };
  const screen::GridPlacement bottom_on_24{0, -1, false}, bottom_on_60{0, 35, false};
  const std::vector<Case> cases = {
      {"beside the search field", {4, 20, 22, 3, true, true}, bottom_on_60, {200, 60}, 0, 35},
      {"over a field on grid row 1 on 24 rows",
       {4, 0, 22, 3, true, true},
       bottom_on_24,
       {80, 24},
       0,
       0},
      {"past the right edge", {70, 10, 22, 3, true, true}, {60, 17, false}, {132, 43}, 38, 17},
      {"at 80 x 25 the grid is the display", {70, 10, 22, 3, true, true}, {}, {80, 25}, 0, 0},
      {"past the right and the top edge of 40 x 10",
       {30, 5, 22, 3, true, true},
       {0, -15, false},
       {40, 10},
       -14,
       -5},
  };
  for (const Case& c : cases) {
    const screen::GridPlacement p = screen::PlaceWindow(c.popup, c.display, c.under);
    EXPECT_EQ(p.column_shift, c.column_shift) << c.what;
    EXPECT_EQ(p.row_shift, c.row_shift) << c.what;
    EXPECT_FALSE(p.spans_display) << c.what;
  }
}

// A window whose shadow would reach grid row 25, below the grid's last row, at every size of
// the display: 80 x 25, 80 x 24 (where windows at the bottom move up one row), a display one
// row taller than the grid, and larger ones. At the window's wait its shadow has 08h on every
// cell of the display that the close gives back and on no other cell, nothing outside the
// display's cells has changed, and after the close all of video memory is as before.
TEST(GridPlacement, AShadowIsDrawnOnlyOnDisplayCellsThatTheCloseGivesBack) {
  namespace wf = screen::window_flag;
  struct Case {
    const char* what;
    screen::records::Window window;
    std::vector<std::uint16_t> keys;
    std::size_t wait;  // the wait at which the window of `window` (or its popup) is shown
    bool shaded;       // some of its shadow lies on the grid, where the close gives it back
  };
  auto window = [](std::uint8_t column, std::uint8_t row, std::uint8_t width, std::uint8_t height) {
    return screen::records::Window{.column = column,
                                   .row = row,
                                   .width = width,
                                   .height = height,
                                   .flags = wf::shadow,
                                   .screen_id = "00077"};
  };
  const std::vector<Case> cases = {
      {"one-row bar on row 24", window(0, 24, 22, 1), {kAnyKey}, 0, false},
      {"bar at the right end of row 24", window(50, 24, 30, 1), {kAnyKey}, 0, false},
      {"window on rows 20 to 24", window(10, 20, 30, 5), {kAnyKey}, 0, true},
      {"window on rows 1 to 24", window(5, 1, 40, 24), {kAnyKey}, 0, true},
      {"window as high as the grid", window(10, 0, 60, 25), {kAnyKey}, 0, true},
      {"window on rows 0 to 23", window(3, 0, 70, 24), {kAnyKey}, 0, true},
      // A required field on grid row 23, left empty: its popup at the cursor covers rows 22
      // to 24.
      {"required popup on rows 22 to 24", window(0, 20, 40, 5), {kEnter, kAnyKey, kEsc}, 1, true},
  };
  const DisplaySize sizes[] = {{80, 25},  {80, 24}, {80, 26}, {132, 43},
                               {200, 60}, {40, 10}, {60, 20}, {79, 24}};
  struct Shown {
    std::vector<std::uint8_t> video;  // all of video memory
    screen::ScreenState state;
  };
  // A keyboard that keeps all of video memory and the shown window at each wait.
  struct KeepingBios : platform::VirtualBios {
    void WaitForInput() override {
      shown.push_back({{video().video_memory.begin(), video().video_memory.end()}, rt->state});
      VirtualBios::WaitForInput();
    }
    const screen::Runtime* rt = nullptr;
    std::vector<Shown> shown;
  };
  for (const Case& c : cases) {
    screen::records::RecordBuilder builder;
    builder.SetWindow(c.window);
    for (std::uint8_t row = 0; row < c.window.height; ++row) {
      builder.Row(row, {{c.window.width, 0x1F}});
    }
    if (c.wait > 0) {
      builder.AddField({.column = 2,
                        .row = 3,
                        .attribute = 0x30,
                        .width = 20,
                        .type = screen::field_type::text,
                        .options = screen::field_option::required,
                        .data = offsetof(browser::DataArea, search_text)});
    }
    std::vector<std::uint8_t> record = builder.Build();
    for (DisplaySize s : sizes) {
      SCOPED_TRACE(std::string(c.what) + " at " + SizeName(s));
      auto bios = std::make_unique<KeepingBios>();
      bios->SetDisplaySize(s);
      auto data = std::make_unique<browser::DataArea>();
      screen::Runtime rt(*bios, screen::AreaBytes(*data));
      browser::records::ScreenCatalogue catalogue;
      browser::records::UseCheckPopups(rt, catalogue);
      bios->rt = &rt;
      auto& memory = bios->video().video_memory;
      for (std::size_t i = 0; i < memory.size(); ++i) memory[i] = std::uint8_t(i * 7 + i / 13);
      const std::vector<std::uint8_t> before(memory.begin(), memory.end());
      for (std::uint16_t key : c.keys) bios->ScriptKey(key);
      screen::ShowScreen(rt, record);

      ASSERT_GT(bios->shown.size(), c.wait);
      const Shown& at = bios->shown[c.wait];
      const std::vector<std::uint8_t>& under = c.wait > 0 ? bios->shown[c.wait - 1].video : before;
      const std::size_t display_bytes = std::size_t(s.columns) * std::size_t(s.rows) * 2;
      const auto outside =
          std::mismatch(at.video.begin() + std::ptrdiff_t(display_bytes), at.video.end(),
                        before.begin() + std::ptrdiff_t(display_bytes));
      EXPECT_TRUE(outside.first == at.video.end())
          << "video memory byte " << (outside.first - at.video.begin())
          << " outside the display changed";
      // The shadow's cells on the grid: two columns right of the window, one row below it.
      const screen::ScreenState& w = at.state;
      const screen::SaveRectangle saved = screen::SaveRectangleOf(w);
      const int right = w.window_column + w.window_width, bottom = w.window_row + w.window_height;
      int drawn = 0;
      auto check = [&](int column, int row) {
        const int display_column = column + w.placement.column_shift;
        const int display_row = row + w.placement.row_shift;
        if (display_column < 0 || display_column >= s.columns || display_row < 0 ||
            display_row >= s.rows) {
          return;
        }
        const std::size_t attribute =
            (std::size_t(display_row) * std::size_t(s.columns) + std::size_t(display_column)) * 2 +
            1;
        const bool given_back = column <= 79 && row <= 24 &&
                                column < saved.column + saved.columns &&
                                row < saved.row + saved.rows;
        if (given_back) {
          ++drawn;
          EXPECT_EQ(at.video[attribute], screen::kShadowAttribute)
              << "grid column " << column << ", row " << row;
        } else {
          EXPECT_EQ(at.video[attribute], under[attribute])
              << "grid column " << column << ", row " << row << " (display column "
              << display_column << ", row " << display_row << ")";
        }
      };
      for (int row = w.window_row + 1; row <= bottom; ++row) {
        check(right, row);
        check(right + 1, row);
      }
      for (int column = w.window_column + 2; column < right; ++column) check(column, bottom);
      // On a display narrower or lower than the grid a cut window may have its shadow off it.
      if (s.columns >= 80 && s.rows >= 24) {
        EXPECT_EQ(drawn > 0, c.shaded) << drawn << " shadow cells on the display";
      }

      const auto back = std::mismatch(memory.begin(), memory.end(), before.begin());
      EXPECT_TRUE(back.first == memory.end())
          << "video memory byte " << (back.first - memory.begin()) << " did not come back";
      EXPECT_EQ(rt.state.save_index, 0);
    }
  }
}

}  // namespace
}  // namespace fbrowse::testing

namespace fbrowse::testing {
namespace {

// While a screen waits, a terminal smaller than the display shows the window it waits in (a
// popup's while the popup waits) with its shadow, or, when it is larger, the cursor and as much
// of it as fits; once the screen has closed, the display's top-left part again.
TEST(GridPlacement, ATerminalSmallerThanTheDisplayShowsTheWindowThatWaits) {
  using Catalogue = browser::records::ScreenCatalogue;
  using Span = std::span<std::uint8_t>;
  struct OriginBios : platform::VirtualBios {
    void WaitForInput() override {
      origins.push_back({ViewOriginFor({80, 24}), ViewOriginFor({40, 10})});
      VirtualBios::WaitForInput();
    }
    std::vector<std::pair<platform::ViewOrigin, platform::ViewOrigin>> origins;
  };
  struct Case {
    const char* what;
    DisplaySize display;
    std::span<std::uint8_t> (*record)(browser::records::ScreenCatalogue&);
    std::vector<std::uint16_t> keys;
    std::vector<std::pair<platform::ViewOrigin, platform::ViewOrigin>> origins;  // at each wait
  };
  const std::vector<Case> cases = {
      {"search prompt at 200 x 60",
       {200, 60},
       [](Catalogue& c) -> Span { return c.search_prompt; },
       {kEsc},
       {{{0, 36}, {0, 50}}}},
      // The popup stands on rows 55 to 57, its shadow on row 58, beside the cursor (column 3).
      {"required popup over the search prompt at 200 x 60",
       {200, 60},
       [](Catalogue& c) -> Span { return c.search_prompt; },
       {kEnter, kAnyKey, kEsc},
       {{{0, 36}, {0, 50}}, {{0, 35}, {0, 49}}, {{0, 36}, {0, 50}}}},
      // Columns 76 to 124 and rows 28 to 36 with the shadow; on 40 columns the cursor's field
      // (the choice, from column 77 on) and the window's left part.
      {"critical-error dialog at 200 x 60",
       {200, 60},
       [](Catalogue& c) -> Span { return c.critical_error_dialog; },
       {kEsc},
       {{{45, 13}, {76, 27}}}},
      {"help page at 80 x 25: one row taller than 24",
       {80, 25},
       [](Catalogue& c) -> Span { return c.help_page; },
       {kAnyKey},
       {{{0, 1}, {0, 0}}}},
  };
  for (const Case& c : cases) {
    auto bios = std::make_unique<OriginBios>();
    bios->SetDisplaySize(c.display);
    auto data = std::make_unique<browser::DataArea>();
    screen::Runtime rt(*bios, screen::AreaBytes(*data));
    browser::records::ScreenCatalogue catalogue;
    browser::records::UseCheckPopups(rt, catalogue);
    for (std::uint16_t key : c.keys) bios->ScriptKey(key);
    screen::ShowScreen(rt, c.record(catalogue));
    ASSERT_EQ(bios->origins.size(), c.origins.size()) << c.what;
    for (std::size_t i = 0; i < c.origins.size(); ++i) {
      EXPECT_EQ(bios->origins[i].first, c.origins[i].first) << c.what << ", wait " << i;
      EXPECT_EQ(bios->origins[i].second, c.origins[i].second) << c.what << ", wait " << i;
    }
    EXPECT_EQ(bios->ViewOriginFor({40, 10}), (platform::ViewOrigin{0, 0})) << c.what;
  }
}

}  // namespace
}  // namespace fbrowse::testing
