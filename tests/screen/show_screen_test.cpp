// ShowScreen: caller flags, the key wait of a screen without fields, persistent and
// display-only windows, at_cursor placement, stream windows, cursor and state kept for the
// caller, and SaveScreenState / RestoreScreenState around a popup.
#include "screen/show_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/key_codes.h"
#include "screen/cell.h"
#include "screen/painter.h"
#include "screen_fixture.h"
#include "screen_text.h"
#include "test_record.h"

namespace fbrowse::testing {
namespace {

using screen::kYes;
using screen::Result;
namespace wf = screen::window_flag;

// A small boxed window without fields: two rows of runs and a text.
TestWindow Popup(std::uint8_t column, std::uint8_t row, std::uint8_t flags,
                 const char* id = "00777") {
  // The text starts at column 1 of a six-cell row, so an open popup shows " hey  " in 1Fh, the
  // line that the tests below look for.
  return {column, row, 6, 2, flags, id, {{0, 0, 0x1F, 6}, {0, 1, 0x1F, 6}}, {{1, 0, "hey"}}};
}

// A stream window of two rows and a text, its position pair in the block at `block`.
TestWindow StreamWindow(std::uint16_t block) {
  return {.column = 20,
          .row = 8,
          .width = 6,
          .height = 2,
          .flags = wf::stream_window,
          .id = "00555",
          .runs = {{0, 0, 0x2F, 6}, {0, 1, 0x2F, 6}},
          .texts = {{0, 0, "log"}},
          .stream = block};
}

// Show takes the record by mutable reference, and the runtime keeps pointing at its bytes while
// the window is open. A record must therefore outlive its window, which is why the tests hold it
// in a local variable.
class ShowScreenTest : public ScreenTest {
 protected:
  Result Show(std::vector<std::uint8_t>& record) { return screen::ShowScreen(rt, record); }
  std::string Window(int column, int row, int columns, int rows) {
    return ScreenTextWithAttributes(vm.bios.VideoMemory(), {column, row, columns, rows});
  }
};

TEST_F(ShowScreenTest, ScreenWithoutFieldsWaitsForOneKeyAndIsRemoved) {
  struct Case {
    std::uint16_t key;
    Result result;
  };
  // The low byte of the key decides the result: 1Bh cancels whatever the high byte is, as 011Bh
  // and 1A1Bh show, and the other two keys give done.
  for (Case c : {Case{0x011B, Result::cancel},
                 {0x1C0D, Result::done},
                 {0x1E61, Result::done},
                 {0x1A1B, Result::cancel}}) {
    auto record = BuildRecord(Popup(10, 5, wf::shadow));
    const auto before = Video();
    // The second key is there to be left over. If the screen read more than one key, ScriptedLeft
    // would be 0.
    vm.bios.ScriptKeys({c.key, 0x1E61});
    EXPECT_EQ(Show(record), c.result) << "key " << std::hex << c.key;
    EXPECT_EQ(vm.bios.ScriptedLeft(), 1u) << "exactly one key is read";
    EXPECT_EQ(Video(), before) << "key " << std::hex << c.key;
    EXPECT_EQ(rt.state.save_index, 0);
    EXPECT_EQ(rt.state.open_screen_top, 0);
    // Takes the leftover key out of the queue, so that the next round starts with an empty one.
    vm.bios.ReadKey();
  }
}

TEST_F(ShowScreenTest, CallerFlagsDecideWhatStays) {
  {  // paint_only alone: painted, and gone again when the call returns; no key read
    auto record = BuildRecord(Popup(10, 5, wf::shadow));
    const auto before = Video();
    // No key is scripted because paint_only skips the wait. The call also clears the flag, so a
    // caller has to set it again before each painting.
    rt.state.paint_only = kYes;
    EXPECT_EQ(Show(record), Result::done);
    EXPECT_EQ(Video(), before);
    EXPECT_EQ(rt.state.paint_only, 0);
  }
  {  // both: painted over the screen, nothing saved
    auto record = BuildRecord(Popup(10, 5, wf::shadow));
    // With keep_screen as well, nothing is put on the save stack, so this window cannot be closed
    // later to bring back what it covered.
    rt.state.paint_only = kYes;
    rt.state.keep_screen = kYes;
    EXPECT_EQ(Show(record), Result::done);
    EXPECT_EQ(Window(10, 5, 6, 1), "{1F} hey  \n");
    EXPECT_EQ(rt.state.save_index, 0);
    EXPECT_EQ(rt.state.paint_only, 0);
    EXPECT_EQ(rt.state.keep_screen, 0);
  }
}

TEST_F(ShowScreenTest, OnlyTheCharacterYCountsAsYes) {
  for (std::uint8_t flag : {std::uint8_t('y'), std::uint8_t(1), std::uint8_t('N')}) {
    auto record = BuildRecord(Popup(10, 5, 0));
    const auto before = Video();
    rt.state.paint_only = flag;
    rt.state.keep_screen = flag;
    // These flag values do not count as yes, so the call goes on to wait for a key. The cancel
    // that comes back stems from this Esc and proves that the key was read.
    vm.bios.ScriptKey(platform::kKeyEsc);
    EXPECT_EQ(Show(record), Result::cancel) << "flag " << int(flag) << " waits for the key";
    EXPECT_EQ(Video(), before) << "flag " << int(flag) << " restores";
  }
}

TEST_F(ShowScreenTest, PersistentWindowOpensClosesAndOpensAgain) {
  auto record = BuildRecord(Popup(10, 5, wf::persistent | wf::shadow));
  const auto before = Video();
  rt.state.paint_only = kYes;
  EXPECT_EQ(Show(record), Result::done);
  EXPECT_EQ(Window(10, 5, 6, 1), "{1F} hey  \n");
  // One saved screen moves save_index by 2, so 2 stands for a single window and 0 for an empty
  // stack.
  EXPECT_EQ(rt.state.save_index, 2);
  EXPECT_EQ(rt.state.persistent_windows[0].kind, screen::PersistentSlot::Kind::used);

  rt.state.paint_only = kYes;  // closing leaves the flag as it was
  // A second call with the same record, while its window is the most recent, closes it and returns
  // cancel instead of painting again.
  EXPECT_EQ(Show(record), Result::cancel);
  EXPECT_EQ(Video(), before);
  EXPECT_EQ(rt.state.paint_only, kYes);
  EXPECT_EQ(rt.state.save_index, 0);
  EXPECT_EQ(rt.state.open_screen_top, 0);
  EXPECT_EQ(rt.state.persistent_windows[0].kind, screen::PersistentSlot::Kind::released);

  // paint_only is still set from before the closing call, so this one opens the window without a
  // key. It takes the released slot 0 again, which leaves slot 1 free.
  EXPECT_EQ(Show(record), Result::done);
  EXPECT_EQ(Window(10, 5, 6, 1), "{1F} hey  \n");
  EXPECT_EQ(rt.state.persistent_windows[0].kind, screen::PersistentSlot::Kind::used);
  EXPECT_EQ(rt.state.persistent_windows[1].kind, screen::PersistentSlot::Kind::free);
}

TEST_F(ShowScreenTest, PersistentPaletteWindowGivesTheColoursBackWhenClosed) {
  std::vector<std::uint8_t> palette(48, 33);
  auto record =
      BuildRecord({0, 0, 80, 25, wf::palette | wf::persistent, "00410", {}, {}, {}, palette});
  const auto before = Video();
  const auto colours = vm.bios.video().colour_registers;
  rt.state.paint_only = kYes;
  Show(record);
  // Three bytes make up a colour register, so index 3 is the first byte of register 1.
  EXPECT_EQ(vm.bios.video().colour_registers[3], 33);
  // The pattern alone would equal the saved picture and prove nothing. Clearing 500 bytes, or 250
  // cells, makes sure that the closing call has to bring the screen back itself.
  FillPattern();
  std::fill_n(vm.bios.VideoMemory().begin(), 500, 0);  // the program painted in between
  Show(record);
  EXPECT_EQ(Video(), before);
  // These are registers that the 16 text colours use by default, where colour 6 maps to 14h and
  // the bright ones to 38h and up. The first byte of each is compared.
  for (int reg : {0, 1, 2, 3, 4, 5, 7, 0x14, 0x38, 0x3F}) {
    EXPECT_EQ(vm.bios.video().colour_registers[reg * 3], colours[reg * 3]) << "register " << reg;
  }
}

TEST_F(ShowScreenTest, DisplayOnlyScreenStaysAndIsRepaintedInPlace) {
  // The runtime works on the bytes of this same data area, so a change made here shows at the next
  // painting.
  std::copy_n("ab", 2, data.info_column.text.begin());
  const auto column = std::uint16_t(offsetof(browser::DataArea, info_column));
  auto record = BuildRecord({0,
                             24,
                             80,
                             1,
                             wf::bar,
                             "00033",
                             {{0, 24 - 24, 0x4F, 80}},
                             {{0, 0, "col"}},
                             {{5, 0, 0x4E, 2, screen::field_type::display, 0, column}}});
  const auto before = Video();
  Show(record);  // the field loop passes over display fields: no key is read
  EXPECT_EQ(Window(0, 24, 8, 1), "{4F}col  {4E}ab{4F} \n");
  EXPECT_TRUE(rt.state.display_only_screen);
  EXPECT_EQ(rt.state.save_index, 2);

  std::copy_n("cd", 2, data.info_column.text.begin());
  // Column 3 lies between the text, which ends at column 2, and the field at column 5. Painting
  // the runs again would wipe the Z, so its survival shows that they were left out.
  vm.bios.VideoMemory()[24 * 160 + 3 * 2] = 'Z';  // not a text cell: a repaint would not touch it
  Show(record);
  EXPECT_EQ(Window(0, 24, 8, 1), "{4F}colZ {4E}cd{4F} \n") << "texts and fields only";
  EXPECT_EQ(rt.state.save_index, 2) << "no second save";
  EXPECT_EQ(rt.state.open_screen_top, 1);

  screen::CloseWindow(rt);  // what lay under it is still on the SaveStack
  EXPECT_EQ(Video(), before);
}

TEST_F(ShowScreenTest, AtCursorPopupIsPlacedFromTheLastCursorPosition) {
  struct Case {
    std::uint8_t cursor_column, cursor_row, column, row;
  };
  // The stored column is added to the cursor's: 10 + 1 = 11. Row 255 acts as minus one, since 20 +
  // 255 = 275 is 19 in a byte; from cursor row 1 the result is row 0.
  for (Case c : {Case{10, 20, 11, 19}, {0, 1, 1, 0}}) {
    auto record = BuildRecord(Popup(1, 255, wf::at_cursor | wf::shadow));
    // A copy to compare with afterwards, as placing the window must leave no trace in the record.
    // Otherwise the next call would start from a moved position.
    const auto stored = record;
    rt.state.loop.last_cursor_position = screen::PositionWord(c.cursor_column, c.cursor_row);
    rt.state.paint_only = kYes;
    rt.state.keep_screen = kYes;
    Show(record);
    EXPECT_EQ(Window(c.column, c.row, 6, 1), "{1F} hey  \n") << "cursor row " << int(c.cursor_row);
    // The cell just right of the window, one row below its top, belongs to the shadow.
    EXPECT_EQ(Attr(c.column + 6, c.row + 1), 0x08) << "shadow follows the placed window";
    EXPECT_EQ(record, stored) << "the stored column 1, row 255 come back";
  }
  auto record = BuildRecord(Popup(1, 255, wf::at_cursor | wf::shadow));
  rt.state.loop.last_cursor_position = screen::PositionWord(10, 20);
  const auto before = Video();
  vm.bios.ScriptKey(platform::LetterKey('a'));
  Show(record);
  // 80 * 25 cells of two bytes are 4000, although the popup covers only 6 x 2. The entry can still
  // be read after the window has closed.
  EXPECT_EQ(rt.state.save_pointers[1], 4000) << "the whole screen is saved";
  EXPECT_EQ(Video(), before);
}

TEST_F(ShowScreenTest, CursorScreenIdsAndStateAreTheCallersAgainAfterEveryCall) {
  auto record = BuildRecord(Popup(10, 5, wf::persistent));
  vm.bios.SetCursorPosition(0, 7, 5);
  vm.bios.SetCursorShape(platform::kCursorInsert);
  rt.state.loop.insert_mode = true;
  rt.state.loop.cursor_column = 33;
  rt.state.loop.cursor_row = 3;
  rt.state.current_screen_id = {'0', '0', '4', '2', '0'};
  // The first round opens the persistent window and the second, with paint_only off, closes it.
  // Neither needs a key, and both must hand back the same state.
  for (std::uint8_t paint_only : {kYes, std::uint8_t(0)}) {  // open, then close
    rt.state.paint_only = paint_only;
    rt.state.keep_screen = kYes;
    Show(record);
    const auto cursor = vm.bios.GetCursorPosition(0);
    EXPECT_EQ(cursor.row, 7);
    EXPECT_EQ(cursor.column, 5);
    // Not everything comes back as it was: the cursor's place and the ids do, but insert mode ends
    // and the cursor takes its normal shape.
    EXPECT_EQ(vm.bios.video().cursor_shape, platform::kCursorNormal);
    EXPECT_FALSE(rt.state.loop.insert_mode);
    EXPECT_EQ(rt.state.keep_screen, 0);
    EXPECT_EQ(rt.state.loop.cursor_column, 33);
    EXPECT_EQ(rt.state.loop.cursor_row, 3);
    EXPECT_EQ(std::string(rt.state.current_screen_id.begin(), rt.state.current_screen_id.end()),
              "00420");
    EXPECT_EQ(std::string(rt.state.previous_screen_id.begin(), rt.state.previous_screen_id.end()),
              "00420");
    // The call has cleared both, so they are set again; otherwise the closing round would have
    // nothing to reset.
    vm.bios.SetCursorShape(platform::kCursorInsert);
    rt.state.loop.insert_mode = true;
  }
}

TEST_F(ShowScreenTest, PopupBetweenSaveAndRestoreLeavesTheRunningScreenAsItWas) {
  auto prompt = BuildRecord(Popup(10, 5, wf::persistent | wf::shadow, "00406"));
  const auto original = Video();
  rt.state.paint_only = kYes;
  Show(prompt);
  // The prompt's field loop in the middle of an edit.
  auto& loop = rt.state.loop;
  // The values are set by hand, as no real edit is under way. loop refers into rt.state, so the
  // checks after the restore read the live state, while running is a copy taken before the popup.
  loop.current_field = 0x40;
  loop.cursor_column = 14;
  loop.cursor_row = 6;
  loop.edit_position = 3;
  loop.insert_mode = true;
  loop.field_work[0] = {0x0388, 0x51};
  loop.last_cursor_position = screen::PositionWord(14, 6);
  rt.state.current_screen_id = {'0', '0', '4', '0', '6'};
  const auto running = rt.state;
  const auto screen_before = Video();

  auto popup = BuildRecord(Popup(1, 255, wf::at_cursor | wf::shadow, "00049"));
  // This has to come before the popup's call, which uses the same state for its own loop, ids and
  // record. RestoreScreenState then puts the saved values back and clears state_saved.
  screen::SaveScreenState(rt);
  // With the cursor at 14, 6 the popup lands at column 15, row 5, and so covers the prompt's last
  // column as well as plain screen.
  vm.bios.ScriptKey(platform::LetterKey('a'));
  EXPECT_EQ(Show(popup), Result::done);
  EXPECT_EQ(vm.bios.ScriptedLeft(), 0u) << "the popup waited for its key";
  screen::RestoreScreenState(rt);

  EXPECT_EQ(Video(), screen_before);
  EXPECT_FALSE(rt.state_saved);
  EXPECT_EQ(loop.current_field, running.loop.current_field);
  EXPECT_EQ(loop.cursor_column, 14);
  EXPECT_EQ(loop.cursor_row, 6);
  EXPECT_EQ(loop.edit_position, 3);
  EXPECT_TRUE(loop.insert_mode) << "the popup's own call cleared only its copy";
  EXPECT_EQ(loop.field_work[0].bar_offset, 0x0388);
  EXPECT_EQ(rt.state.save_index, running.save_index);
  EXPECT_EQ(rt.state.save_pointers, running.save_pointers);
  EXPECT_EQ(rt.state.open_screen_ids, running.open_screen_ids);
  EXPECT_EQ(rt.state.current_screen_id, running.current_screen_id);
  // The record must be the prompt's again and not the popup's, whose window is gone.
  EXPECT_EQ(rt.state.record.data(), prompt.data());

  EXPECT_EQ(Show(prompt), Result::cancel);  // still the most recent window: it closes
  EXPECT_EQ(Video(), original);
}

TEST_F(ShowScreenTest, StreamWindowStaysWhileItsPositionMovesAndClosesWhenItStops) {
  std::array<std::uint8_t, 64> stream_data{};
  // A runtime of its own over 64 bytes, so that the test controls the position words. It shares
  // the fixture's video memory but not its state.
  screen::Runtime srt(vm.bios, stream_data);
  constexpr std::uint16_t kBlock = 16;
  auto record = BuildRecord(StreamWindow(kBlock));
  const auto before = Video();
  auto show = [&] {
    // Set before each call, since a call that paints clears it.
    srt.state.paint_only = kYes;
    return screen::ShowScreen(srt, record);
  };
  screen::SetLe16(stream_data, kBlock + 4, 1);
  screen::SetLe16(stream_data, kBlock + 6, 80);
  EXPECT_EQ(show(), Result::done);
  EXPECT_TRUE(srt.state.stream_active);
  EXPECT_EQ(srt.state.save_index, 2);
  EXPECT_EQ(ScreenTextWithAttributes(vm.bios.VideoMemory(), {20, 8, 6, 1}), "{2F}log   \n");

  // Z replaces the first letter of "log" and Y lands on an empty cell of the run. Painting the
  // texts again would undo the one, painting the runs the other.
  vm.bios.VideoMemory()[8 * 160 + 20 * 2] = 'Z';
  vm.bios.VideoMemory()[8 * 160 + 24 * 2] = 'Y';
  screen::SetLe16(stream_data, kBlock + 6, 160);  // a new line was written
  EXPECT_EQ(show(), Result::done);
  EXPECT_EQ(ScreenTextWithAttributes(vm.bios.VideoMemory(), {20, 8, 6, 1}), "{2F}Zog Y \n")
      << "neither runs nor texts are painted again";
  EXPECT_EQ(srt.state.save_index, 2);

  // The word at + 6 is still 160, as in the call before. A position that stands still closes the
  // window, returns cancel and restores the screen.
  EXPECT_EQ(show(), Result::cancel) << "the position did not move";
  EXPECT_FALSE(srt.state.stream_active);
  EXPECT_FALSE(srt.state.texts_painted);
  EXPECT_EQ(srt.state.save_index, 0);
  EXPECT_EQ(Video(), before);
}

TEST_F(ShowScreenTest, StreamWindowPaintsItsTextsWhenItOpensAfterOtherScreens) {
  std::array<std::uint8_t, 64> stream_data{};
  screen::Runtime srt(vm.bios, stream_data);
  constexpr std::uint16_t kBlock = 16;
  auto bar = BuildRecord({0, 0, 10, 1, 0, "00554", {{0, 0, 0x17, 10}}, {{0, 0, "title"}}});
  auto record = BuildRecord(StreamWindow(kBlock));
  for (int round = 0; round < 2; ++round) {
    srt.state.paint_only = kYes;
    // Both flags leave the bar on the screen with nothing saved, so the stream window is the one
    // that uses the stack.
    srt.state.keep_screen = kYes;
    screen::ShowScreen(srt, bar);  // a screen whose texts are painted before the window
    screen::SetLe16(stream_data, kBlock + 4, 1);
    // The position differs between the rounds, 80 and then 81. The second round checks that
    // closing has reset what keeps texts from being painted twice.
    screen::SetLe16(stream_data, kBlock + 6, std::uint16_t(80 + round));
    srt.state.paint_only = kYes;
    EXPECT_EQ(screen::ShowScreen(srt, record), Result::done);
    EXPECT_EQ(ScreenText(vm.bios.VideoMemory(), {20, 8, 6, 1}), "log   \n") << "round " << round;
    srt.state.paint_only = kYes;
    EXPECT_EQ(screen::ShowScreen(srt, record), Result::cancel);
  }
}

// A keyboard that notes, at each wait, what the display and the runtime show meanwhile.
struct ProbeBios : platform::VirtualBios {
  // The notes are taken before the base class handles the wait, while the window is still shown.
  // After ShowScreen returns, blinking and the id have already changed back.
  void WaitForInput() override {
    blink_at_wait.push_back(video().blink);
    if (rt)
      ids_at_wait.emplace_back(rt->state.current_screen_id.begin(),
                               rt->state.current_screen_id.end());
    VirtualBios::WaitForInput();
  }
  // Not owned, and null at first because the runtime needs the keyboard object before it can be
  // built. Until it is set, a wait notes the blinking but no id.
  screen::Runtime* rt = nullptr;
  std::vector<bool> blink_at_wait;
  std::vector<std::string> ids_at_wait;
};

TEST(ShowScreen, BlinkWindowBlinksWhileShownAndTheIdIsTheShownScreens) {
  ProbeBios bios;
  browser::DataArea data;
  screen::Runtime rt(bios, screen::AreaBytes(data));
  bios.rt = &rt;
  ASSERT_TRUE(bios.video().blink);
  auto plain = BuildRecord(Popup(10, 5, 0, "00401"));
  // Painting without a wait keeps blink_at_wait empty, so the single entry checked later belongs
  // to the blinking window.
  rt.state.paint_only = kYes;
  screen::ShowScreen(rt, plain);
  EXPECT_FALSE(bios.video().blink) << "the first call switches to bright backgrounds";
  EXPECT_TRUE(rt.state.bright_backgrounds_set);

  auto blinking = BuildRecord(Popup(10, 5, wf::blink, "00402"));
  bios.ScriptKey(platform::LetterKey('a'));
  screen::ShowScreen(rt, blinking);
  ASSERT_EQ(bios.blink_at_wait.size(), 1u);
  // Blinking is on only while the window waits. Afterwards the display is back to bright
  // backgrounds, and the id is the 00000 that stood there before the call.
  EXPECT_TRUE(bios.blink_at_wait[0]);
  EXPECT_EQ(bios.ids_at_wait[0], "00402");
  EXPECT_FALSE(bios.video().blink);
  EXPECT_EQ(std::string(rt.state.current_screen_id.begin(), rt.state.current_screen_id.end()),
            "00000");
}

}  // namespace
}  // namespace fbrowse::testing
