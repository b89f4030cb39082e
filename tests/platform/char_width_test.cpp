// The cells a character takes, which characters are marks drawn over the one before and which are
// stand-ins: against characters whose class is known, and against the C library the table was
// made from.
#include "platform/char_width.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <cwctype>
#include <string>

namespace fbrowse::platform {
namespace {

TEST(CharWidth, KnownCharactersTakeTheirCells) {
  struct Case {
    char32_t c;
    CharWidth width;
  };
  using W = CharWidth;
  const Case cases[] = {
      {U'A', W::one},
      {U'é', W::one},
      {U'Ω', W::one},
      {U'─', W::one},
      {U'€', W::one},
      {0xFFFD, W::one},
      {0x00A0, W::one},
      {U'日', W::two},
      {U'あ', W::two},
      {0x3000, W::two},
      {0xFF01, W::two},
      {0x1F600, W::two},
      {0x20000, W::two},
      {0x0301, W::mark},   // combining acute accent
      {0x0308, W::mark},   // combining diaeresis
      {0x034F, W::mark},   // combining grapheme joiner: nonspacing too
      {0x0E31, W::mark},   // a Thai vowel sign
      {0x20E3, W::mark},   // combining enclosing keycap
      {0xFE0F, W::mark},   // the emoji presentation selector
      {0xE0100, W::mark},  // an ideographic variation selector
      {0x093F, W::one},    // a spacing mark takes its cell
      {0x00AD, W::stand_in},  // the soft hyphen: a format character the C library gives a cell
      {0x200B, W::stand_in},
      {0x200D, W::stand_in},
      {0xFEFF, W::stand_in},
      {0x1160, W::stand_in},  // a Hangul vowel that joins a syllable: no mark
      {0x2028, W::stand_in},
      {0x2029, W::stand_in},
      {0x0378, W::stand_in},
      {0xD800, W::stand_in},
      {0xDFFF, W::stand_in},
      {0x110000, W::stand_in},
      {0xFFFFFFFF, W::stand_in},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WidthOf(c.c), c.width) << std::hex << std::uint32_t(c.c);
    // A mark is drawn over its character, but for the presentation selectors, which can change
    // the width a terminal gives that character.
    EXPECT_EQ(DrawnAsMark(c.c), c.width == W::mark && c.c != 0xFE0F)
        << std::hex << std::uint32_t(c.c);
  }
  EXPECT_FALSE(DrawnAsMark(0xFE0E));
  EXPECT_TRUE(DrawnAsMark(0xFE00));
}

TEST(CharWidth, NothingThatControlsTheTerminalIsShown) {
  auto expect_stand_ins = [](char32_t first, char32_t last) {
    for (char32_t c = first; c <= last; ++c)
      EXPECT_EQ(WidthOf(c), CharWidth::stand_in) << std::hex << std::uint32_t(c);
  };
  expect_stand_ins(0x00, 0x1F);        // C0 controls
  expect_stand_ins(0x7F, 0x9F);        // DEL and the C1 controls
  expect_stand_ins(0x200E, 0x200F);    // direction marks
  expect_stand_ins(0x202A, 0x202E);    // bidirectional embeddings and overrides
  expect_stand_ins(0x2066, 0x2069);    // bidirectional isolates
  expect_stand_ins(0xE0000, 0xE007F);  // tags
  // Format and filler characters that the C library gives a cell: drawn as nothing, or as a
  // blank of the terminal's choosing.
  expect_stand_ins(0x00AD, 0x00AD);  // soft hyphen
  expect_stand_ins(0x0600, 0x0605);  // Arabic number signs
  expect_stand_ins(0x06DD, 0x06DD);  // Arabic end of ayah
  expect_stand_ins(0x115F, 0x115F);  // Hangul choseong filler
  expect_stand_ins(0x3164, 0x3164);  // Hangul filler
  expect_stand_ins(0xFFA0, 0xFFA0);  // halfwidth Hangul filler
  // The combining diacritical marks never take a cell of their own: drawn over a character, or
  // else a stand-in.
  for (char32_t c = 0x0300; c <= 0x036F; ++c)
    EXPECT_EQ(WidthOf(c), CharWidth::mark) << std::hex << std::uint32_t(c);
}

TEST(CharWidth, AgreesWithTheCLibraryEverywhere) {
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale";
  const std::wctype_t combining = std::wctype("combining");
  if (combining == std::wctype_t{}) {
    std::setlocale(LC_CTYPE, before.c_str());
    FAIL() << "the C library has no combining class";
  }
  // The format and filler characters above are stand-ins whatever the C library says.
  auto format_or_filler = [](char32_t c) {
    return c == 0x00AD || (c >= 0x0600 && c <= 0x0605) || c == 0x06DD || c == 0x115F ||
           c == 0x3164 || c == 0xFFA0;
  };
  int differences = 0;
  for (char32_t c = 0; c <= kLastCodePoint && differences < 10; ++c) {
    int w = (c >= 0xD800 && c <= 0xDFFF) || format_or_filler(c) ? -1 : ::wcwidth(wchar_t(c));
    CharWidth expected = w == 1                                               ? CharWidth::one
                         : w == 2                                             ? CharWidth::two
                         : w == 0 && std::iswctype(std::wint_t(c), combining) ? CharWidth::mark
                                                                              : CharWidth::stand_in;
    if (WidthOf(c) != expected) {
      ++differences;
      ADD_FAILURE() << std::hex << std::uint32_t(c) << " wcwidth " << w;
    }
  }
  std::setlocale(LC_CTYPE, before.c_str());
}

}  // namespace
}  // namespace fbrowse::platform
