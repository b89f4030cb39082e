// List fields in whole screen runs: ShowScreen paints the list, the field loop hands it the
// keys, and the chosen record and its number come back to the caller.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "browser/records/data_area.h"
#include "fields/list_builder.h"
#include "platform/key_codes.h"
#include "platform/virtual_machine.h"
#include "screen/records/record_builder.h"
#include "screen/runtime.h"
#include "screen/show_screen.h"
#include "screen_text.h"

namespace fbrowse::fields {
namespace {

namespace rb = screen::records;
using screen::Result;

constexpr std::uint16_t kDown = platform::kKeyDown, kUp = platform::kKeyUp,
                        kEnd = platform::kKeyEnd, kPgDn = platform::kKeyPageDown;
constexpr std::uint16_t kHome = platform::kKeyHome, kEnter = platform::kKeyEnter,
                        kEsc = platform::kKeyEsc;
constexpr std::uint16_t kLeft = platform::kKeyLeft, kRight = platform::kKeyRight,
                        kPgUp = platform::kKeyPageUp, kBackspace = platform::kKeyBackspace;
constexpr std::uint16_t kTab = platform::kKeyTab, kShiftTab = platform::kKeyShiftTab;
constexpr std::uint16_t Typed(char c) {
  return std::uint8_t(c);
}

struct ListScreenData {
  // Blanks at offset 0, as the program's own data area starts with the file-name buffer: a
  // list field that read its control block from offset 0 would find 2020h records there.
  screen::FieldBuffer<50> name;
  std::array<std::uint8_t, 40> list{};   // the ListControlBlock, room for three page columns
  std::array<std::uint8_t, 8> chosen{};  // the list field's result
  screen::FieldBuffer<4> note;
  std::array<std::uint8_t, 40> second_list{};  // a second list field's
  std::array<std::uint8_t, 8> second_chosen{};
};

// A list of five rows with a text field under it.
constexpr auto single_column_record = rb::MakeRecord<[] {
  rb::RecordBuilder r;
  r.SetWindow({.column = 20,
               .row = 4,
               .width = 12,
               .height = 8,
               .flags = screen::window_flag::shadow,
               .screen_id = "00901"});
  r.Row(0, {{12, 0x30}});
  for (std::uint8_t row = 1; row <= 5; ++row) r.Row(row, {{2, 0x30}, {3, 0x1F}, {7, 0x30}});
  r.Row(6, {{2, 0x30}, {4, 0x1F}, {6, 0x30}});
  r.Row(7, {{12, 0x30}});
  r.Text(2, 0, "Pick");
  r.AddField({.column = 2,
              .row = 1,
              .attribute = 0x1F,
              .width = 3,
              .type = screen::field_type::list,
              .data = offsetof(ListScreenData, list),
              .result = offsetof(ListScreenData, chosen)});
  r.AddField({.column = 2,
              .row = 6,
              .attribute = 0x1F,
              .width = 4,
              .data = offsetof(ListScreenData, note)});
  return r;
}>();

// Two page columns of five rows, two cells apart.
constexpr auto two_columns_record = rb::MakeRecord<[] {
  rb::RecordBuilder r;
  r.SetWindow({.column = 10, .row = 2, .width = 12, .height = 7, .screen_id = "00902"});
  r.Row(0, {{12, 0x30}});
  for (std::uint8_t row = 1; row <= 5; ++row) r.Row(row, {{2, 0x30}, {8, 0x1F}, {2, 0x30}});
  r.Row(6, {{12, 0x30}});
  r.AddField({.column = 2,
              .row = 1,
              .attribute = 0x1F,
              .width = 3,
              .type = screen::field_type::list,
              .data = offsetof(ListScreenData, list),
              .result = offsetof(ListScreenData, chosen)});
  return r;
}>();

// Two list fields side by side: two page columns of two rows, and a single column of five.
constexpr auto two_lists_record = rb::MakeRecord<[] {
  rb::RecordBuilder r;
  r.SetWindow({.column = 10, .row = 2, .width = 20, .height = 7, .screen_id = "00903"});
  r.Row(0, {{20, 0x30}});
  for (std::uint8_t row = 1; row <= 5; ++row) {
    r.Row(row, {{2, 0x30}, {8, 0x1F}, {2, 0x30}, {3, 0x1F}, {5, 0x30}});
  }
  r.Row(6, {{20, 0x30}});
  r.AddField({.column = 2,
              .row = 1,
              .attribute = 0x1F,
              .width = 3,
              .type = screen::field_type::list,
              .data = offsetof(ListScreenData, list),
              .result = offsetof(ListScreenData, chosen)});
  r.AddField({.column = 12,
              .row = 1,
              .attribute = 0x1F,
              .width = 3,
              .type = screen::field_type::list,
              .data = offsetof(ListScreenData, second_list),
              .result = offsetof(ListScreenData, second_chosen)});
  return r;
}>();

// A list of twenty rows in a window that nearly fills the grid: on a display smaller than the
// grid it is cut, its upper-left part in view.
constexpr auto wide_list_record = rb::MakeRecord<[] {
  rb::RecordBuilder r;
  r.SetWindow({.column = 0,
               .row = 1,
               .width = 78,
               .height = 23,
               .flags = screen::window_flag::shadow,
               .screen_id = "00904"});
  r.Row(0, {{78, 0x30}});
  for (std::uint8_t row = 1; row <= 20; ++row) r.Row(row, {{2, 0x30}, {75, 0x1F}, {1, 0x30}});
  r.Row(21, {{78, 0x30}});
  r.Row(22, {{78, 0x30}});
  r.Text(2, 0, "Pick");
  r.AddField({.column = 2,
              .row = 1,
              .attribute = 0x1F,
              .width = 3,
              .type = screen::field_type::list,
              .data = offsetof(ListScreenData, list),
              .result = offsetof(ListScreenData, chosen)});
  return r;
}>();

class ListScreen : public ::testing::Test {
 protected:
  ListScreen() {
    rt.list_blocks = storage.map();
    data.chosen.fill('?');
    auto video = vm.bios.VideoMemory();
    for (std::size_t i = 0; i < 4000; i += 2) {
      video[i] = '-';
      video[i + 1] = 0x07;
    }
  }

