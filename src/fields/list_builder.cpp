// Building a record list in a chain of ListBlocks.
#include "fields/list_builder.h"

#include <algorithm>

#include "screen/record_format.h"

namespace fbrowse::fields {
namespace {

// Room for a record of `width` bytes at `offset`, with the end marker after it.
bool Fits(std::span<std::uint8_t> block, std::size_t offset, std::size_t width) {
  return offset + width + 2 <= std::min(block.size(), kMaxBlockSize);
}

}  // namespace

bool HasBlockEndMarker(std::span<const std::uint8_t> record) {
  return std::adjacent_find(record.begin(), record.end(), [](std::uint8_t a, std::uint8_t b) {
           return a == 0xFF && b == 0xFF;
         }) != record.end();
}

bool ListBuilder::Start(BlockRef first, std::uint8_t record_width, std::uint8_t list_flags) {
  const auto block = blocks_.Block(first);
  if (!Fits(block, kFirstRecordOffset, 0)) return false;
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
  if (reads_as_marker || list_.record_count() == 0xFFFF) return false;

  BlockRef at_block = end_block_;
  std::uint16_t at = end_offset_;
  auto block = blocks_.Block(at_block);
  if (!Fits(block, at, width)) {
    const auto next_ref = BlockRef(at_block + 1);
    const auto next = blocks_.Block(next_ref);
    // A block holds at least one record, and the first one has none yet.
    if (next_ref == kNoBlock || at == kFirstRecordOffset ||
        !Fits(next, kFirstRecordOffset, width)) {
      return false;
    }
    screen::SetLe16(block, kBlockLinkOffset, next_ref);
    screen::SetLe16(next, kBlockLinkOffset, kNoBlock);
    at_block = next_ref;
    at = kFirstRecordOffset;
    block = next;
  }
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

}  // namespace fbrowse::fields
