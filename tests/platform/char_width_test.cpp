// The cells a character takes, and which characters are stand-ins: against characters whose
// class is known, and against the C library the table was made from.
#include "platform/char_width.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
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
      {0x0301, W::stand_in},
      {0x200B, W::stand_in},
      {0x200D, W::stand_in},
      {0xFEFF, W::stand_in},
      {0xFE0F, W::stand_in},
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
  }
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
  expect_stand_ins(0x0300, 0x036F);    // combining diacritical marks
  expect_stand_ins(0xE0000, 0xE007F);  // tags
}

TEST(CharWidth, AgreesWithTheCLibraryEverywhere) {
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale";
  int differences = 0;
  for (char32_t c = 0; c <= kLastCodePoint && differences < 10; ++c) {
    int w = (c >= 0xD800 && c <= 0xDFFF) ? -1 : ::wcwidth(wchar_t(c));
    CharWidth expected = w == 1 ? CharWidth::one : w == 2 ? CharWidth::two : CharWidth::stand_in;
    if (WidthOf(c) != expected) {
      ++differences;
      ADD_FAILURE() << std::hex << std::uint32_t(c) << " wcwidth " << w;
    }
  }
  std::setlocale(LC_CTYPE, before.c_str());
}

}  // namespace
}  // namespace fbrowse::platform