  void MakeList(int count, std::uint16_t rows, std::uint16_t columns) {
    MakeListIn(cb, 1, count, rows, columns);
  }
  void MakeListIn(ListControlBlock list, BlockRef first, int count, std::uint16_t rows,
                  std::uint16_t columns) {
    ListBuilder builder(rt.list_blocks, list);
    ASSERT_TRUE(builder.Start(first, 3));
    for (int k = 1; k <= count; ++k) {
      ASSERT_TRUE(builder.Append(std::string("R") + char('0' + k / 10) + char('0' + k % 10)));
    }
    list.set_page_rows(rows);
    list.set_page_columns(columns);
    list.set_column_gap(2);
  }

  // Each test shows its own copy: a run left waiting keeps placed positions in its record.
  std::remove_const_t<decltype(single_column_record)> single_column = single_column_record;
  std::remove_const_t<decltype(two_columns_record)> two_columns = two_columns_record;
  std::remove_const_t<decltype(two_lists_record)> two_lists = two_lists_record;

  template <std::size_t N>
  Result Show(std::array<std::uint8_t, N>& record, std::initializer_list<std::uint16_t> keys) {
    vm.bios.ScriptKeys(keys);
    return screen::ShowScreen(rt, record);
  }
  std::string Chosen() const { return std::string(data.chosen.begin(), data.chosen.begin() + 3); }
  std::uint16_t ItemNumber() const { return rt.state.list.item_number; }

