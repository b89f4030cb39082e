// Stream fields: PaintStreamField on its own, and a stream window kept open while its stream
// grows and closed when it stops.
#include "fields/stream_field.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "fields/list_control_block.h"
#include "numeric_fixture.h"
#include "screen/cell.h"
#include "screen/show_screen.h"

namespace fbrowse::fields {
namespace {

using testing::FieldMachine;
using testing::FieldOf;
using testing::MakeRecord;
using testing::TestWindow;

constexpr std::uint16_t kStreamAt = 512;

// A stream of `width`-character lines in two ListBlocks of three lines each, with the
// StreamBlock at kStreamAt; Append adds a line where the position stands, as the application
// does, going on in the second block when the first is full.
struct Stream {
  FieldMachine& m;
  std::uint8_t width;
  std::array<std::array<std::uint8_t, 64>, 2> blocks{};
  std::array<std::span<std::uint8_t>, 2> table{};

  Stream(FieldMachine& machine, std::uint8_t w, std::uint16_t rows) : m(machine), width(w) {
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      table[i] = std::span(blocks[i]).first(2 + 3 * w + 2);
      screen::SetLe16(table[i], 2, 0xFFFF);
    }
    m.rt.list_blocks = ListBlockMap(table);
    ListControlBlock b(m.data, kStreamAt);
    b.set_record_width(w);
    b.set_first_block(1);
    b.set_position_block(1);
    b.set_position_offset(2);
    b.set_page_rows(rows);
  }
  void Append(std::string_view line) {
    ListControlBlock b(m.data, kStreamAt);
    std::uint16_t at = b.position_offset();
    std::span<std::uint8_t> block = table[b.position_block() - 1];
    for (std::size_t i = 0; i < width; ++i) block[at + i] = i < line.size() ? line[i] : ' ';
    at = std::uint16_t(at + width);
    screen::SetLe16(block, at, 0xFFFF);
    if (b.position_block() == 1 && std::size_t(at) + width + 2 > block.size()) {
      screen::SetLe16(block, 0, 2);  // the first block is full: the next line goes into block 2
      b.set_position_block(2);
      at = 2;
    }
    b.set_position_offset(at);
    b.set_record_count(std::uint16_t(b.record_count() + 1));
  }
};

std::string Attributes(FieldMachine& m, int column, int row, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) {
    s.push_back(char('a' + m.vm.bios.VideoMemory()[row * 160 + (column + i) * 2 + 1] % 26));
  }
  return s;
}

// Fills the rows of the area (and one cell on either side) with distinct characters and
// attributes, then paints the stream field whose first cell is (column, row).
void PaintAt(FieldMachine& m, int column, int row, int rows, int width) {
  for (int r = 0; r < rows; ++r) {
    m.PutCells(column - 1, row + r, std::string(width + 2, char('A' + r)), std::uint8_t(0x10 + r));
  }
  m.Use(MakeRecord({FieldOf(0, 0, 0).Type(screen::field_type::stream).At(column, row)}, kStreamAt));
  m.rt.state.loop.work_index = 3;
  PaintStreamField(m.rt, m.FieldAt(0));
}

TEST(PaintStreamField, ThreeRowsMoveUpAndTheNewestLineComesInAtTheBottom) {
  FieldMachine m;
  Stream stream(m, 4, 3);
  stream.Append("one");
  stream.Append("two");

  PaintAt(m, 20, 5, 3, 4);

  EXPECT_EQ(m.Cells(19, 5, 6), "ABBBBA");
  EXPECT_EQ(m.Cells(19, 6, 6), "BCCCCB");
  EXPECT_EQ(m.Cells(19, 7, 6), "Ctwo C");
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(Attributes(m, 19, 5 + r, 6), std::string(6, char('a' + (0x10 + r) % 26)))
        << "attributes of row " << r;
  }
  EXPECT_EQ(m.vm.bios.video().cursor_row, 7);
  EXPECT_EQ(m.vm.bios.video().cursor_column, 20);
  EXPECT_EQ(m.rt.state.loop.last_cursor_position, screen::PositionWord(20, 7));
  EXPECT_EQ(m.rt.state.loop.work_index, 4) << "the stream field owns one field_work entry";
}

