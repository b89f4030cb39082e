// The page in the terminal-text view: what each kind of sequence and overstrike shows, the
// styles recorded beside the cells, columns counted in shown cells, sequences and overstrikes
// cut by the window's end, and input that no program means (unended sequences, huge ones).
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "browser/file_window.h"
#include "browser/page_renderer.h"
#include "browser_rig.h"
#include "platform/cell_style.h"
#include "shown_text.h"

namespace fbrowse::browser {
namespace {

using platform::CellStyle;
using platform::TextColour;
using testing::MakeRig;
using testing::ShownRow;

std::unique_ptr<testing::Rig> TerminalRig(std::string file, TextView view = TextView::code_page_437) {
  auto r = MakeRig();
  r->Open(std::move(file));
  r->b.view = view;
  r->b.terminal_text = true;
  return r;
}

CellStyle StyleAt(const testing::Rig& r, int row, int column) {
  const platform::VideoState& v = r.vm.bios.video();
  const std::size_t cell = std::size_t(row * 80 + column);
  return v.characters.Shown(cell, v.video_memory, column > 0, column < 79).style;
}

struct LineCase {
  const char* what;
  std::string line;
  std::string shown;  // row 1 as a UTF-8 terminal shows it
  TextView view = TextView::code_page_437;
};

TEST(TerminalText, SequencesTakeNoCellAndOverstrikesOne) {
  const std::string digits(300, '1');
  const std::string long_url = "http://e.org/" + std::string(1000, 'p'),
                    too_long_url = "http://e.org/" + std::string(5000, 'p');
  const LineCase cases[] = {
      {"SGR sequences", "\x1b[31mred\x1b[0m \x1b[1;4mb\x1b[mx\x1b[;m", "red bx"},
      {"other CSI sequences, private ones too", "a\x1b[2Kb\x1b[?25lc\x1b[>4;2md\x1b[1 qe",
       "abcde"},
      {"OSC 8 links show their text; BEL or ST ends an OSC",
       "\x1b]8;;http://e.org/\x1b\\link\x1b]8;;\x1b\\ \x1b]0;title\x07t", "link t"},
      {"DCS, APC, PM and SOS", "a\x1bP1$r\x1b\\b\x1b_x\x1b\\c\x1b^y\x1b\\d\x1bXz\x1b\\e",
       "abcde"},
      {"short escape sequences", "a\x1b(Bb\x1b" "7c\x1b=d\x1b#8e", "abcde"},
      {"overstrike: bold, underline either way, any other shows the second",
       "N\bNA\bA _\bu_\bl l\b_ x\by", "NA ul l y"},
      {"a backspace that overstrikes nothing is its glyph", "\bab\b\bc", "◘ab◘◘c"},
      {"an escape before a control is its glyph", "a\x1b\x01" "b", "a←☺b"},
      {"a sequence that does not end within its bound is glyphs from its ESC",
       "a\x1b[" + digits + "mb", "a←[" + digits.substr(0, 77)},
      {"a string that meets the line feed is glyphs", "a\x1b]0;ti\nb", "a←]0;ti"},
      {"a link to a long URL shows its text",
       "\x1b]8;;" + long_url + "\x1b\\link\x1b]8;;\x1b\\ \x1bP" + long_url + "\x1b\\t", "link t"},
      {"a string that does not end within its bound is glyphs from its ESC",
       "a\x1b]8;;" + too_long_url + "\x1b\\link", "a←]8;;" + too_long_url.substr(0, 74)},
      {"tabs count shown cells", "\x1b[31mab\tc\x1b[m\td", "ab      c       d"},
      {"overstruck UTF-8 and wide characters", "\xC3\xA9\b\xC3\xA9 \xE6\x97\xA5\b\b\xE6\x97\xA5 _\b\xC3\xA9",
       "é 日 é", TextView::utf8},
      {"C1 controls in UTF-8 stay stand-ins", "a\xC2\x9B" "31mb", "a\uFFFD31mb", TextView::utf8},
  };
  for (const LineCase& c : cases) {
    auto r = TerminalRig(c.line + "\n", c.view);
    PaintPage(r->b);
    EXPECT_EQ(ShownRow(r->vm.bios.video(), 1), c.shown) << c.what;
  }
  // The data ends inside a sequence (a stream cut off): its bytes are glyphs.
  auto r = TerminalRig("ab\x1b[31");
  PaintPage(r->b);
  EXPECT_EQ(ShownRow(r->vm.bios.video(), 1), "ab←[31");
}

TEST(TerminalText, SgrSetsAndResetsEachAttributeAndColour) {
  using namespace platform;
  auto r = TerminalRig(
      "\x1b[31mr\x1b[1;44mB\x1b[22;39mx\x1b[0mp\x1b[38;5;208mo\x1b[38;2;1;2;3mq"
      "\x1b[38:2::4:5:6mw\x1b[38:2:7:8:9mv\x1b[48:5:99mz\x1b[0;7;9;3;2;5;4mA"
      "\x1b[27;29;23;22;25mB\x1b[24;91;102mC\x1b[4:0;39;49mD\x1b[4:3mE\x1b[21;58;5;3mF"
      "\x1b[0;38;5;300mG\x1b[38;2;1;2mH\n");
  PaintPage(r->b);
  const CellStyle plain;
  const struct {
    char shown;
    CellStyle style;
  } cells[] = {
      {'r', {0, TextColour::Palette(1), {}}},
      {'B', {kStyleBold, TextColour::Palette(1), TextColour::Palette(4)}},
      {'x', {0, {}, TextColour::Palette(4)}},
      {'p', plain},
      {'o', {0, TextColour::Palette(208), {}}},
      {'q', {0, TextColour::Rgb(1, 2, 3), {}}},
      {'w', {0, TextColour::Rgb(4, 5, 6), {}}},
      {'v', {0, TextColour::Rgb(7, 8, 9), {}}},
      {'z', {0, TextColour::Rgb(7, 8, 9), TextColour::Palette(99)}},
      {'A',
       {kStyleReverse | kStyleStrike | kStyleItalic | kStyleDim | kStyleBlink | kStyleUnderline,
        {}, {}}},
      {'B', {kStyleUnderline, {}, {}}},
      {'C', {0, TextColour::Palette(9), TextColour::Palette(10)}},
      {'D', plain},
      {'E', {kStyleUnderline, {}, {}}},
      {'F', {kStyleUnderline, {}, {}}},  // 58: the underline's colour, read past
      {'G', plain},                      // no such palette colour
      {'H', plain},                      // a colour cut short
  };
  for (int col = 0; col < int(std::size(cells)); ++col) {
    EXPECT_EQ(char(r->Char(1, col)), cells[col].shown) << col;
    EXPECT_EQ(StyleAt(*r, 1, col), cells[col].style) << "column " << col;
  }
}

TEST(TerminalText, OverstrikeStylesChainAndStylesEndWithTheLine) {
  using namespace platform;
  const std::string file = "_\bN\bN\x1b[32m\xE2\b\xE2\n\x1b[31mred\nplain\n";
  auto r = TerminalRig(file);
  PaintPage(r->b);
  EXPECT_EQ(StyleAt(*r, 1, 0).attributes, kStyleBold | kStyleUnderline);
  EXPECT_EQ(StyleAt(*r, 1, 1), (CellStyle{kStyleBold, TextColour::Palette(2), {}}));
  EXPECT_EQ(StyleAt(*r, 2, 0).foreground, TextColour::Palette(1));
  EXPECT_EQ(StyleAt(*r, 3, 0), CellStyle{});
  // The page drawn from the second line looks as that line did.
  r->b.top_of_page = PositionOf(r->b, file.find('\n') + 1);
  PaintPage(r->b);
  EXPECT_EQ(ShownRow(r->vm.bios.video(), 1), "red");
  EXPECT_EQ(StyleAt(*r, 1, 0).foreground, TextColour::Palette(1));
}

TEST(TerminalText, ColumnsTheShiftTheHighlightAndTheHintCountShownCells) {
  // "\e[1m" 0-3, a 4, b 5, c 6, "\e[m" 7-9, d 10, N\bN 11-13, e 14.
  auto r = TerminalRig("\x1b[1mabc\x1b[mdN\bNe\n");
  r->b.horizontal_offset = 2;
  PaintPage(r->b);
  EXPECT_EQ(ShownRow(r->vm.bios.video(), 1), "cdNe");
  r->b.horizontal_offset = 0;
  r->b.match_recorded = true;
  r->b.match_start = 6;  // c, then the sequence, d and the overstruck N
  r->b.match_end = 13;
  PaintPage(r->b);
  for (int col = 0; col < 6; ++col) {
    EXPECT_EQ(r->Attribute(1, col), col >= 2 && col <= 4 ? kHighlightAttribute
                                                          : kDefaultTextAttribute)
        << col;
  }
  // The highlight keeps the bold of the c, without colours.
  EXPECT_EQ(StyleAt(*r, 1, 2), (CellStyle{platform::kStyleBold, {}, {}}));
  EXPECT_TRUE(r->b.match_seen.met);
  EXPECT_EQ(r->b.match_seen.column, 2u);
  // Out of view, the hint's column is still the shown one.
  r->b.match_start = r->b.match_end = 14;
  r->b.horizontal_offset = 10;
  PaintPage(r->b);
  EXPECT_TRUE(r->b.match_seen.met);
  EXPECT_FALSE(r->b.match_seen.drawn);
  EXPECT_EQ(r->b.match_seen.column, 5u);
}

// A line before the window's end, so that `piece` starts `back` bytes before it: the page from
// that line must show `shown`.
// With `step`, only every `step`th place but those near the piece's ends.
void ExpectAcrossTheWindowEnd(const std::string& piece, const std::string& shown,
                              TextView view = TextView::code_page_437, std::size_t step = 1) {
  const std::size_t last = piece.size() + 1;
  for (std::size_t back = 1; back <= last; ++back) {
    if (back > 40 && back + 40 < last && back % step != 0) continue;
    const std::size_t piece_at = kWindowSize - back;
    const std::size_t line_at = piece_at - 3;
    std::string file(line_at - 1, 'x');
    file += "\nab[" + piece + "]z\n";
    file += std::string(40000, 'y');
    auto r = TerminalRig(file, view);
    r->b.top_of_page = PositionOf(r->b, line_at);
    PaintPage(r->b);
    EXPECT_EQ(ShownRow(r->vm.bios.video(), 1), "ab[" + shown + "]z") << "piece at " << piece_at;
  }
}

TEST(TerminalText, WhatTheWindowEndCutsIsReadWhole) {
  ExpectAcrossTheWindowEnd("\x1b]8;;http://example.org/\x1b\\link\x1b]8;;\x1b\\", "link");
  ExpectAcrossTheWindowEnd("\x1b[38;2;10;20;30mc\x1b[m", "c");
  ExpectAcrossTheWindowEnd("_\bN\bN", "N");
  ExpectAcrossTheWindowEnd("\xE6\x97\xA5\b\b\xE6\x97\xA5", "日", TextView::utf8);
  ExpectAcrossTheWindowEnd(
      "\x1b]8;;http://example.org/" + std::string(1000, 'p') + "\x1b\\link\x1b]8;;\x1b\\", "link",
      TextView::code_page_437, 7);
}

TEST(TerminalText, InputNoProgramMeansStillDraws) {
  {  // 10 MB of parameters: the ESC and all after it are glyphs, the page ends at its line.
    std::string file = "a\x1b[" + std::string(10'000'000, '1') + "mb\nnext\n";
    auto r = TerminalRig(std::move(file));
    PaintPage(r->b);
    EXPECT_EQ(ShownRow(r->vm.bios.video(), 1), "a←[" + std::string(77, '1'));
    EXPECT_EQ(ShownRow(r->vm.bios.video(), 2), "next");
  }
  {  // A million SGR changes in a line, then its text.
    std::string file;
    for (int i = 0; i < 1'000'000; ++i) file += i % 2 ? "\x1b[1m" : "\x1b[31;44m";
    file += "x\nnext\n";
    auto r = TerminalRig(std::move(file));
    PaintPage(r->b);
    EXPECT_EQ(ShownRow(r->vm.bios.video(), 1), "x");
    EXPECT_EQ(StyleAt(*r, 1, 0),
              (CellStyle{platform::kStyleBold, TextColour::Palette(1), TextColour::Palette(4)}));
    EXPECT_EQ(ShownRow(r->vm.bios.video(), 2), "next");
  }
  {  // Runs of backspaces, and a line of nothing else.
    auto r = TerminalRig(std::string(100'000, '\b') + "\n" + "a" + std::string(5, '\b') + "b\n");
    PaintPage(r->b);
    std::string glyphs;
    for (int i = 0; i < 80; ++i) glyphs += "◘";
    EXPECT_EQ(ShownRow(r->vm.bios.video(), 1), glyphs);
    EXPECT_EQ(ShownRow(r->vm.bios.video(), 2), "a◘◘◘◘◘b");
  }
}

// Random terminal text: words, SGR and other sequences, every kind of overstrike (chained, at a
// line's end, over wide and multi-byte characters), backspace runs, marks, tabs and high bytes.
std::string RandomTerminalText(std::mt19937& rng) {
  static const char* const kPieces[] = {
      "word ", "x", "\x1b[1m", "\x1b[31;44m", "\x1b[m", "\x1b[38;5;208m", "\x1b[4m", "\x1b[7m",
      "\x1b[K", "\x1b]8;;http://x/\x1b\\", "N\bN", "_\bu", "l\b_", "x\by", "_\b_", "_\bN\bN",
      "a\b\bb", "\b", "\t", "\xE9", "\xC3\xA9", "e\xCC\x81", "\xE6\x97\xA5",
      "\xE6\x97\xA5\b\b\xE6\x97\xA5", "\xC3\xA9\b\xC3\xA9", "\x7F\b\x7F", "\x1b\b",
      "\x7F", "\x7F\xCC\x81", "~{}", "\x01", "\r", "\xFF\b\xFF",
  };
  std::string s;
  for (int line = 0; line < 40; ++line) {
    const std::size_t pieces = rng() % 60;
    for (std::size_t i = 0; i < pieces; ++i) s += kPieces[rng() % std::size(kPieces)];
    s += '\n';
  }
  return s;
}

// Runs of bytes shown as themselves and runs of simple overstrikes are drawn a run at a time;
// with a match recorded (here past the end of the data, so nothing is highlighted) every
// character goes through the decoder one at a time. Both must draw the same cells with the same
// decorations, in both encodings, shifted sideways or not, and in wrap mode.
TEST(TerminalText, RunsDrawnWholeLookAsEachCharacterDecoded) {
  std::mt19937 rng(2024);
  for (int round = 0; round < 12; ++round) {
    const TextView view = round % 2 ? TextView::utf8 : TextView::code_page_437;
    const std::string file = RandomTerminalText(rng);
    auto r = TerminalRig(file, view);
    r->b.horizontal_offset = round % 3 == 1 ? 3 : 0;
    r->b.wrap = round % 3 == 2;
    auto cells = [&]() {
      const platform::VideoState& v = r->vm.bios.video();
      std::vector<std::pair<std::uint16_t, platform::ShownCell>> all;
      for (int row = 1; row <= 23; ++row) {
        for (int column = 0; column < 80; ++column) {
          const std::size_t cell = std::size_t(row * 80 + column);
          all.emplace_back(std::uint16_t(v.video_memory[cell * 2] | v.video_memory[cell * 2 + 1] << 8),
                           v.characters.Shown(cell, v.video_memory, column > 0, column < 79));
        }
      }
      return all;
    };
    PaintPage(r->b);
    const auto by_runs = cells();
    const WindowPosition page_end = r->b.page_end;
    r->b.match_recorded = true;
    r->b.match_start = r->b.match_end = PositionOf(r->b, file.size() + 10);
    PaintPage(r->b);
    const auto by_characters = cells();
    EXPECT_EQ(r->b.page_end, page_end) << "round " << round;
    for (std::size_t i = 0; i < by_runs.size(); ++i) {
      ASSERT_EQ(by_runs[i].first, by_characters[i].first) << "round " << round << ", cell " << i;
      ASSERT_EQ(by_runs[i].second, by_characters[i].second)
          << "round " << round << ", cell " << i;
    }
  }
}

// What a cell holds and shows: its two bytes, and its decoration while current, with its marks.
std::string CellLook(const platform::VideoState& v, std::size_t cell) {
  std::string look = std::to_string(v.video_memory[cell * 2]) + "/" +
                     std::to_string(v.video_memory[cell * 2 + 1]);
  if (const platform::CellCharacter* e = v.characters.Current(cell, v.video_memory)) {
    look += " U+" + std::to_string(std::uint32_t(e->character)) + " part " +
            std::to_string(int(e->part)) + " style " + std::to_string(e->style.attributes) + " " +
            std::to_string(int(e->style.foreground.kind)) + ":" +
            std::to_string(e->style.foreground.index) + " " +
            std::to_string(int(e->style.background.kind)) + ":" +
            std::to_string(e->style.background.index);
    for (char32_t mark : v.characters.Marks(cell)) look += " +" + std::to_string(std::uint32_t(mark));
  }
  return look;
}

// A page drawn over others holds only what its own drawing records: after page A, page B
// (other styles, fewer styled cells, or the page one line on) and A again, every cell holds
// and shows what a first drawing of A leaves.
TEST(TerminalText, PageDrawnAgainLooksAsItsFirstDrawing) {
  struct Case {
    const char* what;
    std::string a, b;
    TextView view = TextView::code_page_437;
  };
  const std::string styled =
      "\x1b[31mred line\x1b[m\n\x1b[1;44mbold on blue\x1b[m plain\nN\bNA\bAM\bME\bE _\ba_\br_\bg\n"
      "\x1b[7m  reversed blanks  \x1b[m\n\x1b[38;5;208mword\x1b[m word \x1b[4mword\x1b[m\n";
  std::vector<Case> cases = {
      {"styled lines, then plain ones", styled, "red line\nbold on blue plain\nNAME arg\n"},
      {"overstrikes, then the same words coloured, one cell on",
       "N\bNA\bAM\bME\bE\n" + std::string(30, 'x') + "\n",
       " \x1b[32mNAME\x1b[m\n\x1b[1m" + std::string(20, 'x') + "\x1b[m\n"},
      {"runs that differ in one cell of four",
       "\x1b[1mabcdefgh\x1b[m\nN\bNA\bAM\bME\bE\n\x1b[44mabcdefgh\x1b[m\n",
       "\x1b[1mabcXefgY\x1b[m\nN\bNA\bAM\bM_\bE\n\x1b[44mabc\x1b[45md\x1b[44mefgh\x1b[m\n"},
      {"marks, wide characters and stand-ins, then styled runs",
       "e\xCC\x81\x1b[1m\xE6\x97\xA5" "e\xCC\x81\x1b[m\x01 \xC3\xA9\b\xC3\xA9\n", styled, TextView::utf8},
  };
  std::mt19937 rng(99);
  for (int i = 0; i < 4; ++i)
    cases.push_back({"random", RandomTerminalText(rng), RandomTerminalText(rng),
                     i % 2 ? TextView::utf8 : TextView::code_page_437});
  for (const Case& c : cases) {
    // B after A in one file; or, as "the page one line on", A's own second line.
    const std::string file = c.a + c.b;
    for (const std::uint64_t b_at : {std::uint64_t(c.a.size()), c.a.find('\n') + 1}) {
      SCOPED_TRACE(std::string(c.what) + (b_at == c.a.size() ? "" : ", one line on"));
      auto drawn = TerminalRig(file, c.view);
      auto fresh = TerminalRig(file, c.view);
      const WindowPosition a = drawn->b.top_of_page;
      for (const std::uint64_t at : {std::uint64_t(0), b_at, std::uint64_t(0)}) {
        drawn->b.top_of_page = PositionOf(drawn->b, at);
        PaintPage(drawn->b);
      }
      ASSERT_EQ(drawn->b.top_of_page, a);
      PaintPage(fresh->b);
      const platform::VideoState& v = drawn->vm.bios.video();
      const platform::VideoState& first = fresh->vm.bios.video();
      for (std::size_t cell = 0; cell < v.characters.cells(); ++cell)
        ASSERT_EQ(CellLook(v, cell), CellLook(first, cell)) << "cell " << cell;
    }
  }
}

}  // namespace
}  // namespace fbrowse::browser
