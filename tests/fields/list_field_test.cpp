// List fields on the in-memory machine: painting pages, the bar, scrolling by rows, pages and
// columns, letter search, End, and what StoreChoice gets back.
#include "fields/list_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "list_fixture.h"

namespace fbrowse::fields {
namespace {

using testing::kFieldAttribute;
using testing::kListColumn;
using testing::kListRow;
using testing::ListShape;
using testing::Numbered;
using Rows = std::vector<std::string>;

// Calls the list key handlers directly on the in-memory machine and compares the page text, the
// bar and the stored result with what the records should give. A test runs Make, which builds the
// block chain and the field, then Show, which paints the page and enters the field, then keys,
// then Store, which copies the text under the bar and works out the item number. The handlers
// share rt.state, the ListControlBlock in data and video memory, so each key starts from where the
// one before it stopped. Make and Show leave rt.state.list alone, so a second list in the same
// test inherits the bar's row unless the test clears it.
class ListField : public testing::ListFieldFixture {};

TEST_F(ListField, EmptyListPaintsNothingAndIgnoresEveryKey) {
  Make({});
  Show();
  // With no records Make takes a width of 3, so each untouched row reads as three of the dots it
  // painted.
  EXPECT_EQ(Page(), Rows(5, "..."));
  EXPECT_EQ(BarText(), "");
  // A copy of the whole data area, control block and result buffer included, so a key that moves
  // any stored position shows up below.
  const auto data_before = data;
  for (auto key :
       {ListDown, ListUp, ListRight, ListLeft, ListPageDown, ListPageUp, ListHome, ListEnd}) {
    key(rt);
  }
  ListCharacter(rt, 'R');
  EXPECT_EQ(data, data_before);
  EXPECT_EQ(Page(), Rows(5, "..."));

  // Show skips Enter when the record count is 0, so the test calls it here.
  Enter();  // entered with Tab: the bar on the first cell
  EXPECT_EQ(BarText(), "...");
  EXPECT_EQ(Store(), "...");
  // Item numbers start at 1 for real records; 0 stands for no item.
  EXPECT_EQ(rt.state.list.item_number, 0);
}

TEST_F(ListField, ShortListLeavesTheRestOfThePageBlank) {
  Make(Numbered(3));
  Show();
  // Rows past the last record are painted with spaces; dots here would mean they were skipped.
  EXPECT_EQ(Page(), (Rows{"R01", "R02", "R03", "   ", "   "}));
  EXPECT_EQ(BarText(), "R01");
  ListDown(rt);
  ListDown(rt);
  ListDown(rt);  // from the third record: nothing
  EXPECT_EQ(BarText(), "R03");
  EXPECT_EQ(BarRow(), 2);
  ListHome(rt);
  EXPECT_EQ(BarText(), "R01");
  ListEnd(rt);
  EXPECT_EQ(BarText(), "R03");
  EXPECT_EQ(Page(), (Rows{"R01", "R02", "R03", "   ", "   "}));
  EXPECT_EQ(Store(), "R03");
  EXPECT_EQ(rt.state.list.item_number, 3);
}

TEST_F(ListField, RowScrollMovesThePageByOneAndKeepsTheBarRow) {
  Make(Numbered(7));
  Show();
  // Four steps take the bar from row 0 to row 4, the bottom of a five-row page, so the next Down
  // has to scroll.
  for (int i = 0; i < 4; ++i) ListDown(rt);
  EXPECT_EQ(BarRow(), 4);
  ListDown(rt);
  EXPECT_EQ(Page(), (Rows{"R02", "R03", "R04", "R05", "R06"}));
  EXPECT_EQ(BarText(), "R06");
  ListDown(rt);
  ListDown(rt);  // R07 is the last: nothing more
  EXPECT_EQ(Page(), (Rows{"R03", "R04", "R05", "R06", "R07"}));
  EXPECT_EQ(BarText(), "R07");
  EXPECT_EQ(BarRow(), 4);

  // The bar climbs from R07 to R03 inside the page; only the Up after that scrolls.
  for (int i = 0; i < 4; ++i) ListUp(rt);
  EXPECT_EQ(BarRow(), 0);
  ListUp(rt);
  EXPECT_EQ(Page(), (Rows{"R02", "R03", "R04", "R05", "R06"}));
  EXPECT_EQ(BarText(), "R02");
  EXPECT_EQ(BarRow(), 0);
  ListUp(rt);
  ListUp(rt);  // at the first record: nothing
  EXPECT_EQ(Page(), (Rows{"R01", "R02", "R03", "R04", "R05"}));
  EXPECT_EQ(BarText(), "R01");
  EXPECT_EQ(Store(), "R01");
  EXPECT_EQ(rt.state.list.item_number, 1);
}

TEST_F(ListField, PagesStopAtTheListsEndsAndKeepTheBarRow) {
  Make(Numbered(12));
  Show();
  ListDown(rt);
  ListDown(rt);
  // Twelve records in five rows put the last full page at R08 (12 - 5 + 1). The second PageDown
  // therefore moves two records instead of five and the third none; going back, R08 to R03 is a
  // full page and R03 to R01 a short one.
  const std::vector<std::pair<void (*)(screen::Runtime&), Rows>> steps{
      {ListPageDown, {"R06", "R07", "R08", "R09", "R10"}},
      {ListPageDown, {"R08", "R09", "R10", "R11", "R12"}},
      {ListPageDown, {"R08", "R09", "R10", "R11", "R12"}},
      {ListPageUp, {"R03", "R04", "R05", "R06", "R07"}},
      {ListPageUp, {"R01", "R02", "R03", "R04", "R05"}},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    steps[i].first(rt);
    EXPECT_EQ(Page(), steps[i].second) << "step " << i;
    EXPECT_EQ(BarRow(), 2) << "step " << i;
    EXPECT_EQ(BarText(), steps[i].second[2]) << "step " << i;
  }
  // From the first page this shows R06 to R10 with the bar still on row 2: five records before the
  // page, two rows above the bar, plus one, gives 8.
  ListPageDown(rt);
  EXPECT_EQ(Store(), "R08");
  EXPECT_EQ(rt.state.list.item_number, 8);
}

TEST_F(ListField, RecordsAcrossBlocksShowTheSameOrderBothWays) {
  // The room is a 2-byte link, three 3-byte records and a 2-byte end marker, so eight records fill
  // blocks of 3, 3 and 2.
  Make(Numbered(8), {.rows = 3, .block_room = 2 + 3 * 3 + 2});  // three records a block
  Show();
  Rows down, up;
  ListDown(rt);
  ListDown(rt);
  // The bar is already on the bottom row, so each Down scrolls by one record, crossing from block
  // to block after R03 and after R06.
  for (int i = 0; i < 5; ++i) {
    ListDown(rt);
    down.push_back(BarText());
  }
  EXPECT_EQ(down, (Rows{"R04", "R05", "R06", "R07", "R08"}));
  EXPECT_EQ(Page(), (Rows{"R06", "R07", "R08"}));
  ListUp(rt);
  ListUp(rt);
  for (int i = 0; i < 5; ++i) {
    ListUp(rt);
    // Going up meets the records in reverse, so inserting at the front restores list order for the
    // comparison.
    up.insert(up.begin(), BarText());
  }
  EXPECT_EQ(up, (Rows{"R01", "R02", "R03", "R04", "R05"}));
  // The pages go from R01 to R04 and then to R06, the last full page, not R07. PageUp from there
  // takes three records off and lands on R03.
  ListPageDown(rt);
  ListPageDown(rt);
  EXPECT_EQ(Page(), (Rows{"R06", "R07", "R08"}));
  ListPageUp(rt);
  EXPECT_EQ(Page(), (Rows{"R03", "R04", "R05"}));
  EXPECT_EQ(Store(), "R03");
  EXPECT_EQ(rt.state.list.item_number, 3);
}

TEST_F(ListField, LetterSearchFindsTheFirstMatchOrInASortedListTheNextGreater) {
  struct Case {
    bool sorted;
    std::uint8_t key;
    std::string bar;  // "" when nothing changes
  };
  // The bar stands on B1 before the key. With no record in C, a sorted list goes on to D1 and an
  // unsorted one stays; 'z' has nothing greater, while '1' sorts before 'A' and so finds A1.
  const std::vector<Case> cases{
      {true, 'c', "D1"}, {true, 'C', "D1"}, {false, 'c', ""},   {false, 'b', "B1"},
      {true, 'a', "A1"}, {true, 'z', ""},   {false, 'd', "D1"}, {true, '1', "A1"},
  };
  for (const Case& c : cases) {
    rt.state.list = {};  // each case starts with the bar on the first row
    Make({"A1", "B1", "D1"}, {.rows = 5, .sorted = c.sorted});
    Show();
    ListDown(rt);
    // All three records fit on the page, so a search may move the bar but not the page.
    const auto page = Page();
    ListCharacter(rt, c.key);
    const std::string where = std::string("key ") + char(c.key) + (c.sorted ? " sorted" : "");
    EXPECT_EQ(BarText(), c.bar.empty() ? "B1" : c.bar) << where;
    EXPECT_EQ(Page(), page) << where;
  }
}

TEST_F(ListField, LetterSearchPutsTheFoundRecordLastOrOnTheFirstPage) {
  // R01..R03 begin with A, R04..R24 with B, R25..R40 with C.
  std::vector<std::string> records;
  for (int k = 1; k <= 40; ++k) {
    const char letter = k < 4 ? 'A' : k < 25 ? 'B' : 'C';
    records.push_back(std::string(1, letter) + char('0' + k / 10) + char('0' + k % 10));
  }
  Make(records, {.rows = 10});
  Show();
  // The first C is record 25, past the first page of ten, so it goes on the bottom row and the
  // page starts at record 16 (25 - 9).
  ListCharacter(rt, 'c');
  EXPECT_EQ(Row(0), "B16");
  EXPECT_EQ(Row(9), "C25");
  EXPECT_EQ(BarText(), "C25");
  EXPECT_EQ(BarRow(), 9);
  EXPECT_EQ(Store(), "C25");
  EXPECT_EQ(rt.state.list.item_number, 25);

  // B records are already on screen, yet the search finds the first one in the list, record 4.
  // That lies on the first page, so the page returns to A01 with the bar on row 3.
  ListCharacter(rt, 'B');
  EXPECT_EQ(Row(0), "A01");
  EXPECT_EQ(Row(9), "B10");
  EXPECT_EQ(BarText(), "B04");
  EXPECT_EQ(BarRow(), 3);
}

TEST_F(ListField, EndInTwoColumnsShowsTheLastPageWithTheBarAtTheBottom) {
  Make(Numbered(40), {.rows = 10, .columns = 2});
  Show();
  ListEnd(rt);
  // Two columns of ten hold 20 records, so the last page starts at R21. The dots between the
  // columns are the two gap cells, which keep what was on the screen.
  EXPECT_EQ(Row(0), "R21..R31");
  EXPECT_EQ(Row(9), "R30..R40");
  EXPECT_EQ(BarText(), "R40");
  EXPECT_EQ(BarColumn(), 1);
  EXPECT_EQ(BarRow(), 9);
  EXPECT_EQ(Store(), "R40");
  EXPECT_EQ(rt.state.list.item_number, 40);
}

TEST_F(ListField, ColumnMovesInAFullPage) {
  Make(Numbered(10), {.rows = 5, .columns = 2});
  Show();
  for (int i = 0; i < 4; ++i) ListDown(rt);
  EXPECT_EQ(BarText(), "R05");
  ListDown(rt);  // bottom of column 0 to the top of column 1
  EXPECT_EQ(BarText(), "R06");
  EXPECT_EQ(BarColumn(), 1);
  ListUp(rt);  // and back
  EXPECT_EQ(BarText(), "R05");
  EXPECT_EQ(BarColumn(), 0);

  ListHome(rt);
  ListDown(rt);
  ListDown(rt);
  // Right moves by one column of five rows, from R03 to R08 on the same row.
  ListRight(rt);
  EXPECT_EQ(BarText(), "R08");
  ListLeft(rt);
  EXPECT_EQ(BarText(), "R03");
  ListRight(rt);
  ListDown(rt);
  ListDown(rt);
  ListDown(rt);  // R10 is the last: nothing
  ListRight(rt);
  EXPECT_EQ(BarText(), "R10");
  EXPECT_EQ(Page(), (Rows{"R01..R06", "R02..R07", "R03..R08", "R04..R09", "R05..R10"}));
  EXPECT_EQ(Store(), "R10");
  EXPECT_EQ(rt.state.list.item_number, 10);
}

TEST_F(ListField, RightIntoAShorterLastColumnStopsAtItsLastItem) {
  Make(Numbered(7), {.rows = 5, .columns = 2});
  Show();
  EXPECT_EQ(Page(), (Rows{"R01..R06", "R02..R07", "R03..   ", "R04..   ", "R05..   "}));
  // The bar is on R04, row 3. One column to the right would be record 9, which does not exist, so
  // the bar stops at R07 on row 1.
  for (int i = 0; i < 3; ++i) ListDown(rt);
  ListRight(rt);
  EXPECT_EQ(BarText(), "R07");
  EXPECT_EQ(BarRow(), 1);
  EXPECT_EQ(BarColumn(), 1);
  ListRight(rt);
  EXPECT_EQ(BarText(), "R07");
  EXPECT_EQ(Store(), "R07");
  EXPECT_EQ(rt.state.list.item_number, 7);
  // The list ended inside the page: the position pair is still the list's end.
  EXPECT_EQ(cb().position_block(), 1);
  // A 64-byte block holds all seven records, so the end is the 2-byte link plus 21 bytes of
  // records, offset 23 in block 1.
  EXPECT_EQ(cb().position_offset(), 2 + 7 * 3);
}

TEST_F(ListField, LeftInColumnZeroMovesThePageBackByOneColumn) {
  Make(Numbered(14), {.rows = 1, .columns = 4, .gap = 1});
  Show();
  ListEnd(rt);
  EXPECT_EQ(Row(0), "R11.R12.R13.R14");
  EXPECT_EQ(BarText(), "R14");
  // Three Lefts cross the page to column 0; the fourth finds no column there and moves the page by
  // one column, which is a single record with one row.
  for (int i = 0; i < 3; ++i) ListLeft(rt);
  EXPECT_EQ(BarText(), "R11");
  ListLeft(rt);
  EXPECT_EQ(Row(0), "R10.R11.R12.R13");
  EXPECT_EQ(BarText(), "R10");
  EXPECT_EQ(BarColumn(), 0);
}

TEST_F(ListField, ColumnPagesMoveByWholePagesAndStopAtTheEnd) {
  Make(Numbered(14), {.rows = 2, .columns = 3, .gap = 1});
  Show();
  // Six records make a page. With several columns PageDown puts the bar on the page's last item
  // and PageUp on its first, unlike the single column, where the row is kept.
  ListPageDown(rt);
  EXPECT_EQ(Page(), (Rows{"R07.R09.R11", "R08.R10.R12"}));
  EXPECT_EQ(BarText(), "R12");
  // Fourteen records put the last full page at R09 (14 - 6 + 1), so this moves four records, not
  // six.
  ListPageDown(rt);
  EXPECT_EQ(Page(), (Rows{"R09.R11.R13", "R10.R12.R14"}));
  EXPECT_EQ(BarText(), "R14");
  ListPageUp(rt);
  EXPECT_EQ(Page(), (Rows{"R03.R05.R07", "R04.R06.R08"}));
  EXPECT_EQ(BarText(), "R03");
  ListUp(rt);  // from the page's first slot: back by one column
  EXPECT_EQ(Page(), (Rows{"R01.R03.R05", "R02.R04.R06"}));
  EXPECT_EQ(BarText(), "R02");
  ListDown(rt);
  ListDown(rt);
  ListDown(rt);
  ListDown(rt);
  // The four Downs before this go from R02 to R06, the last slot. This one moves the page on by
  // two records and puts the bar on R07, at the top of the last column.
  ListDown(rt);  // from the bottom of the last column: forward by one column
  EXPECT_EQ(Page(), (Rows{"R03.R05.R07", "R04.R06.R08"}));
  EXPECT_EQ(BarText(), "R07");
  EXPECT_EQ(BarColumn(), 2);
}

TEST_F(ListField, ItemNumberCountsTopColumnAndRow) {
  Make(Numbered(25), {.rows = 5, .columns = 3});
  Show();
  ListEnd(rt);
  ListUp(rt);
  EXPECT_EQ(Row(0), "R11..R16..R21");
  EXPECT_EQ(BarColumn(), 2);
  EXPECT_EQ(BarRow(), 3);
  EXPECT_EQ(Store(), "R24");
  // Ten records before the page, one because numbers start at 1, two columns of five to the left
  // and three rows above give 24.
  EXPECT_EQ(rt.state.list.item_number, 10 + 1 + 2 * 5 + 3);
}

TEST_F(ListField, ResultHoldsTheFieldWidthOfWhatIsShownUnderTheBar) {
  struct Case {
    std::uint8_t bar_width;
    std::string result;
  };
  // A width of 6 reaches past the record: R02, the two gap cells, then the first letter of R07 in
  // the next column. The item number stays 2 whatever the width.
  for (const Case& c : {Case{2, "R0"}, Case{3, "R02"}, Case{6, "R02..R"}}) {
    rt.state.list = {};
    Make(Numbered(8), {.rows = 5, .columns = 2, .bar_width = c.bar_width});
    Show();
    ListDown(rt);
    EXPECT_EQ(BarText(), c.result) << "width " << int(c.bar_width);
    EXPECT_EQ(Store(), c.result) << "width " << int(c.bar_width);
    EXPECT_EQ(rt.state.list.item_number, 2);
  }
}

TEST_F(ListField, BarTakesTheFieldAttributeOffAfterMonoAttribute) {
  Make(Numbered(3));
  auto video = vm.bios.VideoMemory();
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < 3; ++c) video[testing::kTopCell + r * 160 + c * 2 + 1] = 0x9E;
  }
  // Show copies record into rt.state.record, so the attribute has to change before it, and to the
  // same value as the cells painted above.
  record[2] = 0x9E;
  rt.monochrome = true;
  Show();
  ListDown(rt);
  // 9Eh AND 3Fh is 1Eh, and OR 0Ch leaves it at 1Eh because those bits are already set.
  EXPECT_EQ(video[testing::kTopCell + 1], 0x1E);  // (9Eh AND 3Fh) OR 0Ch
  EXPECT_EQ(video[testing::kTopCell + 160 + 1], testing::kBar);
  EXPECT_EQ(rt.bios.GetCursorPosition(0).row, testing::kListRow + 1);
  EXPECT_EQ(rt.bios.GetCursorPosition(0).column, testing::kListColumn);
  EXPECT_EQ(rt.state.loop.last_cursor_position,
            (testing::kListRow + 1) << 8 | testing::kListColumn);
}

