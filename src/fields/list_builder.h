// Building a record list in the layout that list and stream fields read: fixed block storage
// that an application can own, and a builder that appends records to a chain of blocks, sorts
// them and sets the list's position pair.
//
// The builder refuses what the layout cannot hold: a record of another width, a record with
// two bytes FFh in a row or a one-byte record FFh (the word FFFFh marks a block's end, so such
// a record would cut the list short), more records than the 16-bit count, and a record for which no
// block has room.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "fields/list_block.h"
#include "fields/list_control_block.h"

namespace fbrowse::fields {

// `kBlocks` blocks of `kBlockSize` bytes; reference n names the n-th. It holds spans into
// itself, so it stays where it was made.
template <std::size_t kBlocks, std::size_t kBlockSize>
struct FixedListStorage {
  static_assert(kBlocks <= 0xFFFF && kBlockSize <= kMaxBlockSize);

  FixedListStorage() {
    for (std::size_t i = 0; i < kBlocks; ++i) spans[i] = memory[i];
  }
  FixedListStorage(const FixedListStorage&) = delete;
  FixedListStorage& operator=(const FixedListStorage&) = delete;

  ListBlockMap map() const { return ListBlockMap(spans); }

  std::array<std::array<std::uint8_t, kBlockSize>, kBlocks> memory{};
  std::array<std::span<std::uint8_t>, kBlocks> spans{};
};

// True when `record` holds two bytes FFh in a row.
bool HasBlockEndMarker(std::span<const std::uint8_t> record);

inline constexpr BlockRef kLastBlock = 0xFFFF;

class ListBuilder {
 public:
  // Blocks come from `blocks` in order of reference, from the first block named to Start.
  ListBuilder(ListBlockMap blocks, ListControlBlock list) : blocks_(blocks), list_(list) {}

  // Makes the list empty, in block `first`: sets record_width, list_flags, first_block,
  // record_count and the position pair. The list takes blocks `first` to `last` and no others,
  // so that several lists can share one block map. False when `first` has no room for an
  // empty block.
  bool Start(BlockRef first, std::uint8_t record_width, std::uint8_t list_flags = 0,
             BlockRef last = kLastBlock);

  // Appends a record at the list's end and moves the position pair past it; a full block
  // is linked to the next one. False, with nothing changed, for a record the layout cannot
  // hold (see above).
  bool Append(std::span<const std::uint8_t> record);
  bool Append(std::string_view record);

  // Puts the records in ascending order of their bytes (a stable sort) and sets the `sorted`
  // flag. Records stay in the blocks they were appended to; only their contents move.
  void Sort();

  // The position pair just past the first `count` records (in the block that holds the last
  // of them, where a stream field reads its newest line); 0 puts it on the first record.
  // False, with nothing changed, when the list has fewer records.
  bool SetPositionAfter(std::uint16_t count);
  // The position pair at the list's end, where Append left it.
  void SetPositionAtEnd();

  std::uint16_t record_count() const { return list_.record_count(); }

 private:
  ListBlockMap blocks_;
  ListControlBlock list_;
  // The list's end, kept here: a list field that shows the list moves the position pair to
  // the end of its page, and appending there would overwrite the records after it.
  BlockRef end_block_ = kNoBlock;
  BlockRef last_block_ = kLastBlock;
  std::uint16_t end_offset_ = kFirstRecordOffset;
};

}  // namespace fbrowse::fields
