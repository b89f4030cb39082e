// Cell appearance on the terminal: glyphs are never controls, and attributes become the right
// colours in every colour depth and in monochrome.
#include "platform/terminal_output.h"

#include <gtest/gtest.h>

#include <string>

namespace fbrowse::platform {
namespace {

// The depths that cell attributes are mapped for here; direct colour has its rows in the style
// table further down.
constexpr ColourDepth kDepths[] = {ColourDepth::monochrome, ColourDepth::ansi8, ColourDepth::ansi16,
                                   ColourDepth::palette256};

// True when `glyph` is one character of UTF-8 that is neither a C0 nor a C1 control, nor DEL.
bool IsSafeGlyph(const CellLook& look) {
  // The cast to an unsigned byte keeps values from 80h up positive where char is signed, so the
  // range tests below hold.
  auto b = [&](int i) { return std::uint8_t(look.glyph[std::size_t(i)]); };
  if (look.glyph_size < 1 || look.glyph_size > 4) return false;
  // The lead byte gives the length, which must agree with glyph_size. C0h and C1h are not taken as
  // two-byte leads, since they could only start overlong forms.
  int n = b(0) < 0x80 ? 1 : b(0) >= 0xC2 && b(0) < 0xE0 ? 2 : b(0) >= 0xE0 && b(0) < 0xF0 ? 3 : 4;
  if (n != look.glyph_size) return false;
  // The mask keeps the lead byte's payload: 1Fh for two bytes, 0Fh for three, 07h for four. E2 94
  // 80 starts as 2, becomes 94h after the second byte and 2500h after the third.
  char32_t cp = n == 1 ? b(0) : b(0) & (0x3F >> (n - 1));
  for (int i = 1; i < n; ++i) {
    if ((b(i) & 0xC0) != 0x80) return false;
    cp = cp << 6 | (b(i) & 0x3F);
  }
  // A C1 control is two well-formed bytes in UTF-8, so only the decoded value shows it; U+00A0 is
  // the first accepted above that range.
  return cp >= 0x20 && !(cp >= 0x7F && cp <= 0x9F);
}

TEST(TerminalOutput, NoByteEverBecomesAControlOrEscape) {
  VideoState video;
  for (ColourDepth depth : kDepths) {
    ColourMap colours = MapColours(video, depth);
    for (bool utf8 : {true, false}) {
      for (int byte = 0; byte < 256; ++byte) {
        for (int attribute : {0x00, 0x07, 0x1F, 0x8F, 0xFF}) {
          CellLook look =
              LookOfCell(std::uint8_t(byte), std::uint8_t(attribute), colours, true, depth, utf8);
          ASSERT_TRUE(IsSafeGlyph(look)) << "byte " << byte << " attribute " << attribute
                                         << " depth " << int(depth) << " utf8 " << utf8;
          // Without UTF-8 the terminal would take each byte of a longer glyph as a character of
          // its own, and the rest of the row would shift.
          if (!utf8) {
            ASSERT_EQ(look.glyph_size, 1) << "byte " << byte;
          }
        }
      }
    }
  }
}

TEST(TerminalOutput, ColourRegistersOfTheTextColours) {
  // Colour 6 is the one break among the first eight, and colours from 8 up sit at 38h + (c - 8),
  // so 11 is at 3Bh.
  const int expected[16] = {0,    1,    2,    3,    4,    5,    0x14, 7,
                            0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
  for (int c = 0; c < 16; ++c) EXPECT_EQ(ColourRegisterOf(c), expected[c]) << "colour " << c;
}

TEST(TerminalOutput, StandardRegistersGiveTheNearestXtermColours) {
  VideoState video;
  ColourMap map = MapColours(video, ColourDepth::palette256);
  // black, blue (0,0,170), brown (170,85,0), light grey, dark grey, light cyan, white
  EXPECT_EQ(map[0], 16);
  // Cube entries are 16 + 36r + 6g + b, with levels 0, 95, 135, 175, 215, 255. Blue 170 is nearest
  // to 175, level 3; brown's 85 is nearest to 95, level 1.
  EXPECT_EQ(map[1], 16 + 3);
  EXPECT_EQ(map[6], 16 + 36 * 3 + 6 * 1);
  // Greys may come from the ramp, 8 + 10 * (n - 232): 248 is 168, closer to 170 than the cube's
  // 175, and 240 is 88 for 85.
  EXPECT_EQ(map[7], 248);
  EXPECT_EQ(map[8], 240);
  EXPECT_EQ(map[11], 16 + 36 * 1 + 6 * 5 + 5);
  EXPECT_EQ(map[15], 231);
  // A changed register changes the colour drawn.
  video.colour_registers[1 * 3 + 0] = 63;
  // Each register holds three values, red first, so register 1 starts at index 3. Red 63 is full
  // intensity: 16 + 36 * 5 = 196.
  video.colour_registers[1 * 3 + 1] = 0;
  video.colour_registers[1 * 3 + 2] = 0;
  EXPECT_EQ(MapColours(video, ColourDepth::palette256)[1], 196);
}

TEST(TerminalOutput, AnsiColoursAndBrightBackgrounds) {
  VideoState video;
  ColourMap map16 = MapColours(video, ColourDepth::ansi16);
  // ANSI numbers have red and blue in each other's bit, with green and intensity unmoved: 6 (110b)
  // becomes 3 (011b), and 11 becomes 14.
  const int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int c = 0; c < 16; ++c) EXPECT_EQ(map16[c], ansi[c]) << "colour " << c;

  // 9Eh: yellow on blue, bit 7 blinking or a bright (light blue) background.
  CellLook blinking = LookOfCell('A', 0x9E, map16, true, ColourDepth::ansi16, true);
  // The low nibble is 14, which maps to 11; bits 4 to 6 give 1, which maps to 4.
  EXPECT_EQ(blinking.foreground, 11);
  EXPECT_EQ(blinking.background, 4);
  EXPECT_TRUE(blinking.blink);
  // With blinking off, bit 7 joins the background: 9 instead of 1, which maps to 12.
  CellLook bright = LookOfCell('A', 0x9E, map16, false, ColourDepth::ansi16, true);
  EXPECT_EQ(bright.background, 12);
  EXPECT_FALSE(bright.blink);

  ColourMap map8 = MapColours(video, ColourDepth::ansi8);
  // Eight colours leave no bright numbers: foreground 11 becomes 3 with bold, while the background
  // stays 4 although bit 7 is set.
  CellLook eight = LookOfCell('A', 0x9E, map8, false, ColourDepth::ansi8, true);
  EXPECT_EQ(eight.foreground, 3);
  EXPECT_EQ(eight.background, 4);
  EXPECT_TRUE(eight.bold);
}

TEST(TerminalOutput, MonochromeShowsAttributesAsAMonochromeAdapter) {
  struct Case {
    std::uint8_t attribute;
    bool bold, underline, reverse, invisible, blink;
  };
  // Underline needs foreground 1 or 9 on background 0, and reverse needs foreground 0 on
  // background 7, so 71h is neither.
  const Case cases[] = {
      {0x07, false, false, false, false, false},  // normal
      {0x0F, true, false, false, false, false},   // intense
      {0x01, false, true, false, false, false},   // underline
      {0x09, true, true, false, false, false},    // intense underline
      {0x70, false, false, true, false, false},   // reverse
      {0xF0, false, false, true, false, true},    // reverse, blinking
      {0x00, false, false, false, true, false},   // invisible
      {0x88, true, false, false, true, true},     // invisible whatever the intensity and blink
      {0x71, false, false, false, false, false},  // not underline: background 7
  };
  ColourMap map = MapColours(VideoState{}, ColourDepth::monochrome);
  for (const Case& c : cases) {
    CellLook look = LookOfCell('X', c.attribute, map, true, ColourDepth::monochrome, true);
    SCOPED_TRACE(testing::Message() << std::hex << "attribute " << int(c.attribute));
    EXPECT_EQ(look.bold, c.bold);
    EXPECT_EQ(look.underline, c.underline);
    EXPECT_EQ(look.reverse, c.reverse);
    EXPECT_EQ(look.blink, c.blink);
    // Invisible cells are drawn as a blank, so no terminal attribute for hiding text is needed.
    EXPECT_EQ(look.glyph[0], c.invisible ? ' ' : 'X');
    // -1 is the terminal's default colour, so no colour is asked for even though a map is passed.
    EXPECT_EQ(look.foreground, -1);
  }
}

TEST(TerminalOutput, AStyleGivesItsColoursAsCloselyAsTheTerminalCan) {
  const struct {
    const char* what;
    TextColour colour;
    ColourDepth depth;
    TerminalColour terminal;
    bool bold;  // on 8 colours, the bright ones are bold
  } cases[] = {
      {"the 16 exactly", TextColour::Palette(1), ColourDepth::palette256, 1, false},
      {"the 16 exactly", TextColour::Palette(12), ColourDepth::ansi16, 12, false},
      {"bright on 8 colours", TextColour::Palette(12), ColourDepth::ansi8, 4, true},
      {"256 where there are 256", TextColour::Palette(208), ColourDepth::palette256, 208, false},
      {"the nearest of the 16", TextColour::Palette(196), ColourDepth::ansi16, 9, false},
      {"a grey of the ramp", TextColour::Palette(244), ColourDepth::ansi16, 8, false},
      {"24 bits to the cube", TextColour::Rgb(255, 135, 0), ColourDepth::palette256, 208, false},
      {"24 bits to the ramp", TextColour::Rgb(128, 128, 128), ColourDepth::palette256, 244, false},
      {"24 bits to the 16", TextColour::Rgb(0, 250, 0), ColourDepth::ansi16, 10, false},
      {"24 bits to the 8", TextColour::Rgb(0, 250, 0), ColourDepth::ansi8, 2, true},
      {"24 bits as they are", TextColour::Rgb(255, 135, 1), ColourDepth::direct,
       DirectColour(255, 135, 1), false},
      {"the 256 as ever", TextColour::Palette(208), ColourDepth::direct, 208, false},
  };
  for (const auto& c : cases) {
    // Reset for each row, because the call reports bold through this reference and a value left
    // from an earlier row would hide a missing write.
    bool bold = false;
    EXPECT_EQ(TerminalColourOf(c.colour, c.depth, bold), c.terminal) << c.what;
    EXPECT_EQ(bold, c.bold) << c.what;
  }
}

TEST(TerminalOutput, AStyleReplacesTheAttributesColoursAndAddsItsOwn) {
  VideoState video;
  const ColourMap map = MapColours(video, ColourDepth::palette256);
  // Bold on a dark colour is the bright one too; the background stays the attribute's.
  CellStyle style{kStyleBold, TextColour::Palette(1), {}};
  // The style's colour 1 replaces the attribute's 11, and bold lifts it by 8 to 9.
  CellLook look = LookOfCell('A', 0x0B, map, true, ColourDepth::palette256, true, 0, style);
  EXPECT_EQ(look.foreground, 9);
  EXPECT_EQ(look.background, map[0]);
  EXPECT_TRUE(look.bold);
  // Reverse, and every other attribute.
  style = {std::uint8_t(kStyleDim | kStyleItalic | kStyleUnderline | kStyleBlink | kStyleReverse |
                        kStyleStrike),
           {}, TextColour::Palette(4)};
  look = LookOfCell('A', 0x0B, map, false, ColourDepth::palette256, true, 0, style);
  // Reverse stays a flag: the two colours are not swapped here, and the foreground the style
  // leaves unset is still the attribute's.
  EXPECT_EQ(look.foreground, map[0x0B]);
  EXPECT_EQ(look.background, 4);
  EXPECT_TRUE(look.dim && look.italic && look.underline && look.blink && look.reverse &&
              look.strike);
  // The attribute's intensity bit went into the colour, 11, so it does not set bold at this depth.
  EXPECT_FALSE(look.bold);
  // Without colours the attributes still show; the colours do not.
  look = LookOfCell('A', 0x07, MapColours(video, ColourDepth::monochrome), true,
                    ColourDepth::monochrome, true, 0, {kStyleUnderline, TextColour::Palette(1), {}});
  // Attribute 07h has no underline of its own, so this one can only come from the style.
  EXPECT_TRUE(look.underline);
  EXPECT_EQ(look.foreground, -1);
}

}  // namespace
}  // namespace fbrowse::platform