TEST_F(ListField, TheBarStartsOnTheRowOfTheLastListUsed) {
  Make(Numbered(12));
  Show();
  ListDown(rt);
  ListDown(rt);
  ListDown(rt);
  Store();
  EXPECT_EQ(rt.state.list.row_offset, 3);

  // Show clears rt.state.loop but not rt.state.list, so the row offset of 3 survives into this
  // run.
  Show();  // the next run starts from the first record, on the same row
  EXPECT_EQ(Page(), (Rows{"R01", "R02", "R03", "R04", "R05"}));
  EXPECT_EQ(BarText(), "R04");
  EXPECT_EQ(rt.state.loop.field_work[0].bar_offset, testing::kTopCell + 3 * 160);

  // A shorter list: on its last item, not below it.
  Make(Numbered(2));
  Show();
  EXPECT_EQ(BarText(), "R02");
  EXPECT_EQ(rt.state.list.row_offset, 1);
  Make(Numbered(2), {.rows = 5, .columns = 2});
  // Set by hand, since the run before left 1. Row 4 of column 0 is empty here, so the bar settles
  // on R02.
  rt.state.list.row_offset = 4;
  Show();
  EXPECT_EQ(BarText(), "R02");
  EXPECT_EQ(BarColumn(), 0);
}

// The chain and the count are the application's, and may be wrong; the bar still stays on
// the page's slots and nothing outside the list area changes, whatever the keys.
TEST_F(ListField, BrokenChainsKeepTheBarOnThePage) {
  const char* const faults[] = {"first block past the table", "a link past the table",
                                "a link back to the first block",
                                "a count larger than the blocks hold"};
  const auto keys = {ListDown, ListDown,     ListDown,   ListDown, ListRight,    ListLeft,
                     ListEnd,  ListPageDown, ListPageUp, ListUp,   ListUp,       ListUp,
                     ListUp,   ListHome,     ListDown,   ListDown, ListDown,     ListDown,
                     ListDown, ListRight,    ListRight,  ListEnd,  ListPageDown, ListPageDown};
  for (const std::uint16_t columns : {0, 2}) {
    for (int fault = 0; fault < 4; ++fault) {
      SCOPED_TRACE(std::string(faults[fault]) + (columns ? ", two columns" : ", one column"));
      // Two records a block, three blocks.
      Make(Numbered(6), {.rows = 3, .columns = columns, .block_room = 2 + 2 * 3 + 2});
      // The storage has eight blocks, so block 9 does not exist.
      if (fault == 0) cb().set_first_block(9);
      // Blocks are numbered from 1, so memory[0] is block 1 and its first byte is the low byte of
      // the link.
      if (fault == 1) storage.memory[0][0] = 200;
      // Block 2 now links back to block 1, so following the links alone would never reach an end.
      if (fault == 2) storage.memory[1][0] = 1;
      if (fault == 3) cb().set_record_count(50);
      Show();
      const int page_cells = columns ? 2 * 3 + 2 : 3;
      auto check = [&] {
        const int row = rt.state.loop.cursor_row - kListRow;
        const int across = rt.state.loop.cursor_column - kListColumn;
        // The bar may start only at a column's first cell: 0, or 5 with two columns (three record
        // cells and a gap of two).
        EXPECT_TRUE(row >= 0 && row < 3 && (across == 0 || (columns && across == 5)))
            << "bar at row " << row << ", " << across << " cells across";
        const auto& video = vm.bios.video().video_memory;
        for (int cell = 0; cell < 2000; ++cell) {
          const int r = cell / 80 - kListRow, c = cell % 80 - kListColumn;
          // Cells of the list area may hold anything; the rest of the 80 by 25 screen must still
          // be the dots Make painted.
          if (r >= 0 && r < 3 && c >= 0 && c < page_cells) continue;
          // ASSERT_EQ returns from the lambda only, so a bad cell ends this check while the
          // remaining keys still run.
          ASSERT_EQ(video[cell * 2], '.') << "cell " << cell;
          ASSERT_EQ(video[cell * 2 + 1], kFieldAttribute) << "cell " << cell;
        }
      };
      for (auto key : keys) {
        key(rt);
        check();
      }
      ListCharacter(rt, 'R');
      check();
      // No record begins with X and the list is unsorted, so the search has to run the chain out;
      // on the looped chain it returns only if something bounds the walk.
      ListCharacter(rt, 'X');
      check();
    }
  }
}

}  // namespace
}  // namespace fbrowse::fields
