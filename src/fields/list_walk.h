// Walking a record list forward and back across its ListBlocks.
//
// A position is a (block reference, offset) pair. A position at a block's end marker stands
// for the first record of the next block when there is one, and for the end of the list when
// there is none; the walks take that step themselves, so callers may hold either form.
#pragma once

#include <cstdint>
#include <span>

#include "fields/list_block.h"

namespace fbrowse::fields {

struct ListPosition {
  BlockRef block = kNoBlock;
  std::uint16_t offset = kFirstRecordOffset;

  friend constexpr bool operator==(ListPosition, ListPosition) = default;
};

class ListWalk {
 public:
  constexpr ListWalk(ListBlockMap blocks, BlockRef first_block, std::uint8_t record_width)
      : blocks_(blocks), first_(first_block), width_(record_width) {}

  constexpr ListPosition First() const { return {first_, kFirstRecordOffset}; }

  // Takes the item at `p`: sets `item` to its bytes and moves `p` just past it, in the block
  // that holds it. False at the end of the list, `p` unchanged.
  bool Next(ListPosition& p, std::span<std::uint8_t>& item) const;
  // True when an item lies at `p`.
  bool HasItem(ListPosition p) const;
  // Moves `p` to the item before it; false (and `p` unchanged) at the list's first item.
  bool Previous(ListPosition& p) const;
  // The same place with a block's end marker read as the next block's first record.
  ListPosition Canonical(ListPosition p) const;
  bool IsFirst(ListPosition p) const { return Canonical(p) == First(); }

  // Moves `p` by up to `n` items, stopping early at the end or at the first item; returns
  // the number of items moved over.
  std::uint16_t Forward(ListPosition& p, std::uint16_t n) const;
  std::uint16_t Back(ListPosition& p, std::uint16_t n) const;
  // The number of items from the list's first item up to `p`, not counting the item at `p`.
  std::uint16_t ItemsBefore(ListPosition p) const;

  std::uint8_t record_width() const { return width_; }

 private:
  ListBlock Block(BlockRef ref) const { return ListBlock(blocks_.Block(ref)); }
  // The block whose link names `ref`, found from the first block; kNoBlock when none does.
  BlockRef BlockBefore(BlockRef ref) const;

  ListBlockMap blocks_;
  BlockRef first_;
  std::uint8_t width_;
};

}  // namespace fbrowse::fields
