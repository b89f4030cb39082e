// ListBlockMap: the application's table of ListBlocks (fields/list_block.h), through which
// list and stream fields read the record lists a 16-bit reference names. The runtime keeps one
// (Runtime::list_blocks).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace fbrowse::screen {

using BlockRef = std::uint16_t;

inline constexpr BlockRef kNoBlock = 0;

// The application's table of blocks, seen through a span: reference n names blocks[n - 1].
class ListBlockMap {
 public:
  constexpr ListBlockMap() = default;
  constexpr explicit ListBlockMap(std::span<const std::span<std::uint8_t>> blocks)
      : blocks_(blocks) {}

  // The bytes of block `ref`; empty for 0 and for a reference beyond the table.
  constexpr std::span<std::uint8_t> Block(BlockRef ref) const {
    if (ref == kNoBlock || ref > blocks_.size()) return {};
    return blocks_[ref - 1];
  }
  constexpr std::size_t size() const { return blocks_.size(); }

 private:
  std::span<const std::span<std::uint8_t>> blocks_{};
};

}  // namespace fbrowse::screen
