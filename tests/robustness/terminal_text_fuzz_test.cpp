// Injection in the terminal-text view: random input made of SGR and other CSI sequences, OSC,
// DCS and other strings, C1 controls in both encodings, sequences cut short or left open,
// overstrike runs and UTF-8, drawn from random lines and sideways offsets, with a match
// highlighted, in both encodings. Every cell the terminal backend would draw must be a
// printable character or a glyph and every colour one the terminal has, so that nothing but
// the backend's own sequences can reach the terminal; and the search must end.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "browser/file_window.h"
#include "browser/navigation.h"
#include "browser/page_renderer.h"
#include "browser/search.h"
#include "platform/char_width.h"
#include "platform/terminal_output.h"
#include "support/test_program.h"

namespace fbrowse::browser {
namespace {

std::string RandomInjection(std::mt19937& rng, std::size_t size) {
  static const char* const kPieces[] = {
      "\x1b[", "\x1b]", "\x1bP", "\x1b_", "\x1b^", "\x1bX", "\x1b\\", "\x07", "\x1b[0m",
      "\x1b[38;5;", "\x1b[48:2::", "\x1b]0;owned\x07", "\x1b]52;c;aGVsbG8=\x07",
      "\x1b]8;;http://x/\x1b\\", "\x1b[?1049h", "\x1b[?1000h", "\x1b[2J", "\x1b[6n", "\x1b" "c",
      "\x1b(0", "\x9b" "31m", "\xc2\x9b" "2J", "\xc2\x9d" "0;t\xc2\x9c", "\x90", "\xe2\x80\xae",
      "_\b", "\b", "\b\b", "\xe6\x97\xa5\b\b", "\xc3\xa9\b", "e\xcc\x81", "\t", "\r", "\n",
      ";", ":", "1", "255", "m", "H", "\x1b[1m", "\x1b[31;44m", "\x1b[38;5;208m",
      "\x1b[38:2::1:2:3m", "\x1b[7;4m", "\xe6\x97\xa5\xe6\x9c\xac", "\xc5\x93", "\xe2\x82\xac"};
  std::string s;
  while (s.size() < size) {
    switch (rng() % 5) {
      case 0:
      case 4:
        s += kPieces[rng() % std::size(kPieces)];
        break;
      case 1:
        s += char(rng() % 256);
        break;
      case 2:
        for (unsigned n = rng() % 12; n > 0; --n) s += char('a' + rng() % 26);
        break;
      default:
        s += std::string(rng() % 300, char("1;\b\x1b"[rng() % 4]));
        break;
    }
  }
  return s;
}

TEST(TerminalTextRobustness, NothingButGlyphsAndPrintableCharactersIsDrawn) {
  std::mt19937 rng(24);
  const platform::ColourDepth depths[] = {platform::ColourDepth::ansi8,
                                          platform::ColourDepth::ansi16,
                                          platform::ColourDepth::palette256};
  std::size_t styled = 0, characters = 0;  // the input did reach both
  for (int round = 0; round < 40; ++round) {
    auto p = std::make_unique<fbrowse::testing::TestProgram>();
    Browser& b = p->b;
    p->vm.dos.AddFile("f", RandomInjection(rng, round % 4 == 0 ? 70000 : 3000));
    b.file_handle = *p->vm.dos.Open("f");
    b.screen_columns = 80;
    b.text_attribute = kDefaultTextAttribute;
    b.view = round % 2 ? TextView::utf8 : TextView::code_page_437;
    b.terminal_text = true;
    b.top_of_page = LoadFromStart(b);
    const platform::VideoState& v = p->vm.bios.video();
    const platform::ColourMap colours = platform::MapColours(v, depths[round % 3]);
    for (int page = 0; page < 12; ++page) {
      SCOPED_TRACE(::testing::Message() << "round " << round << " page " << page);
      b.horizontal_offset = std::uint16_t(rng() % 3 == 0 ? rng() % 200 : 0);
      b.match_recorded = page % 3 == 1;
      b.match_start = b.top_of_page + WindowPosition(rng() % 400);
      b.match_end = b.match_start + WindowPosition(rng() % 20);
      PaintPage(b);
      for (std::size_t cell = 80; cell < 80 * 24; ++cell) {
        const int column = int(cell % 80);
        const platform::ShownCell shown =
            v.characters.Shown(cell, v.video_memory, column > 0, column < 79);
        const char32_t recorded =
            shown.kind == platform::ShownCell::Kind::glyph ? 0 : shown.character;
        styled += !shown.style.Plain();
        characters += recorded != 0;
        if (recorded != 0) {
          const platform::CharWidth w = platform::WidthOf(recorded);
          ASSERT_TRUE(w == platform::CharWidth::one || w == platform::CharWidth::two)
              << "cell " << cell << " U+" << std::hex << unsigned(recorded);
          for (char32_t mark : shown.marks) ASSERT_TRUE(mark == 0 || platform::DrawnAsMark(mark));
        }
        const platform::CellLook look =
            platform::LookOfCell(v.video_memory[cell * 2], v.video_memory[cell * 2 + 1], colours,
                                 true, depths[round % 3], true, recorded, shown.style);
        ASSERT_TRUE(look.character >= 0x20 && !(look.character >= 0x7F && look.character < 0xA0))
            << "cell " << cell << " U+" << std::hex << unsigned(look.character);
        ASSERT_TRUE(look.foreground >= -1 && look.foreground <= 255);
        ASSERT_TRUE(look.background >= -1 && look.background <= 255);
      }
      b.top_of_page = LineDown(b, b.top_of_page);
      for (unsigned n = rng() % 30; n > 0; --n) b.top_of_page = LineDown(b, b.top_of_page);
    }
    // A search through all of it ends, found or not, with its match inside the data.
    auto& text = p->data.search_text.text;
    text.fill(0);
    text[0] = 'A';
    text[1] = "1;M"[round % 3];
    b.match_recorded = false;
    for (int n = 0; n < 50; ++n) {
      b.top_of_page = FindNext(b, b.top_of_page);
      if (!b.match_recorded) break;
      ASSERT_LE(b.match_start, b.match_end);
    }
  }
  EXPECT_GT(styled, 500u);
  EXPECT_GT(characters, 50u);
}

}  // namespace
}  // namespace fbrowse::browser
