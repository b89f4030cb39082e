// Walking a record list forward and back across its ListBlocks.
#include "fields/list_walk.h"

namespace fbrowse::fields {

// Works on the copy `q` and stores it in `p` only once an item is found, so a failed call changes
// neither argument.
bool ListWalk::Next(ListPosition& p, std::span<std::uint8_t>& item) const {
  if (width_ == 0) return false;  // a list of empty records has nothing to walk over
  ListPosition q = p;
  ListBlock block = Block(q.block);
  if (block.EndAt(q.offset, width_)) {
    const BlockRef next = block.next();
    if (next == kNoBlock) return false;
    q = {next, kFirstRecordOffset};
    block = Block(next);
    // Only one link is followed per call, so an empty block here ends the list even if further
    // blocks are linked behind it.
    if (block.EndAt(q.offset, width_)) return false;  // an empty block after the first
  }
  item = block.Record(q.offset, width_);
  // After a block's last record `p` rests on that block's end marker; the next call follows the
  // link.
  q.offset = std::uint16_t(q.offset + width_);
  p = q;
  return true;
}

bool ListWalk::HasItem(ListPosition p) const {
  std::span<std::uint8_t> item;
  return Next(p, item);
}

ListPosition ListWalk::Canonical(ListPosition p) const {
  const ListBlock block = Block(p.block);
  if (block.EndAt(p.offset, width_) && block.next() != kNoBlock) {
    return {block.next(), kFirstRecordOffset};
  }
  return p;
}

bool ListWalk::Previous(ListPosition& p) const {
  if (width_ == 0) return false;
  // True when a whole record fits between the block's first record and `p`; otherwise the item
  // before lies in the preceding block.
  if (p.offset >= kFirstRecordOffset + width_) {
    p.offset = std::uint16_t(p.offset - width_);
    return true;
  }
  if (p.block == first_) return false;
  const BlockRef before = BlockBefore(p.block);
  if (before == kNoBlock) return false;
  const std::uint16_t marker = Block(before).EndMarker(width_);
  // A preceding block without a whole record stops the walk, with `p` untouched.
  if (marker < kFirstRecordOffset + width_) return false;
  p = {before, std::uint16_t(marker - width_)};
  return true;
}

// Blocks link forward only, so each step back over a block boundary searches from the first block.
BlockRef ListWalk::BlockBefore(BlockRef ref) const {
  // A chain cannot be longer than the table, so a loop in a broken chain ends here too.
  BlockRef at = first_;
  for (std::size_t steps = 0; steps <= blocks_.size(); ++steps) {
    const BlockRef next = Block(at).next();
    if (next == ref) return at;
    if (next == kNoBlock) break;
    at = next;
  }
  return kNoBlock;
}

std::uint16_t ListWalk::Forward(ListPosition& p, std::uint16_t n) const {
  std::uint16_t moved = 0;
  std::span<std::uint8_t> item;
  while (moved < n && Next(p, item)) ++moved;
  return moved;
}

std::uint16_t ListWalk::Back(ListPosition& p, std::uint16_t n) const {
  std::uint16_t moved = 0;
  while (moved < n && Previous(p)) ++moved;
  return moved;
}

std::uint16_t ListWalk::ItemsBefore(ListPosition p) const {
  // Both sides are compared in canonical form: after three items of a three-record block, `at` on
  // its end marker matches a target given as the next block's first record, and the count is 3. A
  // target that is never met gives the number of items walked, at most FFFFh.
  const ListPosition target = Canonical(p);
  ListPosition at = First();
  std::uint16_t count = 0;
  std::span<std::uint8_t> item;
  while (count < 0xFFFF && Canonical(at) != target && Next(at, item)) ++count;
  return count;
}

}  // namespace fbrowse::fields
