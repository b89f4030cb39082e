// GetKey: type-ahead dropped, the lone Alt and Alt combinations, the info line shown before a
// wait (and skipped while a popup's saved state must not be overwritten); PlaceCursor.
#include "input/get_key.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "browser/records/data_area.h"
#include "browser/records/screen_catalogue.h"
#include "platform/key_codes.h"
#include "platform/virtual_machine.h"
#include "screen/cursor.h"
#include "screen/records/record_builder.h"
#include "screen/screen_text.h"
#include "screen/show_screen.h"

namespace fbrowse::testing {
namespace {

// Drives GetKey with scripted keys, shift changes and keys typed ahead, then looks at the key it
// returns and at what it leaves in the runtime. The emulated machine, the data area and the
// runtime built on both are shared by the fixtures, in that order, because members are initialised
// in the order they are declared. The info-line tests add a record and a cursor position, so that
// a wait also paints row 24; one standalone test does the same with a record and data area of its
// own.
class GetKeyTest : public ::testing::Test {
 protected:
  platform::VirtualMachine vm;
  browser::DataArea data;
  screen::Runtime rt{vm.bios, screen::AreaBytes(data)};
};

// The queue holds a (0x1E61) and Esc (0x011B) before the call. Getting b (0x3062) shows that both
// were thrown away, and ScriptedLeft() at 0 that b came from the script.
TEST_F(GetKeyTest, KeysTypedAheadAreDropped) {
  vm.bios.TypeAhead(0x1E61);
  vm.bios.TypeAhead(0x011B);
  vm.bios.ScriptKey(platform::LetterKey('b'));
  EXPECT_EQ(input::GetKey(rt), 0x3062);
  EXPECT_EQ(vm.bios.ScriptedLeft(), 0u);
}

// The screen is presented once, at its first wait; what arrives after that is all kept, also
// several keys at once, and also after the wait that read the first of them.
TEST_F(GetKeyTest, KeysArrivingWhileTheScreenWaitsAreAllKept) {
  vm.bios.TypeAhead(0x1E61);
  vm.bios.ScriptBurst({platform::LetterKey('b'), platform::LetterKey('c')});
  EXPECT_EQ(input::GetKey(rt), 0x3062);
  // d is queued behind c, which the first call left unread, and the burst adds e and f at the next
  // wait. The four calls must therefore give c, d, e, f in that order; a second drop of type-ahead
  // would lose c and d.
  vm.bios.TypeAhead(0x2064);
  vm.bios.ScriptBurst({platform::LetterKey('e'), platform::LetterKey('f')});
  for (std::uint16_t key : {0x2E63, 0x2064, 0x1265, 0x2166}) EXPECT_EQ(input::GetKey(rt), key);
  EXPECT_EQ(vm.bios.presents(), 1u);
  EXPECT_THROW(input::GetKey(rt), platform::OutOfKeys);
}

TEST_F(GetKeyTest, AltAloneAndAltCombinations) {
  struct Case {
    const char* what;
    std::vector<std::pair<bool, std::uint16_t>> script;  // true: a key, false: shift flags
    std::uint16_t key;
    std::uint8_t alt_tapped;
  };
  // A key between Alt down and Alt up makes it a combination, so Alt+X gives 0x2D00 and no tap. In
  // the last case the second change still has the Alt bit set, so it is no release; the tap counts
  // when the flags fall to 0.
  const Case cases[] = {
      {"lone Alt", {{false, platform::kShiftAlt}, {false, 0}}, platform::kKeyLoneAlt, 1},
      {"Alt+X", {{false, platform::kShiftAlt}, {true, 0x2D00}, {false, 0}}, 0x2D00, 0},
      {"plain key", {{true, 0x2D78}}, 0x2D78, 0},
      {"Alt held over other shift changes",
       {{false, platform::kShiftAlt}, {false, platform::kShiftAlt | 0x01}, {false, 0}},
       platform::kKeyLoneAlt,
       1},
  };
  for (const Case& c : cases) {
    // Set beforehand so that the cases expecting 0 prove that GetKey clears the flag, not merely
    // that it leaves it alone.
    rt.alt_tapped = true;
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
    // Empties the key queue, since one machine serves all the cases and a leftover key would be
    // returned in the next one.
    vm.bios.DiscardTypeAhead(vm.bios.PresentForKeys());
  }
}

TEST_F(GetKeyTest, TheNextCallClearsAltTapped) {
  vm.bios.ScriptShiftFlags(platform::kShiftAlt);
  vm.bios.ScriptShiftFlags(0);
  // Scripted behind the Alt release, so the first call returns before reaching it and the second
  // call finds it.
  vm.bios.ScriptKey(platform::LetterKey('a'));
  EXPECT_EQ(input::GetKey(rt), platform::kKeyLoneAlt);
  EXPECT_TRUE(rt.alt_tapped);
  EXPECT_EQ(input::GetKey(rt), 0x1E61);
  EXPECT_FALSE(rt.alt_tapped);
}

TEST_F(GetKeyTest, EveryPassWaitsInsteadOfSpinning) {
  vm.bios.ScriptShiftFlags(0x01);  // a shift change that is no key
  vm.bios.ScriptKey(platform::LetterKey('a'));
  EXPECT_EQ(input::GetKey(rt), 0x1E61);
  // One wait for the shift change and one for the key. A loop that polled between them would show
  // another count.
  EXPECT_EQ(vm.bios.waits(), 2u);
}

TEST_F(GetKeyTest, PlaceCursorMovesTheCursorAndKeepsItsPosition) {
  rt.state.loop.cursor_column = 5;
  rt.state.loop.cursor_row = 19;
  screen::PlaceCursor(rt);
  EXPECT_EQ(vm.bios.GetCursorPosition(0).row, 19);
  EXPECT_EQ(vm.bios.GetCursorPosition(0).column, 5);
  // Row in the high byte and column in the low one: 19 is 13h and 5 is 05h, giving 0x1305.
  EXPECT_EQ(rt.state.loop.last_cursor_position, 0x1305);
}

class InfoLineTest : public GetKeyTest {
 protected:
  InfoLineTest() {
    rt.info_line = catalogue.info_line;
    rt.state.loop.info_line_on = true;
    rt.state.loop.cursor_column = 5;
    rt.state.loop.cursor_row = 19;
    rt.state.current_screen_id = {'0', '0', '4', '0', '6'};
  }
  // Reads 40 cells of row 24; ScreenText ends the row with a newline, hence the \n in each
  // expected string.
  std::string Row24() { return ScreenText(vm.bios.VideoMemory(), {0, 24, 40, 1}); }
  browser::records::ScreenCatalogue catalogue;
};

TEST_F(InfoLineTest, ShowsCursorAndScreenBeforeTheWaitAndLeavesTheStateAlone) {
  // Arbitrary non-zero values for state that painting another record could disturb; each must read
  // the same after the wait.
  rt.state.loop.edit_position = 4;
  rt.state.save_index = 2;
  rt.state.save_pointers[1] = 864;
  vm.bios.ScriptKey(platform::LetterKey('a'));
  EXPECT_EQ(input::GetKey(rt), 0x1E61);
  EXPECT_EQ(Row24(), "    Cursor col 05 row 19 Scrn: 00406    \n");
  EXPECT_EQ(rt.state.loop.edit_position, 4);
  EXPECT_EQ(rt.state.save_index, 2);
  EXPECT_EQ(rt.state.save_pointers[1], 864);
  EXPECT_EQ(std::string(rt.state.current_screen_id.begin(), rt.state.current_screen_id.end()),
            "00406");
  EXPECT_FALSE(rt.state_saved);
  // Painting row 24 must not leave the cursor there: it stands at the field loop's position, row
  // 19 and column 5, while the key is awaited.
  EXPECT_EQ(vm.bios.GetCursorPosition(0).row, 19);
  EXPECT_EQ(vm.bios.GetCursorPosition(0).column, 5);
  EXPECT_EQ(rt.state.loop.last_cursor_position, 0x1305);
}

TEST_F(InfoLineTest, DigitsAreTheValueModulo100) {
  rt.state.loop.cursor_column = 79;
  rt.state.loop.cursor_row = 0;
  input::ShowInfoLine(rt);
  EXPECT_EQ(Row24(), "    Cursor col 79 row 00 Scrn: 00406    \n");
  // Two digits are shown, so 123 comes out as 23.
  rt.state.loop.cursor_column = 123;
  input::ShowInfoLine(rt);
  EXPECT_EQ(Row24(), "    Cursor col 23 row 00 Scrn: 00406    \n");
}

TEST_F(InfoLineTest, SkippedWhileAPopupWaitsSoTheRunningScreensSavedStateSurvives) {
  rt.state.loop.edit_position = 4;  // the running screen's field loop
  // Keeps edit_position 4 aside. Had the wait below saved the state again to paint the info line,
  // the popup's 0 would replace it and the restore would bring back 0.
  screen::SaveScreenState(rt);
  rt.state.loop.edit_position = 0;  // the popup's own run
  const auto before = ScreenText(vm.bios.VideoMemory());
  vm.bios.ScriptKey(platform::LetterKey('a'));
  EXPECT_EQ(input::GetKey(rt), 0x1E61);
  EXPECT_EQ(ScreenText(vm.bios.VideoMemory()), before) << "no info line during the popup";
  screen::RestoreScreenState(rt);
  EXPECT_EQ(rt.state.loop.edit_position, 4);

  vm.bios.ScriptKey(platform::LetterKey('a'));
  input::GetKey(rt);
  EXPECT_EQ(Row24(), "    Cursor col 05 row 19 Scrn: 00406    \n") << "back for the next wait";
}

// Another program's info line names buffers of its own data area: the digits and the screen id
// go there, each cut to its field's width, and nothing else in that data area changes.
struct OtherData {
  std::array<std::uint8_t, 40> before{};
  screen::FieldBuffer<5> screen_id;  // the fields in another order than the browser's
  screen::FieldBuffer<2> row;
  screen::FieldBuffer<1> column;  // one cell: the tens digit only
  std::array<std::uint8_t, 40> after{};
};

// The lambda is a template argument, so the record is built at compile time. Each field's data is
// an offsetof into OtherData, which keeps the record right if the struct's members move.
constexpr auto other_info_line = screen::records::MakeRecord<[] {
  screen::records::RecordBuilder r;
  r.SetWindow({.row = 24, .width = 80, .height = 1, .screen_id = "00033"});
  r.Row(0, {{80, 0x4F}});
  r.AddField({.column = 2,
              .width = 1,
              .type = screen::field_type::display,
              .data = offsetof(OtherData, column)});
  r.AddField({.column = 5,
              .width = 2,
              .type = screen::field_type::display,
              .data = offsetof(OtherData, row)});
  r.AddField({.column = 9,
              .width = 5,
              .type = screen::field_type::display,
              .data = offsetof(OtherData, screen_id)});
  return r;
}>();

TEST(InfoLine, FillsTheBuffersItsOwnFieldsName) {
  platform::VirtualMachine vm;
  OtherData data;
  // A local copy without the const of the constexpr original; it has to outlive the use of
  // rt.info_line below.
  auto record = other_info_line;
  screen::Runtime rt{vm.bios, screen::AreaBytes(data)};
  rt.info_line = record;
  // Column 47 has the digits "47", of which the one-cell field takes "4"; row 9 becomes "09".
  rt.state.loop.cursor_column = 47;
  rt.state.loop.cursor_row = 9;
  rt.state.current_screen_id = {'0', '0', '5', '1', '0'};
  input::ShowInfoLine(rt);
  EXPECT_EQ(ScreenText(vm.bios.VideoMemory(), {0, 24, 16, 1}), "  4  09  00510  \n");
  EXPECT_EQ(std::string(data.column.text.begin(), data.column.text.end()), "4");
  // A second digit written to the one-character buffer would land on this terminator.
  EXPECT_EQ(data.column.terminator, 0);
  EXPECT_EQ(data.column.width, 1);
  EXPECT_EQ(std::string(data.row.text.begin(), data.row.text.end()), "09");
  EXPECT_EQ(std::string(data.screen_id.text.begin(), data.screen_id.text.end()), "00510");
  EXPECT_EQ(data.before, (std::array<std::uint8_t, 40>{}));
  EXPECT_EQ(data.after, (std::array<std::uint8_t, 40>{}));
}

}  // namespace
}  // namespace fbrowse::testing
