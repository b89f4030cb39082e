#include "platform/zeroed_cells.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace fbrowse::platform {
namespace {

bool AllZero(const ZeroedCells<std::uint32_t>& cells) {
  return std::all_of(cells.begin(), cells.end(), [](std::uint32_t c) { return c == 0; });
}

// Sizes from the heap and from pages of their own (a display of 400 x 255 cells), and the sizes
// each side of where one gives way to the other.
TEST(ZeroedCells, EverySizeStartsZeroHoldsWhatIsWrittenAndStartsZeroAgainOnReset) {
  for (std::size_t size : {std::size_t(1), std::size_t(4095), std::size_t(4096), std::size_t(4097),
                           std::size_t(400 * 255)}) {
    SCOPED_TRACE(size);
    ZeroedCells<std::uint32_t> cells(size);
    ASSERT_EQ(cells.size(), size);
    EXPECT_TRUE(AllZero(cells));
    for (std::size_t i = 0; i < size; ++i) cells[i] = std::uint32_t(i * 7 + 1);
    ZeroedCells<std::uint32_t> copy = cells;
    EXPECT_TRUE(copy == cells);
    EXPECT_EQ(copy[size - 1], std::uint32_t((size - 1) * 7 + 1));
    ZeroedCells<std::uint32_t> moved = std::move(copy);
    EXPECT_EQ(moved[size - 1], std::uint32_t((size - 1) * 7 + 1));
    // Reset to a size on the other side of the change, and back: zeros each time.
    cells.Reset(size * 3);
    EXPECT_TRUE(AllZero(cells));
    cells.Reset(size);
    EXPECT_TRUE(AllZero(cells));
    EXPECT_FALSE(cells == moved);
  }
}

// Whole pages of zeros are given back; a page with a single byte set keeps all its bytes, and
// so do the parts of pages at either end.
TEST(ZeroedCells, ReleasingZeroPagesKeepsEveryByteThatIsNotZero) {
  const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
  const std::size_t size = page * 8;
  std::vector<std::uint8_t> bytes(size + page);
  std::uint8_t* data = bytes.data() + 100;  // not on a page boundary
  std::vector<std::uint8_t> expected(size, 0);
  for (std::size_t at : {std::size_t(0), page * 2 + 17, page * 5 - 1, size - 1}) expected[at] = 0x5a;
  std::copy(expected.begin(), expected.end(), data);
  ReleaseZeroPages(data, size);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), data));
  // What was given back can be written again.
  data[page * 3 + 5] = 0x11;
  EXPECT_EQ(data[page * 3 + 5], 0x11);
}

}  // namespace
}  // namespace fbrowse::platform
