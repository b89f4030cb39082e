// The code page tables against the glyph chart, written down here as the chart shows it.
#include "platform/code_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fbrowse::platform {
namespace {

// clang-format off
const char* const kChart[16] = {
    " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼",  // 0x
    "►◄↕‼¶§▬↨↑↓→←∟↔▲▼",  // 1x
    " !\"#$%&'()*+,-./",  // 2x
    "0123456789:;<=>?",  // 3x
    "@ABCDEFGHIJKLMNO",  // 4x
    "PQRSTUVWXYZ[\\]^_",  // 5x
    "`abcdefghijklmno",  // 6x
    "pqrstuvwxyz{|}~⌂",  // 7x
    "ÇüéâäàåçêëèïîìÄÅ",  // 8x
    "ÉæÆôöòûùÿÖÜ¢£¥₧ƒ",  // 9x
    "áíóúñÑªº¿⌐¬½¼¡«»",  // Ax
    "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐",  // Bx
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧",  // Cx
    "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀",  // Dx
    "αßΓπΣσµτΦΘΩδ∞φε∩",  // Ex
    "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■ ",  // Fx  (FFh, a no-break space, is shown as a blank)
};
// clang-format on

std::vector<char32_t> DecodeUtf8(const std::string& s) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = s[i];
    int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? c : c & (0x3F >> (n - 1));
    for (int k = 1; k < n; ++k) cp = cp << 6 | (s[i + k] & 0x3F);
    out.push_back(cp);
    i += n;
  }
  return out;
}

TEST(CodePage, EveryByteShowsTheGlyphOfTheChart) {
  for (int row = 0; row < 16; ++row) {
    auto glyphs = DecodeUtf8(kChart[row]);
    ASSERT_EQ(glyphs.size(), 16u) << "chart row " << row;
    for (int column = 0; column < 16; ++column) {
      int byte = row * 16 + column;
      EXPECT_EQ(std::uint32_t(kCodePage437[byte]), std::uint32_t(glyphs[column]))
          << std::hex << "byte " << byte;
    }
  }
}

TEST(CodePage, Utf8EncodingRoundTripsEveryGlyph) {
  for (int byte = 0; byte < 256; ++byte) {
    std::array<char, 4> buf{};
    int n = EncodeUtf8(kCodePage437[byte], buf);
    auto back = DecodeUtf8(std::string(buf.data(), std::size_t(n)));
    ASSERT_EQ(back.size(), 1u) << "byte " << byte;
    EXPECT_EQ(std::uint32_t(back[0]), std::uint32_t(kCodePage437[byte])) << "byte " << byte;
  }
}

TEST(CodePage, AsciiStandInsArePrintableAndKeepAscii) {
  for (int byte = 0; byte < 256; ++byte) {
    char c = kCodePage437Ascii[byte];
    EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << "byte " << byte;
    if (byte >= 0x20 && byte <= 0x7E) {
      EXPECT_EQ(c, char(byte)) << "byte " << byte;
    }
  }
  EXPECT_EQ(kCodePage437Ascii[0xC4], '-');
  EXPECT_EQ(kCodePage437Ascii[0xB3], '|');
  EXPECT_EQ(kCodePage437Ascii[0xDA], '+');
  EXPECT_EQ(kCodePage437Ascii[0x82], 'e');
}

TEST(CodePage, TypedCharactersFindTheirByte) {
  EXPECT_EQ(CodePageByteFor(U'é'), 0x82);
  EXPECT_EQ(CodePageByteFor(U'■'), 0xFE);
  EXPECT_EQ(CodePageByteFor(U'─'), 0xC4);
  EXPECT_EQ(CodePageByteFor(U'€'), std::nullopt);
  EXPECT_EQ(CodePageByteFor(U'a'), std::nullopt);  // ASCII is typed as its own key
}

TEST(CodePage, EveryGlyphFromEightyUpLeadsBackToItsByte) {
  for (int byte = 0x80; byte < 0xFF; ++byte) {
    EXPECT_EQ(CodePageByteFor(kCodePage437[byte]), std::uint8_t(byte)) << std::hex << byte;
  }
  EXPECT_EQ(CodePageByteFor(U'\u00A0'), std::nullopt);  // FFh is drawn as a plain blank
  EXPECT_EQ(CodePageByteFor(U'\u25A1'), std::nullopt);  // just above the last glyph, ■
}

}  // namespace
}  // namespace fbrowse::platform