TEST(PaintStreamField, OneRowShowsTheNewestLineAndMovesNothing) {
  FieldMachine m;
  Stream stream(m, 4, 1);
  stream.Append("one");
  stream.Append("two");
  m.PutCells(20, 4, "abcd", 0x07);
  m.PutCells(20, 6, "efgh", 0x07);

  PaintAt(m, 20, 5, 1, 4);

  EXPECT_EQ(m.Cells(20, 4, 4), "abcd");
  EXPECT_EQ(m.Cells(19, 5, 6), "Atwo A");
  EXPECT_EQ(m.Cells(20, 6, 4), "efgh");
  EXPECT_EQ(m.vm.bios.video().cursor_row, 5);
}

TEST(PaintStreamField, AStreamWithoutALineLeavesTheAreaAsItIs) {
  FieldMachine m;
  Stream stream(m, 4, 2);

  PaintAt(m, 20, 5, 2, 4);

  EXPECT_EQ(m.Cells(19, 5, 6), "AAAAAA");
  EXPECT_EQ(m.Cells(19, 6, 6), "BBBBBB");
  EXPECT_EQ(m.vm.bios.video().cursor_row, 6) << "the cursor still goes to the last row";
  EXPECT_EQ(m.rt.state.loop.work_index, 4);
}

TEST(PaintStreamField, APositionAtTheStartOfTheNextBlockShowsThePreviousBlocksLastLine) {
  FieldMachine m;
  Stream stream(m, 4, 2);
  stream.Append("one");
  stream.Append("two");
  stream.Append("six");  // fills block 1: the position is now (2, 2)
  ASSERT_EQ(ListControlBlock(m.data, kStreamAt).position_block(), 2);

  PaintAt(m, 20, 5, 2, 4);
  EXPECT_EQ(m.Cells(20, 6, 4), "six ");

  stream.Append("ten");
  PaintAt(m, 20, 5, 2, 4);
  EXPECT_EQ(m.Cells(20, 6, 4), "ten ");
}

// The window of a log: a stream_window at column 10, row 5, 20 x 5, with one stream field of
// 3 rows of 6 columns at window place (1, 1).
class StreamWindow : public ::testing::Test {
 protected:
  StreamWindow() : stream(m, 6, 3) {
    m.Use(MakeRecord({FieldOf(0, 0, 0).Type(screen::field_type::stream).At(1, 1)}, kStreamAt,
                     TestWindow{10, 5, 20, 5, screen::window_flag::stream_window, 0x1E}));
    for (int r = 0; r < 25; ++r) m.PutCells(0, r, std::string(80, '.'), 0x07);
    before.assign(m.vm.bios.VideoMemory().begin(), m.vm.bios.VideoMemory().begin() + 4000);
  }
  screen::Result Show(bool paint_only = true) {
    if (paint_only) m.rt.state.paint_only = screen::kYes;
    return screen::ShowScreen(m.rt, m.record);
  }
  std::string Area() {  // the stream area's three rows
    return m.Cells(11, 6, 6) + "|" + m.Cells(11, 7, 6) + "|" + m.Cells(11, 8, 6);
  }
  bool ScreenAsBefore() {
    return std::equal(before.begin(), before.end(), m.vm.bios.VideoMemory().begin());
  }

  FieldMachine m;
  Stream stream;
  std::vector<std::uint8_t> before;
};

