// ListBlocks and the 16-bit references that name them.
//
// A record list lives in a chain of storage blocks that the application owns. Each block is
// bytes laid out as:
//
//   offset 0   word  reference of the next block of the chain; 0 for the last block
//   offset 2   the records, `record_width` bytes each, one after another
//   then       word  FFFFh, the block's end marker
//
// How a reference names memory: the application keeps an array of spans, one per block, and
// hands it to the runtime as a ListBlockMap (screen::Runtime::list_blocks). Reference n (1 to
// the array's size) names the n-th span; 0 names no block. The span's size is the block's
// room, so every read stays inside the block even when the chain is broken: a reference that
// names no span reads as an empty block, and a block that runs out before its end marker ends
// there. This is not a check of the chain (a broken chain still shows whatever it holds); it
// only keeps a faulty list from reaching memory that is not its own.
//
// Positions in a list are (block reference, offset within the block) pairs; the walks over
// them are in list_walk.h. A stream field reads the same blocks through the same map, and its
// StreamBlock has the ListControlBlock layout (list_control_block.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "screen/list_block_map.h"
#include "screen/record_format.h"

namespace fbrowse::fields {

using screen::BlockRef;
using screen::kNoBlock;
using screen::ListBlockMap;

inline constexpr std::uint16_t kBlockLinkOffset = 0;
inline constexpr std::uint16_t kFirstRecordOffset = 2;
inline constexpr std::uint16_t kBlockEndMarker = 0xFFFF;
inline constexpr std::size_t kMaxBlockSize = 0xFFFF;

// A view over one block's bytes; owns nothing.
class ListBlock {
 public:
  // Offsets are words, so a block never has more than 65,535 bytes of room.
  constexpr explicit ListBlock(std::span<std::uint8_t> bytes)
      : b_(bytes.first(bytes.size() < kMaxBlockSize ? bytes.size() : kMaxBlockSize)) {}

  constexpr bool empty() const { return b_.size() < kFirstRecordOffset; }
  // 0: the next block's reference (0 for the last block, and for a block without room).
  constexpr BlockRef next() const {
    return empty() ? kNoBlock : screen::Le16(b_, kBlockLinkOffset);
  }
  constexpr void set_next(BlockRef ref) { screen::SetLe16(b_, kBlockLinkOffset, ref); }

  // True when the word at `offset` is the end marker, or the block has no whole record of
  // `width` bytes there.
  constexpr bool EndAt(std::uint16_t offset, std::uint8_t width) const {
    if (std::size_t(offset) + 2 > b_.size()) return true;
    if (screen::Le16(b_, offset) == kBlockEndMarker) return true;
    return std::size_t(offset) + width > b_.size();
  }

  // The record of `width` bytes at `offset` (the caller has seen EndAt false).
  constexpr std::span<std::uint8_t> Record(std::uint16_t offset, std::uint8_t width) const {
    return b_.subspan(offset, width);
  }

  // The offset of the end marker: the first record place from offset 2 on that holds FFFFh.
  // The search steps from record to record, so that a record's last byte FFh next to the
  // following record's first byte (or the marker) is never mistaken for the marker, and the
  // walk back agrees with the walk forward.
  constexpr std::uint16_t EndMarker(std::uint8_t width) const {
    std::size_t at = kFirstRecordOffset;
    const std::size_t step = width == 0 ? 1 : width;
    while (at + 2 <= b_.size() && !EndAt(std::uint16_t(at), width)) at += step;
    return std::uint16_t(at < b_.size() ? at : b_.size());
  }

  constexpr std::span<std::uint8_t> bytes() const { return b_; }

 private:
  std::span<std::uint8_t> b_;
};

}  // namespace fbrowse::fields
