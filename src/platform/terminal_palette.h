// The colours a terminal is asked for: the 256 colours of the usual palette (the 16 system
// colours, the 6 x 6 x 6 cube and the grey ramp) and 24-bit colours, with the red, green, blue
// of each colour of the palette and the nearest palette colour to a red, green, blue.
#pragma once

#include <cstdint>

namespace fbrowse::platform {

// A colour as the terminal is asked for it: -1 the terminal's default, 0-255 a colour of its
// palette, or a 24-bit colour (DirectColour).
using TerminalColour = std::int32_t;
inline constexpr TerminalColour kDirectColour = 0x1000000;

constexpr TerminalColour DirectColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return kDirectColour | TerminalColour(red) << 16 | TerminalColour(green) << 8 | blue;
}
constexpr bool IsDirectColour(TerminalColour c) {
  return c >= kDirectColour;
}
// Of a direct colour, or of a colour of the palette (PaletteRgb): red * 65536 + green * 256 + blue.
constexpr std::uint32_t RgbOf(TerminalColour c) {
  return std::uint32_t(c) & 0xFFFFFF;
}

// The red, green, blue of palette colour `index` (0-255) as red * 65536 + green * 256 + blue:
// the 16 as most terminals show them, the cube and the ramp as every terminal does.
std::uint32_t PaletteRgb(int index);

// The xterm colour (16-255: the colour cube and the grey ramp) nearest to a colour register's
// red, green, blue (0-63 each).
std::int16_t NearestTerminalColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

}  // namespace fbrowse::platform
