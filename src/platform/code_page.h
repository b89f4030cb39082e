// Code page 437: the glyph every byte value shows on screen, as Unicode (for a UTF-8 terminal)
// and as an ASCII stand-in (for any other character set). Both tables give a printable glyph
// for every byte, so no byte of a file or of a screen ever reaches the terminal as a control.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace fbrowse::platform {

// The Unicode code point shown for each byte; 00h and FFh are a plain blank.
extern const std::array<char32_t, 256> kCodePage437;
// A printable ASCII character (20h-7Eh) that stands in for each byte's glyph.
extern const std::array<char, 256> kCodePage437Ascii;

// The way back from a glyph of 80h-FEh to its byte (0: none), over the two stretches of code
// points where those glyphs lie: letters and Greek, and the symbols, lines and blocks.
inline constexpr char32_t kLettersFirst = 0x0080, kLettersEnd = 0x0400;
inline constexpr char32_t kSymbolsFirst = 0x2000, kSymbolsEnd = 0x25A1;
inline constexpr std::size_t kSymbolsAt = kLettersEnd - kLettersFirst;
inline constexpr std::size_t kByteOfGlyphSize = kSymbolsAt + (kSymbolsEnd - kSymbolsFirst);
extern const std::array<std::uint8_t, kByteOfGlyphSize> kByteOfGlyph;

// The byte whose glyph is `code_point`, for characters typed on the terminal and characters
// decoded from a text; nullopt when the code page has no such glyph. Code points below 80h are
// not looked up (they are bytes, and keys, of their own). Inline: the page drawing looks up
// every character of the page.
inline std::optional<std::uint8_t> CodePageByteFor(char32_t code_point) {
  std::uint8_t b = 0;
  if (code_point >= kLettersFirst && code_point < kLettersEnd) {
    b = kByteOfGlyph[code_point - kLettersFirst];
  } else if (code_point >= kSymbolsFirst && code_point < kSymbolsEnd) {
    b = kByteOfGlyph[kSymbolsAt + (code_point - kSymbolsFirst)];
  }
  if (b == 0) return std::nullopt;
  return b;
}

// Writes the UTF-8 form of `code_point` into `out` and returns the number of bytes (1 to 4).
int EncodeUtf8(char32_t code_point, std::array<char, 4>& out);

}  // namespace fbrowse::platform
