// Building a record list in a chain of ListBlocks.
#include "fields/list_builder.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "fields/list_walk.h"
#include "screen/record_format.h"

namespace fbrowse::fields {
namespace {

// Room for a record of `width` bytes at `offset`, with the end marker after it.
bool Fits(std::span<std::uint8_t> block, std::size_t offset, std::size_t width) {
  // The 2 is the marker's word: a 10-byte record at offset 2 needs 14 bytes of room. The sum is
  // taken in size_t, so it cannot wrap at 16 bits.
  return offset + width + 2 <= std::min(block.size(), kMaxBlockSize);
}

}  // namespace

bool HasBlockEndMarker(std::span<const std::uint8_t> record) {
  // Looks at every neighbouring pair, at odd offsets too, but only inside this one record.
  return std::adjacent_find(record.begin(), record.end(), [](std::uint8_t a, std::uint8_t b) {
           return a == 0xFF && b == 0xFF;
         }) != record.end();
}

bool ListBuilder::Start(BlockRef first, std::uint8_t record_width, std::uint8_t list_flags,
                        BlockRef last) {
  const auto block = blocks_.Block(first);
  // With width 0 this asks for 4 bytes, the link word and the end marker. Both tests come before
  // the first write, so a refused Start leaves the list and the builder as they were.
  if (first > last || !Fits(block, kFirstRecordOffset, 0)) return false;
  last_block_ = last;
  screen::SetLe16(block, kBlockLinkOffset, kNoBlock);
  screen::SetLe16(block, kFirstRecordOffset, kBlockEndMarker);
  list_.set_record_width(record_width);
  list_.set_list_flags(list_flags);
  list_.set_first_block(first);
  list_.set_record_count(0);
  end_block_ = first;
  end_offset_ = kFirstRecordOffset;
  list_.set_position_block(end_block_);
  list_.set_position_offset(end_offset_);
  return true;
}

bool ListBuilder::Append(std::span<const std::uint8_t> record) {
  const std::size_t width = list_.record_width();
  if (end_block_ == kNoBlock || width == 0 || record.size() != width) return false;
  // A one-byte record FFh reads as the end marker together with the byte after it.
  const bool reads_as_marker = HasBlockEndMarker(record) || (width == 1 && record[0] == 0xFF);
  // One more record at a count of FFFFh would wrap the count to 0, and the list would read as
  // empty.
  if (reads_as_marker || list_.record_count() == 0xFFFF) return false;

  BlockRef at_block = end_block_;
  std::uint16_t at = end_offset_;
  auto block = blocks_.Block(at_block);
  if (!Fits(block, at, width)) {
    // After block FFFFh the reference wraps to 0, which the kNoBlock test below refuses.
    const auto next_ref = BlockRef(at_block + 1);
    const auto next = blocks_.Block(next_ref);
    // A block holds at least one record, and the first one has none yet.
    if (at_block >= last_block_ || next_ref == kNoBlock || at == kFirstRecordOffset ||
        !Fits(next, kFirstRecordOffset, width)) {
      return false;
    }
    // The old block keeps its end marker where it stands; only its link changes, from 0 to the new
    // block.
    screen::SetLe16(block, kBlockLinkOffset, next_ref);
    screen::SetLe16(next, kBlockLinkOffset, kNoBlock);
    at_block = next_ref;
    at = kFirstRecordOffset;
    block = next;
  }
  // The record overwrites the old end marker, so a new one must follow it. With width 3 and the
  // end at 2, the record takes bytes 2 to 4 and the marker bytes 5 and 6.
  std::copy(record.begin(), record.end(), block.begin() + at);
  at = std::uint16_t(at + width);
  screen::SetLe16(block, at, kBlockEndMarker);

  end_block_ = at_block;
  end_offset_ = at;
  list_.set_record_count(std::uint16_t(list_.record_count() + 1));
  list_.set_position_block(end_block_);
  list_.set_position_offset(end_offset_);
  return true;
}

bool ListBuilder::Append(std::string_view record) {
  return Append(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(record.data()),
                                              record.size()));
}

// Links, end markers and the record count stay untouched, so the builder's end is still right
// afterwards and Append can go on from it.
void ListBuilder::Sort() {
  const std::size_t width = list_.record_width();
  if (end_block_ == kNoBlock || width == 0) return;
  const ListWalk walk(blocks_, list_.first_block(), list_.record_width());
  // The records' places, in list order, and a copy of their bytes to sort from.
  std::vector<std::span<std::uint8_t>> places;
  places.reserve(list_.record_count());
  ListPosition at = walk.First();
  std::span<std::uint8_t> item;
  while (places.size() < list_.record_count() && walk.Next(at, item)) places.push_back(item);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(places.size() * width);
  for (const auto& p : places) bytes.insert(bytes.end(), p.begin(), p.end());

  // order[k] is the old number of the record that belongs in place k: records C, A, B give 1, 2,
  // 0.
  std::vector<std::size_t> order(places.size());
  std::iota(order.begin(), order.end(), std::size_t(0));
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    // memcmp compares unsigned bytes, so "Z" (5Ah) sorts before "a" (61h), and bytes from 80h up
    // come after both.
    return std::memcmp(&bytes[a * width], &bytes[b * width], width) < 0;
  });
  for (std::size_t k = 0; k < places.size(); ++k) {
    // Reads from the copy, since a place may already have been overwritten while its old record is
    // still needed further on.
    std::copy_n(bytes.begin() + std::ptrdiff_t(order[k] * width), width, places[k].begin());
  }
  list_.set_list_flags(std::uint8_t(list_.list_flags() | kListSorted));
}

bool ListBuilder::SetPositionAfter(std::uint16_t count) {
  if (end_block_ == kNoBlock || count > list_.record_count()) return false;
  const ListWalk walk(blocks_, list_.first_block(), list_.record_width());
  // The walk moves a local position, and the control block is written only once all `count` steps
  // have succeeded.
  ListPosition at = walk.First();
  std::span<std::uint8_t> item;
  for (std::uint16_t k = 0; k < count; ++k) {
    if (!walk.Next(at, item)) return false;
  }
  list_.set_position_block(at.block);
  list_.set_position_offset(at.offset);
  return true;
}

void ListBuilder::SetPositionAtEnd() {
  list_.set_position_block(end_block_);
  list_.set_position_offset(end_offset_);
}

}  // namespace fbrowse::fields