TEST_F(StreamWindow, StaysOpenWhileTheStreamGrowsAndClosesWhenItStops) {
  stream.Append("first");
  EXPECT_EQ(Show(), screen::Result::done);
  EXPECT_EQ(Area(), "      |      |first ");
  EXPECT_TRUE(m.rt.state.stream_active);

  stream.Append("second");
  EXPECT_EQ(Show(), screen::Result::done);
  EXPECT_EQ(Area(), "      |first |second");
  stream.Append("third");
  stream.Append("fourth");  // two lines between calls: the newest one is shown
  EXPECT_EQ(Show(), screen::Result::done);
  EXPECT_EQ(Area(), "first |second|fourth");
  EXPECT_EQ(m.Cells(9, 5, 22), "." + std::string(20, ' ') + ".") << "the window is not redrawn";

  EXPECT_EQ(Show(), screen::Result::cancel) << "no new line: the window closes";
  EXPECT_FALSE(m.rt.state.stream_active);
  EXPECT_TRUE(ScreenAsBefore());
  EXPECT_EQ(m.rt.state.save_index, 0);

  EXPECT_EQ(Show(), screen::Result::done) << "shown again, it opens afresh";
  EXPECT_EQ(Area(), "      |      |fourth");
  stream.Append("fifth");
  Show();
  EXPECT_EQ(Show(), screen::Result::cancel);
  EXPECT_TRUE(ScreenAsBefore());
}

TEST_F(StreamWindow, RunsItsFieldsWithoutWaitingForAKey) {
  // A screen of stream fields only: the field loop passes them and ends with done.
  stream.Append("first");
  EXPECT_EQ(Show(false), screen::Result::done);
  stream.Append("second");
  EXPECT_EQ(Show(false), screen::Result::done);
  EXPECT_EQ(Area(), "      |first |second");
  EXPECT_EQ(Show(false), screen::Result::cancel);
  EXPECT_TRUE(ScreenAsBefore());
  EXPECT_EQ(m.vm.bios.waits(), 0u) << "no key was awaited";
}

// A log window higher than a small display shows its upper part; the lines that scroll up into
// view from the rows off the display are those of the grid. Six lines into a log of twelve rows
// (rows 4 to 15 of the grid): on 10 rows the first three reach the display, on 12 rows five.
TEST(StreamWindowOnASmallDisplay, ScrollsItsLinesIntoViewAsOnTheGrid) {
  struct Shown {
    std::vector<std::uint8_t> video;
    screen::GridPlacement placement;
  };
  auto show = [](platform::DisplaySize size) {
    FieldMachine m;
    m.vm.bios.SetDisplaySize(size);
    Stream stream(m, 6, 12);
    m.Use(MakeRecord({FieldOf(0, 0, 0).Type(screen::field_type::stream).At(1, 1)}, kStreamAt,
                     TestWindow{10, 3, 30, 14, screen::window_flag::stream_window, 0x1E}));
    for (const char* line : {"one", "two", "three", "four", "five", "six"}) {
      stream.Append(line);
      m.rt.state.paint_only = screen::kYes;
      EXPECT_EQ(screen::ShowScreen(m.rt, m.record), screen::Result::done);
    }
    const auto video = m.vm.bios.VideoMemory();
    return Shown{{video.begin(), video.end()}, m.rt.state.placement};
  };
  const Shown grid = show({80, 25});
  for (const platform::DisplaySize size : {platform::DisplaySize{40, 10}, {50, 12}}) {
    SCOPED_TRACE(std::to_string(size.columns) + " x " + std::to_string(size.rows));
    const Shown small = show(size);
    int shown_rows = 0;
    for (int row = 4; row < 16; ++row) {
      std::string on_grid, on_display;
      for (int column = 11; column < 17; ++column) {
        const auto at = screen::DisplayCellOf(small.placement, size, column, row);
        if (!at) continue;
        on_grid += char(grid.video[std::size_t(row * 80 + column) * 2]);
        on_display += char(small.video[*at * 2]);
      }
      if (!on_display.empty()) ++shown_rows;
      EXPECT_EQ(on_display, on_grid) << "grid row " << row;
    }
    EXPECT_EQ(shown_rows, size.rows - 1) << "the window's upper part shows";
  }
}

}  // namespace
}  // namespace fbrowse::fields
