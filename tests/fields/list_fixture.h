// A list field on the in-memory machine without the painter and the field loop: a one-field
// record, a data area with the ListControlBlock and the result buffer, block storage, and the
// steps of the painter, EnterChoiceField and StoreChoice that a list field relies on.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "fields/list_builder.h"
#include "fields/list_control_block.h"
#include "fields/list_field.h"
#include "platform/virtual_machine.h"
#include "screen/runtime.h"

namespace fbrowse::fields::testing {

inline constexpr std::uint16_t kControlBlock = 16;
inline constexpr std::uint16_t kResult = 200;
inline constexpr std::uint8_t kListColumn = 10;
inline constexpr std::uint8_t kListRow = 5;
inline constexpr std::uint16_t kTopCell = kListRow * 160 + kListColumn * 2;
inline constexpr std::uint8_t kFieldAttribute = 0x1F;
inline constexpr std::uint8_t kBar = screen::kDefaultInputAttribute;

struct ListShape {
  std::uint16_t rows = 5;
  std::uint16_t columns = 0;  // 0: single column
  std::uint16_t gap = 2;
  std::uint8_t bar_width = 0;  // 0: the record width
  bool sorted = false;
  std::size_t block_room = 64;  // bytes of each block
};

// Records "R01", "R02", ... "Rnn".
inline std::vector<std::string> Numbered(int count) {
  std::vector<std::string> records;
  for (int k = 1; k <= count; ++k) {
    records.push_back(std::string("R") + char('0' + k / 10) + char('0' + k % 10));
  }
  return records;
}

class ListFieldFixture : public ::testing::Test {
 protected:
  ListFieldFixture() { rt.list_blocks = storage.map(); }

  // Builds the list and the field; the screen is dots in the field's attribute.
  void Make(const std::vector<std::string>& records, ListShape shape = {}) {
    shape_ = shape;
    for (std::size_t i = 0; i < storage.spans.size(); ++i) {
      storage.spans[i] = std::span<std::uint8_t>(storage.memory[i]).first(shape.block_room);
    }
    const auto width = std::uint8_t(records.empty() ? 3 : records[0].size());
    ListBuilder builder(rt.list_blocks, cb());
    ASSERT_TRUE(builder.Start(1, width, shape.sorted ? kListSorted : 0));
    for (const auto& r : records) ASSERT_TRUE(builder.Append(r)) << r;
    cb().set_page_rows(shape.rows);
    cb().set_page_columns(shape.columns);
    cb().set_column_gap(shape.gap);

    const std::uint8_t bar_width = shape.bar_width == 0 ? width : shape.bar_width;
    record = {kListColumn,
              kListRow,
              kFieldAttribute,
              bar_width,
              screen::field_type::list,
              0,
              std::uint8_t(kControlBlock),
              0,
              std::uint8_t(kResult),
              0,
              0,
              0,
              0xFF,
              0xFF};
    auto video = vm.bios.VideoMemory();
    for (std::size_t i = 0; i < 4000; i += 2) {
      video[i] = '.';
      video[i + 1] = kFieldAttribute;
    }
  }

  ListControlBlock cb() { return ListControlBlock(data, kControlBlock); }

  // The painter's step, then the loop entering the field as it does at the start of a run.
  void Show() {
    rt.state.record = record;
    rt.state.loop = {};
    ShowListField(rt, 0);
    EXPECT_EQ(rt.state.loop.work_index, 1);
    if (cb().record_count() != 0) Enter();
  }

  // EnterChoiceField for the list field.
  void Enter() {
    auto& loop = rt.state.loop;
    loop.work_index = 0;
    loop.current_field = 0;
    loop.field_type = screen::field_type::list;
    loop.field_width = record[3];
    loop.current_item = loop.field_work[0].current_item;
    const std::uint16_t bar = loop.field_work[0].bar_offset;
    loop.cursor_row = std::uint8_t(bar / 160);
    loop.cursor_column = std::uint8_t(bar % 160 / 2);
    rt.state.list.row_offset = std::uint16_t(loop.cursor_row - cb().top_cell() / 160);
    auto video = vm.bios.VideoMemory();
    for (std::size_t i = 0; i < record[3]; ++i) video[bar + 2 * i + 1] = rt.input_attribute;
  }

  // StoreChoice for the list field; returns the result buffer's text.
  std::string Store() {
    auto& loop = rt.state.loop;
    const auto bar = std::uint16_t(loop.cursor_row * 160 + loop.cursor_column * 2);
    loop.field_work[0].bar_offset = bar;
    loop.field_work[0].current_item = loop.current_item;
    for (std::size_t i = 0; i < record[3]; ++i) {
      data[kResult + i] = vm.bios.VideoMemory()[bar + 2 * i];
    }
    ListItemNumber(rt);
    return std::string(data.begin() + kResult, data.begin() + kResult + record[3]);
  }

  // Row `r` of the list area as text, all page columns with their gaps.
  std::string Row(int r) const {
    const int columns = shape_.columns == 0 ? 1 : shape_.columns;
    const int width = data[kControlBlock];
    const int cells = columns * (width + shape_.gap) - shape_.gap;
    std::string text;
    const auto& video = vm.bios.video().video_memory;
    for (int c = 0; c < cells; ++c) text += char(video[kTopCell + r * 160 + c * 2]);
    return text;
  }
  std::vector<std::string> Page() const {
    std::vector<std::string> rows;
    for (int r = 0; r < shape_.rows; ++r) rows.push_back(Row(r));
    return rows;
  }

  // The characters under the bar's attribute, and where the bar starts.
  std::string BarText() const {
    std::string text;
    const auto& video = vm.bios.video().video_memory;
    for (std::size_t i = 0; i < 4000; i += 2) {
      if (video[i + 1] == kBar) text += char(video[i]);
    }
    return text;
  }
  // Row and page column of the cursor within the list area.
  int BarRow() const { return rt.state.loop.cursor_row - kListRow; }
  int BarColumn() const { return cb().current_column(); }
  ListControlBlock cb() const {
    return ListControlBlock(const_cast<std::array<std::uint8_t, 512>&>(data), kControlBlock);
  }

  platform::VirtualMachine vm;
  std::array<std::uint8_t, 512> data{};
  std::array<std::uint8_t, 14> record{};
  FixedListStorage<8, 256> storage;
  screen::Runtime rt{vm.bios, data};
  ListShape shape_;
};

}  // namespace fbrowse::fields::testing
