// The terminal's palette.
#include "platform/terminal_palette.h"

namespace fbrowse::platform {
namespace {

constexpr std::uint32_t kSixteen[16] = {
    0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD, 0x00CDCD, 0xE5E5E5,
    0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00, 0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
constexpr int kCubeLevel[6] = {0, 95, 135, 175, 215, 255};

int Square(int v) {
  return v * v;
}

}  // namespace

std::uint32_t PaletteRgb(int index) {
  // The mask keeps the lookup inside the table for a negative index too, as % 24 does for the ramp
  // above 255.
  if (index < 16) return kSixteen[index & 15];
  if (index < 232) {
    // The cube counts in base 6, red first: 208 gives i = 192, digits 5, 2, 0, and so 0xFF8700.
    const int i = index - 16;
    return std::uint32_t(kCubeLevel[i / 36] << 16 | kCubeLevel[i / 6 % 6] << 8 | kCubeLevel[i % 6]);
  }
  const std::uint32_t level = std::uint32_t(8 + 10 * ((index - 232) % 24));
  return level << 16 | level << 8 | level;
}

std::int16_t NearestTerminalColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  // The 16 system colours differ from terminal to terminal; the cube and the ramp do not.
  int r = red * 255 / 63, g = green * 255 / 63, b = blue * 255 / 63;
  // Each channel can be matched alone because the squared distance is a sum over the channels.
  auto nearest_level = [](int v) {
    int best = 0;
    for (int i = 1; i < 6; ++i) {
      if (Square(kCubeLevel[i] - v) < Square(kCubeLevel[best] - v)) best = i;
    }
    return best;
  };
  int ri = nearest_level(r), gi = nearest_level(g), bi = nearest_level(b);
  // Registers 42, 21, 0 scale to 170, 85, 0; the nearest levels are 3, 1, 0, which is colour 130.
  int best = 16 + 36 * ri + 6 * gi + bi;
  int best_distance =
      Square(kCubeLevel[ri] - r) + Square(kCubeLevel[gi] - g) + Square(kCubeLevel[bi] - b);
  // A grey wins only when strictly nearer than the cube: 85, 85, 85 takes level 88 (distance 27)
  // over 95 (distance 300).
  for (int i = 0; i < 24; ++i) {
    int level = 8 + 10 * i;
    int distance = Square(level - r) + Square(level - g) + Square(level - b);
    if (distance < best_distance) best = 232 + i, best_distance = distance;
  }
  return std::int16_t(best);
}

}  // namespace fbrowse::platform