  platform::VirtualMachine vm;
  ListScreenData data;
  screen::Runtime rt{vm.bios, screen::AreaBytes(data)};
  ListControlBlock cb{rt.data_area, offsetof(ListScreenData, list)};
  ListControlBlock second_cb{rt.data_area, offsetof(ListScreenData, second_list)};
  FixedListStorage<4, 64> storage;
};

TEST_F(ListScreen, EnterStoresTheRecordUnderTheBarAndTheNextRunStartsOnItsRow) {
  MakeList(12, 5, 0);
  const auto before = std::vector(vm.bios.VideoMemory().begin(), vm.bios.VideoMemory().end());
  EXPECT_EQ(Show(single_column, {kDown, kDown, kPgDn, kEnter, Typed('x'), kEnter}), Result::done);
  EXPECT_EQ(Chosen(), "R08");
  EXPECT_EQ(ItemNumber(), 8);
  EXPECT_EQ(std::vector(vm.bios.VideoMemory().begin(), vm.bios.VideoMemory().end()), before);

  // The list starts again from its first record, with the bar on row 2.
  EXPECT_EQ(Show(single_column, {kEnter, kEnter}), Result::done);
  EXPECT_EQ(Chosen(), "R03");
  EXPECT_EQ(ItemNumber(), 3);

  // Esc keeps what the last Enter stored.
  EXPECT_EQ(Show(single_column, {kDown, kEsc}), Result::cancel);
  EXPECT_EQ(Chosen(), "R03");
  EXPECT_EQ(ItemNumber(), 3);
}

TEST_F(ListScreen, EmptyListShowsNoBarAndEnterStoresTheBlanksShown) {
  MakeList(0, 5, 0);
  rt.state.list.item_number = 7;
  EXPECT_EQ(Show(single_column, {kDown, kEnd, kPgDn, Typed('r'), kEnter, kEnter}), Result::done);
  EXPECT_EQ(Chosen(), "   ");
  EXPECT_EQ(ItemNumber(), 0);

  // The run is left waiting for a key (the record keeps its placed positions from here on).
  EXPECT_THROW(Show(single_column, {kDown, kEnd, kPgDn, Typed('r')}), platform::OutOfKeys)
      << "the run should wait for a key";
  EXPECT_EQ(testing::ScreenTextWithAttributes(vm.bios.VideoMemory(), {20, 4, 12, 7}),
            "{30}  Pick      \n"
            "{30}  {1F}   {30}       \n"
            "{30}  {1F}   {30}       \n"
            "{30}  {1F}   {30}       \n"
            "{30}  {1F}   {30}       \n"
            "{30}  {1F}   {30}       \n"
            "{30}  {1F}.   {30}      \n");  // the note, trimmed by the first run
}

// The list is the screen's first field, so input starts in it without the bar being entered;
// every list key must still reach the list's own control block, whatever item the loop held
// from an earlier screen. Entered again with Tab or Shift+Tab, the bar shows on its first cell.
TEST_F(ListScreen, EmptyFirstFieldIgnoresTheListKeysAtTheStartAndAfterTab) {
  const std::vector<std::uint16_t> list_keys = {kDown, kUp,   kLeft,      kRight,     kPgDn,
                                                kPgUp, kHome, kEnd,       kBackspace, Typed('r'),
                                                kDown, kEnd,  Typed('R'), kPgDn};
  struct Case {
    const char* name;
    bool two_columns;
    std::vector<std::uint16_t> lead;  // keys that bring input back into the list
    std::vector<std::uint16_t> done;  // keys that end the run from the list
  };
  const Case cases[] = {
      {"single column at the start", false, {}, {kEnter, kEnter}},
      {"single column after Tab", false, {kTab, kTab}, {kEnter, kEnter}},
      {"single column after Shift+Tab", false, {kTab, kShiftTab}, {kEnter, kEnter}},
      {"two columns at the start", true, {}, {kEnter}},
      {"two columns after Tab", true, {kTab}, {kEnter}},
  };
  MakeList(0, 5, 2);
  const std::uint16_t control_block = offsetof(ListScreenData, list);
  const std::vector<std::uint8_t> name(data.name.text.begin(), data.name.text.end());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cb.set_page_columns(c.two_columns ? 2 : 0);
    for (const std::uint16_t left_over : {std::uint16_t(0), std::uint16_t(sizeof data - 4)}) {
      auto run = [&](bool to_the_end) {
        rt.state.loop.current_item = left_over;  // as a previous screen left it
        for (std::uint16_t key : c.lead) vm.bios.ScriptKey(key);
        for (std::uint16_t key : list_keys) vm.bios.ScriptKey(key);
        if (to_the_end) {
          for (std::uint16_t key : c.done) vm.bios.ScriptKey(key);
        }
        return c.two_columns ? screen::ShowScreen(rt, two_columns)
                             : screen::ShowScreen(rt, single_column);
      };
      data.chosen.fill('?');
      rt.state.list.item_number = 7;
      EXPECT_EQ(run(true), Result::done);
      EXPECT_EQ(Chosen(), "   ");
      EXPECT_EQ(ItemNumber(), 0);
      EXPECT_EQ(std::vector(data.name.text.begin(), data.name.text.end()), name);
      EXPECT_EQ(cb.record_count(), 0);
      EXPECT_EQ(cb.page_columns(), c.two_columns ? 2 : 0);

      // The same keys with the run left waiting: where is the bar?
      single_column = single_column_record;
      two_columns = two_columns_record;
      EXPECT_THROW(run(false), platform::OutOfKeys) << "the run should wait for a key";
      const std::uint8_t column = c.two_columns ? 12 : 22, row = c.two_columns ? 3 : 5;
      const auto video = vm.bios.VideoMemory();
      std::string bar;
      for (std::size_t i = 0; i < video.size(); i += 2) {
        if (video[i + 1] == screen::kDefaultInputAttribute) bar += char(video[i]);
      }
      EXPECT_EQ(bar, c.lead.empty() ? "" : "   ");
      if (!c.lead.empty()) {
        EXPECT_EQ(video[row * 160 + column * 2 + 1], screen::kDefaultInputAttribute);
      }
      EXPECT_EQ(rt.bios.GetCursorPosition(0).row, row);
      EXPECT_EQ(rt.bios.GetCursorPosition(0).column, column);
      EXPECT_EQ(cb.top_cell(), row * 160 + column * 2);
      EXPECT_EQ(ListControlBlock(rt.data_area, control_block).current_column(), 0);

      // A fresh screen for the next case: the waiting run still holds the window.
      rt.state = screen::ScreenState();
      single_column = single_column_record;
      two_columns = two_columns_record;
      auto all = vm.bios.VideoMemory();
      for (std::size_t i = 0; i < all.size(); i += 2) {
        all[i] = '-';
        all[i + 1] = 0x07;
      }
    }
  }
}

// The painter paints every list field before input starts, so the end of the screen's last
// list is what it knows last; the first list's Right in its last page column must go by its
// own end: nothing when its last record is on the page, a page on when it is not.
TEST_F(ListScreen, RightInTheLastColumnGoesByTheCurrentListsOwnEnd) {
  struct Case {
    int first_count, second_count;
    const char* chosen;
    std::vector<std::string> page;  // the first list's rows
  };
  const Case cases[] = {
      {4, 12, "R03", {"R01  R03", "R02  R04"}},
      {10, 3, "R05", {"R03  R05", "R04  R06"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    MakeListIn(cb, 1, c.first_count, 2, 2);
    MakeListIn(second_cb, 3, c.second_count, 5, 0);
    two_lists = two_lists_record;
    EXPECT_THROW(Show(two_lists, {kRight, kRight}), platform::OutOfKeys);
    const std::string shown = testing::ScreenText(vm.bios.VideoMemory(), {12, 3, 8, 2});
    EXPECT_EQ(shown, c.page[0] + "\n" + c.page[1] + "\n");
    rt.state = screen::ScreenState();
    two_lists = two_lists_record;
    EXPECT_EQ(Show(two_lists, {kRight, kRight, kEnter, kEnter}), Result::done);
    EXPECT_EQ(Chosen(), c.chosen);
  }
}

TEST_F(ListScreen, EndInTwoColumnsShowsTheLastPageWithTheBarOnTheLastRecord) {
  MakeList(17, 5, 2);
  EXPECT_EQ(Show(two_columns, {kEnd, kUp, kEnter}), Result::done);
  EXPECT_EQ(Chosen(), "R16");
  EXPECT_EQ(ItemNumber(), 7 + 1 + 5 + 3);

  EXPECT_THROW(Show(two_columns, {kHome, kEnd, kUp}), platform::OutOfKeys)
      << "the run should wait for a key";
  EXPECT_EQ(testing::ScreenTextWithAttributes(vm.bios.VideoMemory(), {10, 3, 12, 5}),
            "{30}  {1F}R08  R13{30}  \n"
            "{30}  {1F}R09  R14{30}  \n"
            "{30}  {1F}R10  R15{30}  \n"
            "{30}  {1F}R11  {70}R16{30}  \n"
            "{30}  {1F}R12  R17{30}  \n");
  EXPECT_EQ(rt.bios.GetCursorPosition(0).row, 3 + 3);
  EXPECT_EQ(rt.bios.GetCursorPosition(0).column, 10 + 2 + 5);
}

// A window cut by a small display still holds the list's cells that fall off it: rows scrolled
// into view, and the record stored from under a bar wholly or partly off the display, are those
// of the grid. Each run is compared with the same keys on an 80 x 25 display: the data area (the
// stored record, the control block) and every cell of the window in view at the last wait.
TEST(ListOnASmallDisplay, ScrollsAndStoresAsOnTheGrid) {
  struct Case {
    const char* what;
    std::uint16_t columns, gap;
    std::vector<std::uint16_t> keys;  // Enter follows
  };
  // Down past the page's last row, then back up.
  std::vector<std::uint16_t> down_and_back(22, kDown);
  down_and_back.insert(down_and_back.end(), {kUp, kUp, kUp});
  // Three page columns at grid columns 2, 38 and 74: on 40 columns the second is cut after
  // its second cell, on 60 the third is off the display. Twenty rows from grid row 2: on 10
  // rows the last eleven are off the display, on 20 the last one.
  const Case cases[] = {
      {"single column scrolled down and back", 0, 2, down_and_back},
      {"single column, pages and End", 0, 2, {kPgDn, kDown, kPgDn, kPgUp, kEnd}},
      {"third column", 3, 33, {kRight, kRight, kDown, kDown, kDown, kDown, kDown}},
      {"second column, at the bottom", 3, 33, {kRight, kEnd, kLeft}},
      {"columns paged on and back", 3, 33, {kPgDn, kRight, kUp, kLeft, kPgUp, kRight}},
  };
  struct Run {
    std::string chosen;
    std::vector<std::uint8_t> data;
    std::uint16_t item_number = 0;
    std::vector<std::uint8_t> video;  // at the last wait
    screen::GridPlacement placement;
  };
  // A keyboard that keeps video memory and the window's placement at each wait.
  struct KeepingBios : platform::VirtualBios {
    void WaitForInput() override {
      last.video.assign(video().video_memory.begin(), video().video_memory.end());
      last.placement = rt->state.placement;
      VirtualBios::WaitForInput();
    }
    const screen::Runtime* rt = nullptr;
    Run last;
  };
  auto run = [](const Case& c, platform::DisplaySize size) {
    auto bios = std::make_unique<KeepingBios>();
    bios->SetDisplaySize(size);
    auto data = std::make_unique<ListScreenData>();
    screen::Runtime rt(*bios, screen::AreaBytes(*data));
    bios->rt = &rt;
    FixedListStorage<4, 64> storage;
    rt.list_blocks = storage.map();
    ListControlBlock cb(rt.data_area, offsetof(ListScreenData, list));
    ListBuilder builder(rt.list_blocks, cb);
    EXPECT_TRUE(builder.Start(1, 3));
    for (int k = 1; k <= 70; ++k) {
      EXPECT_TRUE(builder.Append(std::string("R") + char('0' + k / 10) + char('0' + k % 10)));
    }
    cb.set_page_rows(20);
    cb.set_page_columns(c.columns);
    cb.set_column_gap(c.gap);
    auto& memory = bios->video().video_memory;
    for (std::size_t i = 0; i < memory.size(); i += 2) {
      memory[i] = '-';
      memory[i + 1] = 0x07;
    }
    for (std::uint16_t key : c.keys) bios->ScriptKey(key);
    bios->ScriptKey(kEnter);
    auto record = wide_list_record;
    EXPECT_EQ(screen::ShowScreen(rt, record), Result::done);
    Run r = bios->last;
    r.chosen.assign(data->chosen.begin(), data->chosen.end());
    r.data.assign(rt.data_area.begin(), rt.data_area.end());
    r.item_number = rt.state.list.item_number;
    return r;
  };
  for (const Case& c : cases) {
    const Run grid = run(c, {80, 25});
    for (platform::DisplaySize size : {platform::DisplaySize{40, 10}, platform::DisplaySize{60, 20},
                                       platform::DisplaySize{79, 24}}) {
      SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(size.columns) + " x " +
                   std::to_string(size.rows));
      const Run small = run(c, size);
      EXPECT_EQ(small.chosen, grid.chosen);
      EXPECT_TRUE(small.data == grid.data) << "the data areas differ";
      EXPECT_EQ(small.item_number, grid.item_number);
      int mismatched = 0;
      for (int row = 1; row <= 23; ++row) {
        for (int column = 0; column < 78; ++column) {
          const auto at = screen::DisplayCellOf(small.placement, size, column, row);
          if (!at) continue;
          const std::size_t on_grid = std::size_t(row * 80 + column) * 2;
          for (std::size_t b = 0; b < 2; ++b) {
            if (small.video[*at * 2 + b] != grid.video[on_grid + b] && ++mismatched <= 3) {
              ADD_FAILURE() << "grid column " << column << ", row " << row << " byte " << b;
            }
          }
        }
      }
      EXPECT_EQ(mismatched, 0);
    }
  }
}

}  // namespace
}  // namespace fbrowse::fields
