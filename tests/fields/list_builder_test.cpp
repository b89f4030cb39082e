// Record lists in memory: the builder's chain of blocks, the walk over it, and the
// ListControlBlock's byte layout.
#include "fields/list_builder.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "fields/list_control_block.h"
#include "fields/list_walk.h"

namespace fbrowse::fields {
namespace {

std::span<const std::uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

struct BuiltList {
  FixedListStorage<4, 12> storage;  // room for two 3-byte records a block (2 + 6 + 2)
  std::array<std::uint8_t, 64> data{};
  ListControlBlock cb{data, 0};
  ListBuilder builder{storage.map(), cb};
  ListWalk walk() const { return ListWalk(storage.map(), cb.first_block(), cb.record_width()); }
};

TEST(ListBuilder, LaysRecordsOutInLinkedBlocksWithEndMarkers) {
  BuiltList list;
  ASSERT_TRUE(list.builder.Start(1, 3, kListSorted));
  for (const char* r : {"AAA", "BBB", "CCC"}) ASSERT_TRUE(list.builder.Append(std::string(r)));

  const std::vector<std::uint8_t> block1{2, 0, 'A', 'A', 'A', 'B', 'B', 'B', 0xFF, 0xFF};
  const std::vector<std::uint8_t> block2{0, 0, 'C', 'C', 'C', 0xFF, 0xFF};
  EXPECT_EQ(std::vector(list.storage.memory[0].begin(), list.storage.memory[0].begin() + 10),
            block1);
  EXPECT_EQ(std::vector(list.storage.memory[1].begin(), list.storage.memory[1].begin() + 7),
            block2);
  EXPECT_EQ(list.cb.record_width(), 3);
  EXPECT_TRUE(list.cb.sorted());
  EXPECT_EQ(list.cb.first_block(), 1);
  EXPECT_EQ(list.cb.record_count(), 3);
  EXPECT_EQ(list.cb.position_block(), 2);
  EXPECT_EQ(list.cb.position_offset(), 5);
}

TEST(ListBuilder, RefusesRecordsTheLayoutCannotHold) {
  struct Case {
    std::string record;
    bool accepted;
  };
  const std::vector<Case> cases{
      {"\xFF\xFF"
       "A",
       false},
      {"A\xFF\xFF", false},
      {"\xFF\xFF\xFF", false},
      {"A\xFF"
       "B",
       true},
      {"\xFF"
       "AB",
       true},
      {"AB\xFF", true},
      {"AB", false},
      {"ABCD", false},
  };
  for (const Case& c : cases) {
    BuiltList list;
    ASSERT_TRUE(list.builder.Start(1, 3));
    EXPECT_EQ(list.builder.Append(Bytes(c.record)), c.accepted)
        << "record " << ::testing::PrintToString(c.record);
    EXPECT_EQ(list.cb.record_count(), c.accepted ? 1 : 0);
    EXPECT_EQ(list.cb.position_offset(), c.accepted ? 5 : 2);
  }
}

TEST(ListBuilder, RefusesAOneByteRecordFFhThatWouldReadAsTheEndMarker) {
  // A one-byte record FFh and the FFh that follows it (the end marker, or another such
  // record) read as FFFFh, so the walk would end the list there.
  BuiltList list;
  ASSERT_TRUE(list.builder.Start(1, 1));
  EXPECT_FALSE(list.builder.Append(Bytes("\xFF")));
  ASSERT_TRUE(list.builder.Append(Bytes("\xFE")));
  ASSERT_TRUE(list.builder.Append(Bytes("A")));
  EXPECT_EQ(list.cb.record_count(), 2);
  ListPosition p = list.walk().First();
  EXPECT_EQ(list.walk().Forward(p, 5), 2);
}

TEST(ListBuilder, RefusesARecordWhenNoBlockHasRoom) {
  BuiltList list;
  ASSERT_TRUE(list.builder.Start(3, 3));  // blocks 3 and 4 are left: four records
  for (int k = 0; k < 4; ++k) ASSERT_TRUE(list.builder.Append(std::string("XYZ")));
  EXPECT_FALSE(list.builder.Append(std::string("XYZ")));
  EXPECT_EQ(list.cb.record_count(), 4);
  EXPECT_EQ(list.cb.position_block(), 4);

  BuiltList narrow;
  ASSERT_TRUE(narrow.builder.Start(1, 9));  // a 9-byte record fits in no 12-byte block
  EXPECT_FALSE(narrow.builder.Append(std::string("123456789")));
  EXPECT_FALSE(BuiltList().builder.Start(5, 3));  // no block 5
}

// The records in list order, as the walk reads them.
std::vector<std::string> Records(const BuiltList& list) {
  const ListWalk walk = list.walk();
  ListPosition at = walk.First();
  std::span<std::uint8_t> item;
  std::vector<std::string> out;
  while (walk.Next(at, item)) out.emplace_back(item.begin(), item.end());
  return out;
}

TEST(ListBuilder, SortsAcrossBlocksByTheRecordsBytes) {
  BuiltList list;
  ASSERT_TRUE(list.builder.Start(1, 3));
  // Capitals before small letters, bytes 80h and above last; equal records keep their order.
  for (const char* r : {"b01", "B02",
                        "\x81"
                        "ab",
                        "A03", "b01", "a04", "B00"}) {
    ASSERT_TRUE(list.builder.Append(std::string(r)));
  }
  const ListPosition end{list.cb.position_block(), list.cb.position_offset()};
  list.builder.Sort();
  EXPECT_EQ(Records(list), (std::vector<std::string>{"A03", "B00", "B02", "a04", "b01", "b01",
                                                     "\x81"
                                                     "ab"}));
  EXPECT_TRUE(list.cb.sorted());
  EXPECT_EQ(list.cb.record_count(), 7);
  EXPECT_EQ((ListPosition{list.cb.position_block(), list.cb.position_offset()}), end);
  // Appending goes on at the end, and an empty list sorts to itself.
  ASSERT_TRUE(list.builder.Append(std::string("AAA")));
  EXPECT_EQ(Records(list).back(), "AAA");
  BuiltList empty;
  ASSERT_TRUE(empty.builder.Start(1, 3));
  empty.builder.Sort();
  EXPECT_TRUE(Records(empty).empty());
  EXPECT_TRUE(empty.cb.sorted());
}

TEST(ListBuilder, SetsThePositionPairJustPastARecord) {
  BuiltList list;
  ASSERT_TRUE(list.builder.Start(1, 3));
  for (const char* r : {"AAA", "BBB", "CCC"}) ASSERT_TRUE(list.builder.Append(std::string(r)));
  struct Case {
    std::uint16_t count;
    ListPosition expected;  // past the second record: still in block 1, where its bytes end
  };
  for (const Case& c : {Case{0, {1, 2}}, Case{1, {1, 5}}, Case{2, {1, 8}}, Case{3, {2, 5}}}) {
    ASSERT_TRUE(list.builder.SetPositionAfter(c.count)) << c.count;
    EXPECT_EQ((ListPosition{list.cb.position_block(), list.cb.position_offset()}), c.expected)
        << "after " << c.count << " records";
  }
  list.cb.set_position_block(1);
  list.cb.set_position_offset(5);
  EXPECT_FALSE(list.builder.SetPositionAfter(4));
  EXPECT_EQ(list.cb.position_offset(), 5);
  list.builder.SetPositionAtEnd();
  EXPECT_EQ((ListPosition{list.cb.position_block(), list.cb.position_offset()}),
            (ListPosition{2, 5}));
  // Appending after a move of the position pair still appends at the end.
  ASSERT_TRUE(list.builder.SetPositionAfter(1));
  ASSERT_TRUE(list.builder.Append(std::string("DDD")));
  EXPECT_EQ(Records(list), (std::vector<std::string>{"AAA", "BBB", "CCC", "DDD"}));
}

TEST(ListBuilder, KeepsToItsOwnBlocksWhenListsShareAMap) {
  FixedListStorage<4, 12> storage;
  std::array<std::uint8_t, 64> data{};
  ListControlBlock first(data, 0), second(data, 32);
  ListBuilder a(storage.map(), first), b(storage.map(), second);
  ASSERT_TRUE(a.Start(1, 3, 0, 2));  // blocks 1 and 2: four records
  ASSERT_TRUE(b.Start(3, 3, 0, 4));
  for (int k = 0; k < 4; ++k) ASSERT_TRUE(a.Append(std::string("aaa")));
  EXPECT_FALSE(a.Append(std::string("aaa")));
  ASSERT_TRUE(b.Append(std::string("bbb")));
  EXPECT_EQ(first.record_count(), 4);
  EXPECT_EQ(std::string(storage.memory[2].begin() + 2, storage.memory[2].begin() + 5), "bbb");
  EXPECT_EQ(storage.memory[1][0], 0) << "the first list's last block links nowhere";
  EXPECT_FALSE(ListBuilder(storage.map(), first).Start(3, 3, 0, 2));
}

TEST(ListWalk, ForwardAndBackAgreeAcrossBlocks) {
  BuiltList list;
  ASSERT_TRUE(list.builder.Start(1, 3));
  // A last byte FFh before the end marker must not be taken for the marker.
  const std::vector<std::string> records{"BBB", "AA\xFF", "CCC", "DD\xFF", "EEE"};
  for (const auto& r : records) ASSERT_TRUE(list.builder.Append(Bytes(r)));
  const ListWalk walk = list.walk();

  ListPosition at = walk.First();
  std::span<std::uint8_t> item;
  std::vector<std::string> forward;
  std::vector<ListPosition> places;
  while (walk.Next(at, item)) {
    forward.emplace_back(item.begin(), item.end());
    places.push_back(at);
  }
  EXPECT_EQ(forward, records);
  EXPECT_FALSE(walk.HasItem(at));

  std::vector<std::string> back;
  while (walk.Previous(at)) {
    ListPosition copy = at;
    ASSERT_TRUE(walk.Next(copy, item));
    back.insert(back.begin(), std::string(item.begin(), item.end()));
  }
  EXPECT_EQ(back, records);
  EXPECT_TRUE(walk.IsFirst(at));

  // The place after a block's last record is the next block's first record.
  EXPECT_EQ(places[1], (ListPosition{1, 8}));
  EXPECT_EQ(walk.Canonical(places[1]), (ListPosition{2, 2}));
  EXPECT_EQ(walk.ItemsBefore(places[1]), 2);
  EXPECT_EQ(walk.ItemsBefore({2, 2}), 2);
  EXPECT_EQ(walk.ItemsBefore(places[4]), 5);

  ListPosition p = walk.First();
  EXPECT_EQ(walk.Forward(p, 9), 5);
  EXPECT_EQ(walk.Back(p, 9), 5);
  EXPECT_EQ(p, walk.First());
}

TEST(ListWalk, BrokenChainStaysInsideItsBlocks) {
  BuiltList list;
  ASSERT_TRUE(list.builder.Start(1, 3));
  for (int k = 0; k < 3; ++k) ASSERT_TRUE(list.builder.Append(std::string("abc")));
  list.storage.memory[1][0] = 9;    // block 2 links to a block that does not exist
  list.storage.memory[0][8] = 'x';  // block 1 loses its end marker
  list.storage.memory[0][9] = 'y';
  const ListWalk walk = list.walk();
  ListPosition at = walk.First();
  // Block 1's bytes up to its room's end read as a third record; block 2's link leads nowhere.
  EXPECT_EQ(walk.Forward(at, 10), 4);
  EXPECT_EQ(walk.Back(at, 10), 4);

  list.storage.memory[0][0] = 1;  // block 1 links to itself
  EXPECT_FALSE(walk.Previous(at = {2, 2}));
}

TEST(ListControlBlock, FieldsSitAtTheirOffsets) {
  std::array<std::uint8_t, 64> data{};
  ListControlBlock cb(data, 4);
  cb.set_record_width(0x11);
  cb.set_list_flags(0x01);
  cb.set_first_block(0x2322);
  cb.set_position_block(0x2524);
  cb.set_position_offset(0x2726);
  cb.set_record_count(0x2928);
  cb.set_page_rows(0x2B2A);
  cb.set_page_columns(0x2D2C);
  cb.set_column_gap(0x2F2E);
  cb.set_top_cell(0x3130);
  cb.set_last_item_cell(0x3332);
  cb.set_current_column(0x3534);
  cb.set_top_block(0x3736);
  cb.set_top_offset(0x3938);
  cb.set_column_first_cell(0, 0x3B3A);
  cb.set_column_last_cell(0, 0x3D3C);
  cb.set_column_first_cell(1, 0x3F3E);
  cb.set_column_last_cell(1, 0x4140);
  std::vector<std::uint8_t> expected{0, 0, 0, 0, 0x11, 0x01};
  for (std::uint8_t b = 0x22; b <= 0x41; ++b) expected.push_back(b);
  EXPECT_EQ(std::vector(data.begin(), data.begin() + 38), expected);
  EXPECT_EQ(data[38], 0);
  EXPECT_EQ(cb.top_offset(), 0x3938);
  EXPECT_EQ(cb.column_last_cell(1), 0x4140);
}

}  // namespace
}  // namespace fbrowse::fields
