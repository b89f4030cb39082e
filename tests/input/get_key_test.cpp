// GetKey: type-ahead dropped, the lone Alt and Alt combinations, the info line shown before a
// wait (and skipped while a popup's saved state must not be overwritten); PlaceCursor.
#include "input/get_key.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "input/cursor.h"
#include "platform/virtual_machine.h"
#include "screen/records/data_area.h"
#include "screen/records/record_builder.h"
#include "screen/screen_text.h"
#include "screen/show_screen.h"

namespace fbrowse::testing {
namespace {

class GetKeyTest : public ::testing::Test {
 protected:
  platform::VirtualMachine vm;
  screen::DataArea data;
  screen::Runtime rt{vm.bios, {reinterpret_cast<std::uint8_t*>(&data), sizeof data}};
};

TEST_F(GetKeyTest, KeysTypedAheadAreDropped) {
  vm.bios.TypeAhead(0x1E61);
  vm.bios.TypeAhead(0x011B);
  vm.bios.ScriptKey(0x3062);
  EXPECT_EQ(input::GetKey(rt), 0x3062);
  EXPECT_EQ(vm.bios.ScriptedLeft(), 0u);
}

TEST_F(GetKeyTest, AltAloneAndAltCombinations) {
  struct Case {
    const char* what;
    std::vector<std::pair<bool, std::uint16_t>> script;  // true: a key, false: shift flags
    std::uint16_t key;
    std::uint8_t alt_tapped;
  };
  const Case cases[] = {
      {"lone Alt", {{false, platform::kShiftAlt}, {false, 0}}, input::kLoneAlt, 1},
      {"Alt+X", {{false, platform::kShiftAlt}, {true, 0x2D00}, {false, 0}}, 0x2D00, 0},
      {"plain key", {{true, 0x2D78}}, 0x2D78, 0},
      {"Alt held over other shift changes",
       {{false, platform::kShiftAlt}, {false, platform::kShiftAlt | 0x01}, {false, 0}},
       input::kLoneAlt,
       1},
  };
  for (const Case& c : cases) {
    rt.alt_tapped = 1;
    for (auto [is_key, value] : c.script) {
      if (is_key) {
        vm.bios.ScriptKey(value);
      } else {
        vm.bios.ScriptShiftFlags(std::uint8_t(value));
      }
    }
    EXPECT_EQ(input::GetKey(rt), c.key) << c.what;
    EXPECT_EQ(rt.alt_tapped, c.alt_tapped) << c.what;
    while (vm.bios.ScriptedLeft() > 0) vm.bios.WaitForInput();  // Alt back up for the next case
    vm.bios.DiscardTypeAhead();
  }
}

TEST_F(GetKeyTest, TheNextCallClearsAltTapped) {
  vm.bios.ScriptShiftFlags(platform::kShiftAlt);
  vm.bios.ScriptShiftFlags(0);
  vm.bios.ScriptKey(0x1E61);
  EXPECT_EQ(input::GetKey(rt), input::kLoneAlt);
  EXPECT_EQ(rt.alt_tapped, 1);
  EXPECT_EQ(input::GetKey(rt), 0x1E61);
  EXPECT_EQ(rt.alt_tapped, 0);
}

TEST_F(GetKeyTest, EveryPassWaitsInsteadOfSpinning) {
  vm.bios.ScriptShiftFlags(0x01);  // a shift change that is no key
  vm.bios.ScriptKey(0x1E61);
  EXPECT_EQ(input::GetKey(rt), 0x1E61);
  EXPECT_EQ(vm.bios.waits(), 2u);
}

TEST_F(GetKeyTest, PlaceCursorMovesTheCursorAndKeepsItsPosition) {
  rt.state.loop.cursor_column = 5;
  rt.state.loop.cursor_row = 19;
  input::PlaceCursor(rt);
  EXPECT_EQ(vm.bios.GetCursorPosition(0).row, 19);
  EXPECT_EQ(vm.bios.GetCursorPosition(0).column, 5);
  EXPECT_EQ(rt.state.loop.last_cursor_position, 0x1305);
}

// The info line's layout: row 24, three display fields for column, row and screen id.
std::vector<std::uint8_t> InfoLine() {
  using screen::records::Chars;
  screen::records::RecordBuilder r;
  r.SetWindow({.column = 0,
               .row = 24,
               .width = 80,
               .height = 1,
               .flags = screen::window_flag::bar,
               .screen_id = "00033"});
  r.Row(0,
        {{4, 0x4F}, {7, 0x4B}, {3, 0x4E}, {4, 0x4F}, {4, 0x4E}, {3, 0x4F}, {6, 0x4E}, {49, 0x4F}});
  r.Text(0, 0, 15, Chars(" Cursor column "));
  r.Text(18, 0, 4, Chars("row "));
  r.Text(25, 0, 6, Chars("  id: "));
  auto display = [&](std::uint8_t column, std::uint8_t width, std::size_t data) {
    r.AddField({.column = column,
                .row = 0,
                .attribute = 0x4F,
                .width = width,
                .type = screen::field_type::display,
                .data = std::uint16_t(data)});
  };
  display(15, 2, offsetof(screen::DataArea, info_column));
  display(22, 2, offsetof(screen::DataArea, info_row));
  display(31, 5, offsetof(screen::DataArea, info_screen_id));
  return r.Build();
}

class InfoLineTest : public GetKeyTest {
 protected:
  InfoLineTest() {
    rt.info_line = info_line;
    rt.state.loop.info_line_on = 1;
    rt.state.loop.cursor_column = 5;
    rt.state.loop.cursor_row = 19;
    rt.state.current_screen_id = {'0', '0', '4', '0', '6'};
  }
  std::string Row24() { return ScreenText(vm.bios.VideoMemory(), {0, 24, 40, 1}); }
  std::vector<std::uint8_t> info_line = InfoLine();
};

TEST_F(InfoLineTest, ShowsCursorAndScreenBeforeTheWaitAndLeavesTheStateAlone) {
  rt.state.loop.edit_position = 4;
  rt.state.save_index = 2;
  rt.state.save_pointers[1] = 864;
  vm.bios.ScriptKey(0x1E61);
  EXPECT_EQ(input::GetKey(rt), 0x1E61);
  EXPECT_EQ(Row24(), " Cursor column 05 row 19   id: 00406    \n");
  EXPECT_EQ(rt.state.loop.edit_position, 4);
  EXPECT_EQ(rt.state.save_index, 2);
  EXPECT_EQ(rt.state.save_pointers[1], 864);
  EXPECT_EQ(std::string(rt.state.current_screen_id.begin(), rt.state.current_screen_id.end()),
            "00406");
  EXPECT_EQ(rt.state_saved, 0);
  EXPECT_EQ(vm.bios.GetCursorPosition(0).row, 19);
  EXPECT_EQ(vm.bios.GetCursorPosition(0).column, 5);
  EXPECT_EQ(rt.state.loop.last_cursor_position, 0x1305);
}

TEST_F(InfoLineTest, DigitsAreTheValueModulo100) {
  rt.state.loop.cursor_column = 79;
  rt.state.loop.cursor_row = 0;
  input::ShowInfoLine(rt);
  EXPECT_EQ(Row24(), " Cursor column 79 row 00   id: 00406    \n");
  rt.state.loop.cursor_column = 123;
  input::ShowInfoLine(rt);
  EXPECT_EQ(Row24(), " Cursor column 23 row 00   id: 00406    \n");
}

TEST_F(InfoLineTest, SkippedWhileAPopupWaitsSoTheRunningScreensSavedStateSurvives) {
  rt.state.loop.edit_position = 4;  // the running screen's field loop
  screen::SaveScreenState(rt);
  rt.state.loop.edit_position = 0;  // the popup's own run
  const auto before = ScreenText(vm.bios.VideoMemory());
  vm.bios.ScriptKey(0x1E61);
  EXPECT_EQ(input::GetKey(rt), 0x1E61);
  EXPECT_EQ(ScreenText(vm.bios.VideoMemory()), before) << "no info line during the popup";
  screen::RestoreScreenState(rt);
  EXPECT_EQ(rt.state.loop.edit_position, 4);

  vm.bios.ScriptKey(0x1E61);
  input::GetKey(rt);
  EXPECT_EQ(Row24(), " Cursor column 05 row 19   id: 00406    \n") << "back for the next wait";
}

}  // namespace
}  // namespace fbrowse::testing
