// SwapPalette over the colour registers that the sixteen text colours use: registers 0 to 7,
// 38h to 3Fh, and 14h for colour 6.
#include "screen/palette_swap.h"

#include <algorithm>
#include <array>

#include "screen/current_record.h"

namespace fbrowse::screen {
namespace {

inline constexpr std::uint8_t kLowColours = 0x00;    // colours 0-7
inline constexpr std::uint8_t kHighColours = 0x38;   // colours 8-15
inline constexpr std::uint8_t kColourSixReg = 0x14;  // what colour 6 really uses
inline constexpr std::size_t kEntry = 3;             // red, green, blue
inline constexpr std::size_t kHalf = 8 * kEntry;

}  // namespace

void SwapPalette(Runtime& rt) {
  if (rt.bios.DisplayCombination() != platform::kDisplayCombinationSupported ||
      rt.bios.DisplayCode() != platform::kDisplayVgaColour) {
    return;
  }
  Bytes block = rt.state.record.subspan(HeaderWord(rt, HeaderOffset::palette), kPaletteBlockSize);
  std::array<std::uint8_t, kPaletteBlockSize> buffer;
  std::copy(block.begin(), block.end(), buffer.begin());

  rt.bios.ReadColourRegisters(kLowColours, block.first(kHalf));
  rt.bios.ReadColourRegisters(kHighColours, block.subspan(kHalf, kHalf));
  rt.bios.ReadColourRegisters(kColourSixReg, block.subspan(6 * kEntry, kEntry));

  const std::span<const std::uint8_t> colours(buffer);
  rt.bios.SetColourRegisters(kLowColours, colours.first(kHalf));
  rt.bios.SetColourRegisters(kHighColours, colours.subspan(kHalf, kHalf));
  rt.bios.SetColourRegisters(kColourSixReg, colours.subspan(6 * kEntry, kEntry));
}

}  // namespace fbrowse::screen
