// The painter: save rectangles, the SaveStack, shadow, attribute runs and texts with their
// wrapping, field painting, monochrome translation and the palette swap.
#include "screen/painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "screen/cell.h"
#include "screen/mono_attribute.h"
#include "screen/palette_swap.h"
#include "screen/save_stack.h"
#include "screen/show_screen.h"
#include "screen_fixture.h"
#include "screen_text.h"
#include "test_record.h"

namespace fbrowse::testing {
namespace {

using screen::kYes;
namespace wf = screen::window_flag;

// The pairs fit one rule: when bit 7 is set, bits 6 and 7 are cleared and 0Ch is or-ed in, so 87h
// gives 07h | 0Ch = 0Fh and FFh gives 3Fh. Attributes with bit 7 clear pass through unchanged.
TEST(MonoAttribute, BrightBackgroundsBecomeBrightForegrounds) {
  struct Case {
    std::uint8_t in, out;
  };
  for (Case c : {Case{0x8E, 0x0E},
                 {0x87, 0x0F},
                 {0x80, 0x0C},
                 {0x8F, 0x0F},
                 {0xFF, 0x3F},
                 {0x7F, 0x7F},
                 {0x70, 0x70},
                 {0x00, 0x00}}) {
    // The cast makes a failure print a number; a std::uint8_t would go to the stream as a
    // character.
    EXPECT_EQ(screen::MonoTranslate(c.in), c.out) << "attribute " << int(c.in);
  }
}

TEST(CellOffset, RowTimes160PlusColumnTimesTwo) {
  EXPECT_EQ(screen::CellOffset(screen::PositionWord(0, 0)), 0);
  // 24 * 160 + 79 * 2 = 3998, the last cell of the 4000-byte display.
  EXPECT_EQ(screen::CellOffset(screen::PositionWord(79, 24)), 3998);
  // A position word keeps the row in its high byte and the column in its low byte: 1305h is row
  // 19, column 5.
  EXPECT_EQ(screen::CellOffset(0x1305), 19 * 160 + 5 * 2);
}

// The saved area is two columns wider and one row taller than the window, shadow flag or not: 36 x
// 5 becomes 38 x 6, at two bytes a cell 456 bytes. Widths of 78 and more stay as they are, and so
// does a height of 25. The at_cursor and whole_screen flags take the full display whatever the
// window's own size.
TEST(SaveRectangle, TakesInTheShadowExceptAtFullSize) {
  struct Case {
    const char* what;
    std::uint8_t column, row, width, height, flags;
    screen::SaveRectangle expected;
    std::uint16_t bytes;
  };
  const Case cases[] = {
      {"search prompt", 1, 19, 36, 5, wf::shadow, {1, 19, 38, 6}, 456},
      {"whole screen window", 0, 0, 80, 25, 0, {0, 0, 80, 25}, 4000},
      {"79 columns", 0, 3, 79, 4, 0, {0, 3, 79, 5}, 790},
      {"78 columns", 1, 3, 78, 4, 0, {1, 3, 78, 5}, 780},
      {"77 columns", 1, 3, 77, 4, 0, {1, 3, 79, 5}, 790},
      {"bottom-row bar", 0, 24, 22, 1, wf::bar, {0, 24, 24, 2}, 96},
      {"at_cursor", 11, 19, 22, 3, wf::at_cursor, {0, 0, 80, 25}, 4000},
      {"whole_screen", 5, 5, 10, 2, wf::whole_screen, {0, 0, 80, 25}, 4000},
  };
  for (const Case& c : cases) {
    screen::ScreenState s;
    s.window_column = c.column;
    s.window_row = c.row;
    s.window_width = c.width;
    s.window_height = c.height;
    s.window_flags = c.flags;
    const auto r = screen::SaveRectangleOf(s);
    EXPECT_EQ(r.column, c.expected.column) << c.what;
    EXPECT_EQ(r.row, c.expected.row) << c.what;
    EXPECT_EQ(r.columns, c.expected.columns) << c.what;
    EXPECT_EQ(r.rows, c.expected.rows) << c.what;
    EXPECT_EQ(screen::SaveSize(r), c.bytes) << c.what;
  }
}

using SaveStackTest = ScreenTest;

// A bar on row 24 has a save rectangle that reaches row 25, which is not displayed. The 24 x 2
// cells still claim 96 bytes, but just the first 48 are filled, so sizes and offsets stay the same
// for save and restore.
TEST_F(SaveStackTest, RowsBelowTheDisplayTakeRoomButAreNotCopied) {
  auto video = vm.bios.VideoMemory();
  std::fill_n(video.begin() + 4000, 160, 0xEE);  // row 25: beyond the display
  const auto before = Video();
  screen::SaveArea(rt, {0, 24, 24, 2});
  // One open area puts save_index at 2, while the offset where the next area would start is in
  // save_pointers[1]; the index is not a plain subscript of that array.
  EXPECT_EQ(rt.state.save_index, 2);
  EXPECT_EQ(rt.state.save_pointers[1], 96);
  EXPECT_TRUE(std::equal(before.begin() + 3840, before.begin() + 3840 + 48, rt.work_area.begin()));
  // Had row 25 been read, its EEh filler would show up in this half.
  EXPECT_TRUE(std::all_of(rt.work_area.begin() + 48, rt.work_area.begin() + 96,
                          [](std::uint8_t b) { return b == 0; }));

  // Both rows are overwritten, so that the restore shows exactly which bytes it writes.
  std::fill_n(video.begin() + 3840, 160 * 2, 0x11);
  screen::RestoreArea(rt, {0, 24, 24, 2});
  EXPECT_EQ(rt.state.save_index, 0);
  EXPECT_TRUE(std::equal(before.begin() + 3840, before.begin() + 3840 + 48, video.begin() + 3840));
  EXPECT_EQ(video[3840 + 48], 0x11) << "only the rectangle's own cells come back";
  EXPECT_EQ(video[4000], 0x11) << "row 25 is not written back";
}

// Saving works on linear offsets and does not clip at the right edge. From column 3, 79 cells run
// to offset 164, which is two cells into row 1; the second saved row then starts at offset 166,
// leaving the cell at 164 out.
TEST_F(SaveStackTest, RowsPastColumn79TakeTheNextRowsFirstCells) {
  const auto before = Video();
  screen::SaveArea(rt, {3, 0, 79, 2});  // 79 columns from column 3 reach two cells into row 1
  EXPECT_EQ(rt.work_area[77 * 2], before[160]) << "row 0's last saved cell is row 1, column 0";
  EXPECT_EQ(rt.work_area[158], before[160 + 6]) << "row 1 starts at its column 3";
  // Clearing the display first means that a cell the restore misses stays 0.
  std::fill_n(vm.bios.VideoMemory().begin(), 4000, 0);
  screen::RestoreArea(rt, {3, 0, 79, 2});
  const auto after = Video();
  EXPECT_TRUE(std::equal(before.begin() + 6, before.begin() + 164, after.begin() + 6));
  EXPECT_EQ(after[164], 0) << "row 1, column 2 lies in neither saved row";
  EXPECT_TRUE(std::equal(before.begin() + 166, before.begin() + 324, after.begin() + 166));
}

// Areas are stacked end to end in the work area: the full screen takes bytes 0 to 3999 and the 5 x
// 2 area the 20 after it. A restore takes the newest area, so the rectangles must be passed in the
// reverse order of the saves.
TEST_F(SaveStackTest, AreasComeBackInReverseOrder) {
  const auto original = Video();
  screen::SaveArea(rt, {0, 0, 80, 25});
  std::fill_n(vm.bios.VideoMemory().begin(), 4000, 0x22);
  const auto middle = Video();
  screen::SaveArea(rt, {10, 10, 5, 2});
  EXPECT_EQ(rt.state.save_pointers[2], 4000 + 20);
  std::fill_n(vm.bios.VideoMemory().begin(), 4000, 0x33);
  screen::RestoreArea(rt, {10, 10, 5, 2});
  EXPECT_EQ(Char(10, 10), 0x22);
  EXPECT_EQ(Char(9, 10), 0x33);
  screen::RestoreArea(rt, {0, 0, 80, 25});
  EXPECT_EQ(Video(), original);
  // This works because a restore leaves the saved bytes in the work area and the inner save went
  // in behind them.
  screen::RestoreArea(rt, {0, 0, 80, 25});  // nothing open: copies from offset 0 again
  EXPECT_EQ(rt.state.save_index, 0);
  EXPECT_EQ(Video(), original);
}

// Paints a record over the pattern with paint_only and keep_screen, so that it stays.
class PaintTest : public ScreenTest {
 protected:
  void PaintOver(std::vector<std::uint8_t>& record) {
    rt.state.paint_only = kYes;
    rt.state.keep_screen = kYes;
    screen::ShowScreen(rt, record);
  }
};

// The record has no runs or texts, so the shadow is the one thing that changes the pattern. The
// window covers columns 1 to 36 and rows 19 to 23; its shadow starts one row down and two columns
// in, and changes attributes but not characters.
TEST_F(PaintTest, ShadowOfTheSearchPromptLiesRightAndBelow) {
  auto record = BuildRecord({1, 19, 36, 5, wf::shadow});
  const auto before = Video();
  PaintOver(record);
  for (int row = 18; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      const bool right = (column == 37 || column == 38) && row >= 20;
      const bool below = row == 24 && column >= 3 && column <= 38;
      const std::size_t at = std::size_t(row) * 160 + std::size_t(column) * 2;
      EXPECT_EQ(Attr(column, row), right || below ? 0x08 : before[at + 1])
          << "column " << column << " row " << row;
      EXPECT_EQ(Char(column, row), before[at]) << "column " << column << " row " << row;
    }
  }
}

// Cells past column 79 continue at column 0 of the next row. The two-cell run at column 79 colours
// (79,0) and (0,1), and "wxyz" from column 77 puts its z at (0,1), where it takes that run's 4Eh.
TEST_F(PaintTest, RunsAndTextsWrapIntoTheNextRow) {
  auto record = BuildRecord({0,
                             0,
                             80,
                             25,
                             0,
                             "00999",
                             {{0, 0, 0x1B, 79}, {79, 0, 0x4E, 2}, {1, 1, 0x1B, 3}},
                             {{77, 0, "wxyz"}}});
  PaintOver(record);
  EXPECT_EQ(ScreenTextWithAttributes(vm.bios.VideoMemory(), {75, 0, 5, 1}), "{1B}  wx{4E}y\n");
  EXPECT_EQ(ScreenTextWithAttributes(vm.bios.VideoMemory(), {0, 1, 4, 1}), "{4E}z{1B}   \n");
}

TEST_F(PaintTest, TextsAreComplementedAndKeepTheRunAttribute) {
  auto record = BuildRecord({10, 5, 6, 1, 0, "00999", {{0, 0, 0x1F, 6}}, {{1, 0, "abc"}}});
  // The builder stored "abc" complemented; a stored FFh in place of the c shows a character 0.
  const std::size_t text = record[4] + 5 + 2;  // past the item list's end marker
  // The complement of 'a' (61h) is 9Eh. The check proves that the computed offset hits the text
  // before a byte two places on is overwritten.
  ASSERT_EQ(record[text], 0x9E);
  record[text + 2] = 0xFF;
  PaintOver(record);
  EXPECT_EQ(ScreenTextWithAttributes(vm.bios.VideoMemory(), {10, 5, 6, 1}), "{1F} ab.  \n");
}

// Video mode 7 is the monochrome text mode. The run's 8Fh becomes 0Fh and 70h stays, while the
// shadow row under the window, columns 2 to 5, has the usual 08h.
TEST_F(PaintTest, MonochromeTranslatesRunsButNotTheShadow) {
  vm.bios.video().video_mode = 7;
  auto record = BuildRecord({0, 10, 4, 1, wf::shadow, "00999", {{0, 0, 0x8F, 2}, {2, 0, 0x70, 2}}});
  PaintOver(record);
  EXPECT_EQ(Attr(0, 10), 0x0F);
  EXPECT_EQ(Attr(2, 10), 0x70);
  for (int column = 2; column < 6; ++column) EXPECT_EQ(Attr(column, 11), 0x08) << column;
}

// A text field is painted over its full width and does not stop at a zero byte: 12 characters give
// "find me", three x, the zero (shown as a dot) and one more x. A choice puts its items one below
// another, a horizontal choice side by side, each padded to the field width.
TEST_F(PaintTest, FieldsArePaintedByTypeAndPutBackRelative) {
  data.search_text.text.fill('x');
  std::copy_n("find me", 7, data.search_text.text.begin());
  data.search_text.text[10] = 0;
  // A field refers to its variable by the offset within the data area, not by a pointer.
  const auto search = std::uint16_t(offsetof(browser::DataArea, search_text));
  auto record = BuildRecord(
      {2,
       3,
       40,
       6,
       0,
       "00999",
       {{0, 0, 0x0B, 40},
        {0, 1, 0x0B, 40},
        {0, 2, 0x0B, 40},
        {0, 3, 0x0B, 40},
        {0, 4, 0x0B, 40},
        {0, 5, 0x0B, 40}},
       {},
       {{1, 0, 0x1B, 12, screen::field_type::text, 0, search},
        {1, 1, 0x6F, 4, screen::field_type::choice, 0, 0, 0, {"one", "two"}},
        {10, 1, 0x17, 3, screen::field_type::horizontal_choice, 0, 0, 0, {"ab", "cd", "ef"}}}});
  // The copy is taken before painting, because the call works on the record itself.
  const auto stored = record;
  PaintOver(record);
  EXPECT_EQ(ScreenTextWithAttributes(vm.bios.VideoMemory(), {2, 3, 22, 3}),
            "{0B} {1B}find mexxx.x{0B}" + std::string(9, ' ') + "\n" +
                "{0B} {6F}one {0B}     {17}ab cd ef {0B}   \n" + "{0B} {6F}two {0B}" +
                std::string(17, ' ') + "\n");
  EXPECT_EQ(record, stored) << "field positions are relative again after the call";
  const auto& work = rt.state.loop.field_work;
  const std::uint16_t choice = TestFieldOffset(record, 1);
  // Bar offsets are absolute: the window's (2,3) plus the field's (1,1) gives column 3, row 4.
  EXPECT_EQ(work[1].bar_offset, screen::CellOffset(3, 4));
  // The current item starts as the little-endian word in bytes 6 and 7 of the field's entry in the
  // record.
  EXPECT_EQ(work[1].current_item, record[choice + 6] | (record[choice + 7] << 8));
  EXPECT_EQ(work[2].bar_offset, screen::CellOffset(12, 4));
}

using PaletteTest = ScreenTest;

// A swap exchanges the record's 16 three-byte entries with the colour registers, so a second one
// undoes the first. Entries 0 to 5 and 7 use the registers of the same number, entry 6 uses 14h,
// and entries 8 to 15 use 38h to 3Fh.
TEST_F(PaletteTest, TwoSwapsGiveTheColoursBackAndRegisterSixTakes14h) {
  std::vector<std::uint8_t> palette(48);
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = std::uint8_t(i % 64);
  auto record = BuildRecord({0, 0, 80, 25, wf::palette, "00999", {}, {}, {}, palette});
  // SwapPalette finds the record through the state, which refers to this vector's bytes; the old
  // colours are therefore read back from `record` below.
  rt.state.record = record;
  auto& regs = vm.bios.video().colour_registers;
  regs[0x14 * 3] = 50;  // make register 14h and register 6 tell apart
  regs[6 * 3] = 7;
  const auto before = regs;

  screen::SwapPalette(rt);
  EXPECT_EQ(regs[1 * 3 + 1], palette[1 * 3 + 1]);
  EXPECT_EQ(regs[0x3F * 3 + 2], palette[15 * 3 + 2]);
  EXPECT_EQ(regs[0x14 * 3], palette[6 * 3]);
  const std::size_t block = record[10];
  EXPECT_EQ(record[block + 6 * 3], 50) << "entry 6 holds what register 14h held";

  screen::SwapPalette(rt);
  // Register 6 is left out because its old value, 7, is not saved and does not come back.
  for (int reg : {0, 1, 2, 3, 4, 5, 7, 0x14, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F}) {
    for (int c = 0; c < 3; ++c) EXPECT_EQ(regs[reg * 3 + c], before[reg * 3 + c]) << "reg " << reg;
  }
  EXPECT_EQ(regs[6 * 3], 50) << "register 6 ends with register 14h's value";
  EXPECT_TRUE(std::equal(palette.begin(), palette.end(), record.begin() + block));
}

// Each case spoils one of the two display answers and leaves the other good, so either one is
// enough to stop the swap. Registers and record must both stay untouched.
TEST_F(PaletteTest, NothingHappensWithoutAVgaColourDisplay) {
  struct Case {
    std::uint8_t combination, code;
  };
  for (Case c : {Case{0x00, 0x08}, {0x1A, 0x07}}) {
    std::vector<std::uint8_t> palette(48, 9);
    auto record = BuildRecord({0, 0, 80, 25, wf::palette, "00999", {}, {}, {}, palette});
    rt.state.record = record;
    vm.bios.video().display_combination = c.combination;
    vm.bios.video().display_code = c.code;
    const auto before = vm.bios.video().colour_registers;
    screen::SwapPalette(rt);
    EXPECT_EQ(vm.bios.video().colour_registers, before) << int(c.combination) << " " << int(c.code);
    EXPECT_EQ(record[record[10]], 9);
  }
}

}  // namespace
}  // namespace fbrowse::testing
