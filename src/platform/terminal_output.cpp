// Cell appearance for the terminal backend.
#include "platform/terminal_output.h"

#include <cstdint>

#include "platform/code_page.h"

namespace fbrowse::platform {
namespace {

// The ANSI colour number of each text colour (VGA order blue-green-red, ANSI red-green-blue).
constexpr std::int16_t kAnsiOf[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int Square(int v) {
  return v * v;
}

struct Rgb {
  int r, g, b;
};
Rgb RgbOfPalette(int index) {
  const std::uint32_t c = PaletteRgb(index);
  return {int(c >> 16), int(c >> 8 & 0xFF), int(c & 0xFF)};
}

// The nearest of the first `count` of the 16.
int NearestOfSixteen(Rgb c, int count) {
  // The strict comparison gives a tie to the lower index. Any distance is at most 3 * 255 * 255 =
  // 195075, so colour 0 replaces the starting INT32_MAX.
  int best = 0, best_distance = INT32_MAX;
  for (int i = 0; i < count; ++i) {
    const Rgb p = RgbOfPalette(i);
    const int d = Square(p.r - c.r) + Square(p.g - c.g) + Square(p.b - c.b);
    if (d < best_distance) best = i, best_distance = d;
  }
  return best;
}

}  // namespace

std::uint8_t ColourRegisterOf(int colour) {
  // The sixteen are not in consecutive registers: 6 is in register 20 and 8-15 are in 56-63, so
  // colour 9 reads register 57.
  if (colour == 6) return 0x14;
  if (colour >= 8) return std::uint8_t(0x38 + (colour - 8));
  return std::uint8_t(colour);
}

ColourMap MapColours(const VideoState& video, ColourDepth depth) {
  ColourMap map{};
  for (int c = 0; c < 16; ++c) {
    switch (depth) {
      case ColourDepth::monochrome:
        map[c] = -1;
        break;
      case ColourDepth::ansi8:
        // Colour 9 becomes 4, the same as colour 1; LookOfCell brings the lost brightness back as
        // bold.
        map[c] = kAnsiOf[c & 7];
        break;
      case ColourDepth::ansi16:
        // The bright bit means the same in both orders: 9 gives 4 + 8 = 12.
        map[c] = std::int16_t(kAnsiOf[c & 7] + (c & 8));
        break;
      case ColourDepth::palette256:
      case ColourDepth::direct: {
        // Three bytes a register: colour 6, in register 20, is read at 60, 61 and 62.
        std::size_t at = std::size_t(ColourRegisterOf(c)) * 3;
        map[c] = NearestTerminalColour(video.colour_registers[at], video.colour_registers[at + 1],
                                       video.colour_registers[at + 2]);
        break;
      }
    }
  }
  return map;
}

// `bold` is set here but never cleared, so the caller passes it in as false. Palette indexes are
// not put through kAnsiOf: they already count in the terminal's order.
TerminalColour TerminalColourOf(TextColour colour, ColourDepth depth, bool& bold) {
  int index = 0;
  switch (colour.kind) {
    case TextColour::Kind::none:
      return -1;
    case TextColour::Kind::palette:
      index = colour.index;
      // Relies on the order of ColourDepth: palette256 and direct take any index as it is, the
      // depths before them only 0-15.
      if (index < 16 || depth >= ColourDepth::palette256) break;
      index = NearestOfSixteen(RgbOfPalette(index), 16);
      break;
    case TextColour::Kind::rgb: {
      // In an rgb colour, `index` carries the red.
      if (depth == ColourDepth::direct) return DirectColour(colour.index, colour.green, colour.blue);
      const Rgb c{colour.index, colour.green, colour.blue};
      if (depth == ColourDepth::palette256) {
        // NearestTerminalColour takes 0-63, so each part is scaled down first: 128 becomes 31.
        return NearestTerminalColour(std::uint8_t(c.r * 63 / 255), std::uint8_t(c.g * 63 / 255),
                                     std::uint8_t(c.b * 63 / 255));
      }
      index = NearestOfSixteen(c, 16);
      break;
    }
  }
  if (depth == ColourDepth::ansi8 && index >= 8) {
    bold = true;
    index -= 8;
  }
  return index;
}

CellLook LookOfCell(std::uint8_t character, std::uint8_t attribute, const ColourMap& colours,
                    bool blink, ColourDepth depth, bool utf8, char32_t recorded,
                    const CellStyle& style) {
  CellLook look;
  int foreground = attribute & 0x0F;
  // With blinking on, the top bit blinks and leaves eight backgrounds; off, it picks a bright one.
  // 0x9E is a blinking cell on 1, or a steady one on 9.
  int background = blink ? (attribute >> 4) & 0x07 : attribute >> 4;
  look.blink = blink && (attribute & 0x80);
  bool invisible = false;
  if (depth == ColourDepth::monochrome) {
    // The bold bit stays out of these tests: 0x09 is underlined and bold, 0x70 reversed, and both
    // 0x00 and 0x08 invisible.
    int fg = attribute & 0x07, bg = (attribute >> 4) & 0x07;
    look.bold = attribute & 0x08;
    look.underline = fg == 1 && bg == 0;
    look.reverse = bg == 7 && fg == 0;
    invisible = fg == 0 && bg == 0;
  } else {
    look.foreground = colours[std::size_t(foreground)];
    look.background =
        colours[std::size_t(depth == ColourDepth::ansi8 ? background & 7 : background)];
    look.bold = depth == ColourDepth::ansi8 && (foreground & 8);
  }
  if (!style.Plain()) {
    const std::uint8_t a = style.attributes;
    look.bold = look.bold || (a & kStyleBold);
    look.dim = a & kStyleDim;
    look.italic = a & kStyleItalic;
    look.underline = look.underline || (a & kStyleUnderline);
    look.blink = look.blink || (a & kStyleBlink);
    // Reverse toggles where the other attributes add up: on a cell that 0x70 has reversed already,
    // a reverse style cancels it.
    look.reverse = look.reverse != bool(a & kStyleReverse);
    look.strike = a & kStyleStrike;
    if (depth != ColourDepth::monochrome) {
      // A copy, so that brightening leaves the recorded style alone. On ansi8 a bold 1 becomes 9,
      // which TerminalColourOf turns back into 1 with `bright` set.
      TextColour foreground = style.foreground;
      // Bold on a dark colour is its bright colour too.
      if ((a & kStyleBold) && foreground.kind == TextColour::Kind::palette && foreground.index < 8)
        foreground.index = std::uint8_t(foreground.index + 8);
      bool bright = false;
      if (foreground.kind != TextColour::Kind::none)
        look.foreground = TerminalColourOf(foreground, depth, bright);
      if (style.background.kind != TextColour::Kind::none) {
        bool unused = false;  // a background has no bold
        look.background = TerminalColourOf(style.background, depth, unused);
      }
      look.bold = look.bold || bright;
    }
  }
  if (invisible) character = ' ';
  look.character = utf8 ? kCodePage437[character] : char32_t(kCodePage437Ascii[character]);
  if (utf8 && recorded != 0 && !invisible) look.character = recorded;
  // Encoded only now that `character` is final, so that the bytes and the code point agree.
  look.glyph_size = std::uint8_t(EncodeUtf8(look.character, look.glyph));
  return look;
}

}  // namespace fbrowse::platform
