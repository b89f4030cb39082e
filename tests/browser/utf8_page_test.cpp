// The page in the UTF-8 view: the cells of lines with characters of every length, invalid
// bytes, controls and wide characters, at the edges and shifted sideways; the highlight; a
// window over decoded text and back; and that every position is the code page 437 view's.
#include "browser/page_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "browser/file_window.h"
#include "browser/navigation.h"
#include "browser/page_renderer.h"
#include "browser/program.h"
#include "browser/run_browser.h"
#include "browser/search.h"
#include "browser_rig.h"
#include "platform/char_width.h"
#include "platform/key_codes.h"
#include "shown_text.h"

namespace fbrowse::browser {
namespace {

using testing::MakeRig;
using testing::ShownRow;

std::unique_ptr<testing::Rig> Utf8Rig(std::string file) {
  auto r = MakeRig();
  r->Open(std::move(file));
  r->b.view = TextView::utf8;
  return r;
}

struct LineCase {
  const char* what;
  std::string line;
  std::string shown;  // as a UTF-8 terminal shows row 1
};

TEST(Utf8Page, EachCharacterTakesItsCells) {
  const std::string a79(79, 'a');
  const LineCase cases[] = {
      {"two-byte characters", "Caf\xC3\xA9 na\xC3\xAFve", "Café naïve"},
      {"three-byte wide characters", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E text", "日本語 text"},
      {"a four-byte character", "\xF0\x9F\x98\x80x", "😀x"},
      {"characters the code page lacks", "\xE2\x82\xAC \xC5\x93", "€ œ"},
      {"invalid bytes, an overlong form, a surrogate: each byte its glyph",
       "<\xFF\xC0\xAF\xED\xA0\x80>", "< └»φáÇ>"},
      {"controls and DEL keep their glyphs", "\x01\x1B[2J\x7F", "☺←[2J⌂"},
      {"C1 controls are stand-ins",
       "a\xC2\x85\xC2\x9B"
       "b",
       "a��b"},
      {"bidirectional overrides and isolates are stand-ins",
       "a\xE2\x80\xAE"
       "b\xE2\x81\xA6"
       "c\xE2\x81\xA9",
       "a�b�c�"},
      {"a mark after a letter is drawn over it; a zero-width space is a stand-in",
       "e\xCC\x81 \xE2\x80\x8B|", "e\u0301 �|"},
      {"tabs after wide characters count cells", "\xE6\x97\xA5\tx", "日      x"},
      {"a wide character that does not fit the row is one stand-in", a79 + "\xE6\x97\xA5",
       a79 + "�"},
      {"one that just fits is whole", a79.substr(1) + "\xE6\x97\xA5", a79.substr(1) + "日"},
      {"a sequence cut by the line feed: each byte its glyph", "ab\xE6\x97", "abµù"},
  };
  for (const LineCase& c : cases) {
    auto r = Utf8Rig(c.line + "\n");
    PaintPage(r->b);
    EXPECT_EQ(ShownRow(r->vm.bios.video(), 1), c.shown) << c.what;
  }
  // A file that ends inside a character: each of its bytes is a glyph.
  const std::pair<std::string, std::string> cut_at_end[] = {
      {"ab\xE6\x97", "abµù"}, {"ab\xF0\x9F\x98", "ab≡ƒÿ"}, {"ab\xC3", "ab├"}};
  for (const auto& [file, shown] : cut_at_end) {
    auto r = Utf8Rig(file);
    PaintPage(r->b);
    EXPECT_EQ(ShownRow(r->vm.bios.video(), 1), shown);
    EXPECT_EQ(FileOffsetOf(r->b, r->b.page_end), file.size());
  }
  // Eight wide characters and a tab: the tab starts at cell 16 and fills 8 cells.
  auto r = Utf8Rig(
      "\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97"
      "\xA5\ty\n");
  PaintPage(r->b);
  EXPECT_EQ(ShownRow(r->vm.bios.video(), 1), "日日日日日日日日        y");
}

TEST(Utf8Page, AMarkIsDrawnOverThePrintableCharacterBeforeIt) {
  const std::string a79(79, 'a');
  const LineCase cases[] = {
      {"decomposed letters", "Cafe\xCC\x81 nai\xCC\x88ve", "Cafe\u0301 nai\u0308ve"},
      {"a mark takes no cell: the tab after it stops where it would", "e\xCC\x81\tx",
       "e\u0301       x"},
      {"over a wide character, a recorded one, a code page one, a blank",
       "\xE6\x97\xA5\xE2\x83\x9D\xE2\x82\xAC\xCC\x81\xC3\xA9\xCC\xA3 \xCC\x81|",
       "日\u20DD€\u0301é\u0323 \u0301|"},
      {"stacked marks: four drawn, the rest dropped",
       "e\xCC\x81\xCC\xA3\xCC\x82\xCC\x88\xCC\x80\xCC\x83x", "e\u0301\u0323\u0302\u0308x"},
      {"the presentation selectors are taken but never drawn",
       "\xE2\x9D\xA4\xEF\xB8\x8F|a\xEF\xB8\x8E|", "❤|a|"},
      {"at the start of a line, a mark stands alone", "\xCC\x81x", "�x"},
      {"after a tab", "a\t\xCC\x81", "a       �"},
      {"after a carriage return", "a\r\xCC\x81", "a�"},
      {"after a control", "\x01\xCC\x81\x7F\xCC\x81", "☺�⌂�"},
      {"after an invalid byte", "\x80\xCC\x81", "Ç�"},
      {"after a stand-in: a C1 control, a joiner, a lone mark",
       "\xC2\x85\xCC\x81 a\xE2\x80\x8D\xCC\x81 \x01\xCC\x81\xCC\x81", "�� a�� ☺��"},
      {"over the last column", a79 + "e\xCC\x81", a79 + "e\u0301"},
      {"past the right edge: hidden with its character", a79 + "ef\xCC\x81", a79 + "e"},
      {"over a wide character cut by the edge: dropped with it", a79 + "\xE6\x97\xA5\xCC\x81",
       a79 + "�"},
  };
  for (const LineCase& c : cases) {
    auto r = Utf8Rig(c.line + "\nnext\n");
    PaintPage(r->b);
    EXPECT_EQ(ShownRow(r->vm.bios.video(), 1), c.shown) << c.what;
    EXPECT_EQ(ShownRow(r->vm.bios.video(), 2), "next") << c.what;
  }

  // Video memory holds the letters' bytes, a cell each; the marks are beside the letters.
  auto r = Utf8Rig("Cafe\xCC\x81 nai\xCC\x88ve\n");
  PaintPage(r->b);
  const std::string bytes = "Cafe naive";
  for (int c = 0; c < 10; ++c) EXPECT_EQ(r->Char(1, c), std::uint8_t(bytes[std::size_t(c)])) << c;

  // Shifted sideways: a character hidden by the offset hides its marks, a cut wide one drops
  // them, and the columns after them are where they are without the marks.
  r = Utf8Rig("ab\xE6\x97\xA5\xCC\x81x\xCC\x81yz\n");
  for (const auto& [offset, shown] :
       std::initializer_list<std::pair<int, std::string>>{{0, "ab日\u0301x\u0301yz"},
                                                          {1, "b日\u0301x\u0301yz"},
                                                          {3, "�x\u0301yz"},
                                                          {4, "x\u0301yz"},
                                                          {5, "yz"}}) {
    r->b.horizontal_offset = std::uint64_t(offset);
    PaintPage(r->b);
    EXPECT_EQ(ShownRow(r->vm.bios.video(), 1), shown) << "offset " << offset;
  }
}

TEST(Utf8Page, AMatchOfAMarksBytesHighlightsItsCharacter) {
  // "Cafe" + U+0301 at bytes 3 to 5, 日 + U+20DD at bytes 7 to 12.
  auto r = Utf8Rig("Cafe\xCC\x81 \xE6\x97\xA5\xE2\x83\x9D z\n");
  r->b.match_recorded = true;
  const struct {
    std::uint64_t start, end;
    std::vector<int> highlighted;
  } cases[] = {
      {4, 5, {3}},           // the mark alone: its letter
      {3, 3, {3}},           // the letter alone
      {2, 4, {2, 3}},        // from the letter before into the mark
      {10, 12, {5, 6}},      // the mark over the wide character: both its cells
      {5, 7, {3, 4, 5, 6}},  // the mark's last byte to the wide character's first
  };
  for (const auto& c : cases) {
    r->b.match_start = c.start;
    r->b.match_end = c.end;
    PaintPage(r->b);
    for (int col = 0; col < 10; ++col) {
      const bool lit =
          std::find(c.highlighted.begin(), c.highlighted.end(), col) != c.highlighted.end();
      EXPECT_EQ(r->Attribute(1, col), lit ? kHighlightAttribute : kDefaultTextAttribute)
          << "match " << c.start << "-" << c.end << " column " << col;
    }
    EXPECT_EQ(ShownRow(r->vm.bios.video(), 1), "Cafe\u0301 日\u20DD z") << c.start;
    EXPECT_TRUE(r->b.match_seen.drawn);
  }
  // A match that starts with a mark is met at its letter's column, shown or not.
  r->b.match_start = 4;
  r->b.match_end = 5;
  r->b.horizontal_offset = 8;
  PaintPage(r->b);
  EXPECT_TRUE(r->b.match_seen.met);
  EXPECT_FALSE(r->b.match_seen.drawn);
  EXPECT_EQ(r->b.match_seen.column, 3u);
}

TEST(Utf8Page, VideoMemoryHoldsTheCodePageByteOrAStandIn) {
  auto r = Utf8Rig("\xC3\xA9\xE2\x94\x80\xCE\xA9\xE2\x82\xAC\xE6\x97\xA5\xC2\x85\x82\n");
  PaintPage(r->b);
  const std::uint8_t expected[] = {0x82,         0xC4,         0xEA,         kStandInByte,
                                   kStandInByte, kStandInByte, kStandInByte, 0x82};
  for (int c = 0; c < 8; ++c) EXPECT_EQ(r->Char(1, c), expected[c]) << "column " << c;
  const auto& v = r->vm.bios.video();
  // Only what the byte cannot show is recorded beside it.
  EXPECT_EQ(v.characters.Current(80 + 0, v.video_memory), nullptr);
  EXPECT_EQ(v.characters.Current(80 + 3, v.video_memory)->character, U'€');
  EXPECT_EQ(v.characters.Current(80 + 6, v.video_memory)->character, kStandInCharacter);
}

TEST(Utf8Page, SidewaysShiftCountsCells) {
  std::string wide;
  for (int i = 0; i < 60; ++i) wide += "\xE6\x97\xA5";  // 120 cells
  wide += "\n";
  auto r = Utf8Rig(wide +
                   "ab\xE6\x9C\xAC"
                   "cd\n");
  r->b.top_of_page = ShiftRight(r->b, r->b.top_of_page);
  EXPECT_EQ(r->b.horizontal_offset, 8);
  PaintPage(r->b);
  std::string forty;
  for (int i = 0; i < 40; ++i) forty += "日";
  EXPECT_EQ(ShownRow(r->vm.bios.video(), 1), forty);
  EXPECT_EQ(ShownRow(r->vm.bios.video(), 2), "");  // "ab本cd" is 6 cells: all hidden

  // An offset that cuts a wide character: its visible half is a stand-in.
  r->b.horizontal_offset = 3;
  PaintPage(r->b);
  std::string row1 = ShownRow(r->vm.bios.video(), 1);
  EXPECT_EQ(row1.substr(0, 3 + 3 + 3), "�日日") << row1;
  EXPECT_EQ(ShownRow(r->vm.bios.video(), 2), "�cd");
  r->b.top_of_page = ShiftLeft(r->b, r->b.top_of_page);
  EXPECT_EQ(r->b.horizontal_offset, 0);
  PaintPage(r->b);
  EXPECT_EQ(ShownRow(r->vm.bios.video(), 2), "ab本cd");
}

TEST(Utf8Page, TheMatchHighlightsTheCellsOfItsBytes) {
  auto r = Utf8Rig("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E abc def\n");
  r->b.match_recorded = true;
  r->b.match_start = 10;  // "abc": bytes 10 to 12, cells 7 to 9
  r->b.match_end = 12;
  PaintPage(r->b);
  for (int c = 0; c < 14; ++c) {
    EXPECT_EQ(r->Attribute(1, c), c >= 7 && c <= 9 ? kHighlightAttribute : kDefaultTextAttribute)
        << "column " << c;
  }
  // A match over a wide character's bytes covers both its cells.
  r->b.match_start = 3;
  r->b.match_end = 5;
  PaintPage(r->b);
  for (int c = 0; c < 8; ++c) {
    EXPECT_EQ(r->Attribute(1, c), c == 2 || c == 3 ? kHighlightAttribute : kDefaultTextAttribute)
        << "column " << c;
  }
  EXPECT_EQ(ShownRow(r->vm.bios.video(), 1), "日本語 abc def");
}

TEST(Utf8Page, ACharacterAcrossTheEndOfTheWindowIsDrawnWhole) {
  // 日 at file offsets 32,767 to 32,769: its first byte is the window's last.
  std::string file = std::string(32700, 'x') + "\n" + std::string(66, 'y') + "\xE6\x97\xA5z\n";
  auto r = Utf8Rig(file);
  ASSERT_EQ(r->b.window.data_end, kFull);
  r->b.top_of_page = 32701;
  PaintPage(r->b);
  EXPECT_EQ(ShownRow(r->vm.bios.video(), 1), std::string(66, 'y') + "日z");
  EXPECT_EQ(r->TopOffset(), 32701u);
  EXPECT_EQ(FileOffsetOf(r->b, r->b.page_end), file.size());
}

// A test BIOS that runs a check at every wait for a key, while a window is up.
class WatchedBios : public platform::VirtualBios {
 public:
  std::function<void()> on_wait;
  void WaitForInput() override {
    if (on_wait) on_wait();
    VirtualBios::WaitForInput();
  }
};

TEST(Utf8Page, AWindowOverDecodedTextHidesItAndItsClosingShowsItAgain) {
  WatchedBios bios;
  platform::VirtualDos dos{bios};
  auto program = std::make_unique<Program>(dos, bios);
  Browser& b = program->browser;
  std::string file;
  for (int i = 0; i < 22; ++i)
    file += "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xE2\x82\xAC caf\xC3\xA9 cafe\xCC\x81\n";
  dos.AddFile("f", file);
  b.file_handle = *dos.Open("f");
  b.screen_columns = 80;
  b.text_attribute = kDefaultTextAttribute;
  b.top_of_page = LoadFromStart(b);
  b.view = TextView::utf8;
  PaintPage(b);
  const std::string line = "日本語 € café cafe\u0301";
  auto rows = [&] {
    std::vector<std::string> s;
    for (int row = 1; row <= 22; ++row) s.push_back(ShownRow(bios.video(), row));
    return s;
  };
  const std::vector<std::string> before = rows();
  for (const std::string& s : before) ASSERT_EQ(s, line);

  int waits = 0;
  bios.on_wait = [&] {
    ++waits;
    // The search prompt stands over rows 19 to 22: there the rows show its cells, and no
    // character recorded for the page shows through; above it the page is as it was.
    const std::vector<std::string> now = rows();
    for (int row = 1; row < 19; ++row) EXPECT_EQ(now[std::size_t(row - 1)], line) << row;
    for (int row = 19; row <= 22; ++row) {
      EXPECT_NE(now[std::size_t(row - 1)], line) << row;
      for (int c = 1; c <= 36; ++c) {
        const std::size_t cell = std::size_t(row * 80 + c);
        EXPECT_EQ(bios.video().characters.Current(cell, bios.video().video_memory), nullptr)
            << row << "," << c;
      }
    }
  };
  bios.ScriptKeys({platform::kKeyEsc});  // Esc
  Find(b, b.page_end);
  EXPECT_EQ(waits, 1);
  EXPECT_EQ(rows(), before);  // the window's bytes given back: the characters show again
}

TEST(Utf8Page, EverySizeOfDisplayAndAResizeShowTheLinesWhole) {
  // Lines of a label and 100 wide characters: 200 cells and more, wider than every display.
  auto line = [](int n) { return "line " + std::to_string(n) + ":"; };
  std::string file;
  for (int n = 1; n <= 300; ++n) {
    file += line(n);
    for (int i = 0; i < 100; ++i) file += "\xE6\x97\xA5";
    file += "\n";
  }
  // Line n as a display `columns` wide shows it: a wide character cut by the edge is a stand-in.
  auto shown = [&](int n, int columns) {
    std::string s = line(n);
    int cells = int(s.size());
    for (; cells + 2 <= columns; cells += 2) s += "日";
    if (cells < columns) s += "�";
    return s;
  };
  auto r = MakeRig();
  r->vm.bios.video().utf8_locale = true;
  r->vm.bios.SetDisplaySize({200, 60});
  r->vm.dos.AddFile("f.txt", file);
  r->vm.dos.SetCommandLine("f.txt");
  r->vm.bios.ScriptKey(platform::kKeyPageDown);  // PgDn at 200 x 60: line 58 on top
  r->vm.bios.ScriptResize({81, 24});
  r->vm.bios.ScriptKey(platform::kKeyDown);  // Down: line 59
  r->vm.bios.ScriptResize({133, 43});
  EXPECT_THROW(RunBrowser(r->b), platform::OutOfKeys);
  ASSERT_EQ(r->b.view, TextView::utf8);
  const platform::VideoState& v = r->vm.bios.video();
  const int columns = r->vm.bios.ScreenColumns(), rows = 43;
  ASSERT_EQ(columns, 133);
  for (int row = 1; row <= rows - 3; ++row)
    EXPECT_EQ(ShownRow(v, row, columns), shown(58 + row, columns)) << "row " << row;
  // Nothing recorded for an earlier layout shows anywhere else.
  for (int row : {0, rows - 2, rows - 1}) {
    for (int c = 0; c < columns; ++c) {
      const std::size_t cell = std::size_t(row * columns + c);
      EXPECT_EQ(v.characters.Current(cell, v.video_memory), nullptr) << row << "," << c;
    }
  }
}

// ---- bad input: whatever the bytes, glyphs and printable characters only, and the lines,
// page ends and window of the code page 437 view ----

// Characters that must never reach the terminal, checked apart from the width table.
bool Forbidden(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c < 0xA0) || (c >= 0x200B && c <= 0x200F) ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
         (c >= 0x0300 && c <= 0x036F) || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF;
}

// Every cell of the body shows a glyph or a printable character of its own width.
void ExpectOnlyPrintable(const Browser& b, const std::string& what) {
  const auto& v = b.bios.video();
  for (int row = 1; row <= b.body_rows; ++row) {
    for (int c = 0; c < 80; ++c) {
      const std::size_t cell = std::size_t(row * 80 + c);
      const platform::ShownCell s = v.characters.Shown(cell, v.video_memory, c > 0, c < 79);
      if (s.kind == platform::ShownCell::Kind::glyph ||
          s.kind == platform::ShownCell::Kind::covered)
        continue;
      ASSERT_FALSE(Forbidden(s.character))
          << what << std::hex << " U+" << std::uint32_t(s.character);
      ASSERT_EQ(platform::WidthOf(s.character), s.kind == platform::ShownCell::Kind::wide
                                                    ? platform::CharWidth::two
                                                    : platform::CharWidth::one)
          << what << std::hex << " U+" << std::uint32_t(s.character);
      // The marks over it are marks that are drawn, and nothing else forbidden.
      for (char32_t m : s.marks) {
        if (m == 0) continue;
        ASSERT_TRUE(platform::DrawnAsMark(m)) << what << std::hex << " U+" << std::uint32_t(m);
        ASSERT_TRUE(!Forbidden(m) || (m >= 0x0300 && m <= 0x036F))
            << what << std::hex << " U+" << std::uint32_t(m);
      }
    }
  }
}

// Pages through `file` to its end in both views with PageDown (and a sideways shift on the
// way), checking that the views agree on every position and that the UTF-8 one shows nothing
// forbidden; `check` looks at each UTF-8 page as well.
void PageThroughInBothViews(const std::string& what, std::string file,
                            const std::function<void(const testing::Rig&)>& check = {}) {
  auto cp = MakeRig();
  cp->Open(file);
  auto u8 = Utf8Rig(std::move(file));
  for (int page = 0;; ++page) {
    ASSERT_LT(page, 5000) << what << ": the end is never reached";
    PaintPage(cp->b);
    PaintPage(u8->b);
    ASSERT_EQ(FileOffsetOf(u8->b, u8->b.page_end), FileOffsetOf(cp->b, cp->b.page_end))
        << what << " page " << page;
    ASSERT_EQ(u8->TopOffset(), cp->TopOffset()) << what << " page " << page;
    ASSERT_EQ(u8->b.window.window_position, cp->b.window.window_position) << what;
    ExpectOnlyPrintable(u8->b, what);
    if (check) check(*u8);
    if (page % 7 == 3 || page % 7 == 5) {  // 8 columns to the right for two pages
      NavigationHandler shift = page % 7 == 3 ? ShiftRight : ShiftLeft;
      cp->b.top_of_page = shift(cp->b, cp->b.top_of_page);
      u8->b.top_of_page = shift(u8->b, u8->b.top_of_page);
    }
    const std::uint64_t top = u8->TopOffset();
    cp->b.top_of_page = PageDown(cp->b, cp->b.top_of_page);
    u8->b.top_of_page = PageDown(u8->b, u8->b.top_of_page);
    if (u8->TopOffset() == top) break;  // PageDown stays at the end
  }
}

TEST(Utf8Page, RandomBytesShowGlyphsAndStandInsAtTheSamePositions) {
  std::mt19937 random(19);
  const std::string pieces[] = {"\n",
                                "\t",
                                "\r",
                                "a",
                                "Z",
                                " ",
                                "\xC3\xA9",
                                "\xE6\x97\xA5",
                                "\xF0\x9F\x98\x80",
                                "\xE2\x80\xAE",
                                "\xC2\x85",
                                "\xCC\x81",
                                "\xCC\x88\xCC\xA3",
                                "\xEF\xB8\x8F",
                                "\xE6\x97",
                                "\xF0\x9F",
                                "\xC0\xAF",
                                "\xED\xA0\x80",
                                "\x80",
                                "\xFF"};
  for (int round = 0; round < 6; ++round) {
    std::string file;
    const std::size_t size = 20000 + random() % 60000;
    const bool bytes_only = round % 2 == 0;
    while (file.size() < size) {
      if (bytes_only) {
        file += char(random() % 256);
      } else {
        file += pieces[random() % std::size(pieces)];
        if (random() % 500 == 0) file += std::string(17000, 'w');  // a line past a slide
      }
    }
    PageThroughInBothViews("random round " + std::to_string(round), file);
  }
}

TEST(Utf8Page, CharactersCutByEverySixteenKilobyteBoundary) {
  // Lines of 21 three-byte characters and a line feed, 64 bytes: after `shift` bytes ahead of
  // them, every multiple of 16 KB falls at the same place of a line, inside its last character
  // for shifts 1 and 2.
  for (int shift = 0; shift <= 4; ++shift) {
    std::string file(std::size_t(shift), 'x');
    file += "\n";
    while (file.size() < 5 * 16384) {
      for (int i = 0; i < 21; ++i) file += "\xE6\x97\xA5";
      file += "\n";
    }
    std::string line;
    for (int i = 0; i < 21; ++i) line += "日";
    PageThroughInBothViews("shift " + std::to_string(shift), file, [&](const testing::Rig& r) {
      const bool shifted = r.b.horizontal_offset != 0;
      for (int row = 1; row < r.b.body_rows; ++row) {
        const std::string shown = ShownRow(r.vm.bios.video(), row);
        if (shown.empty() || shown[0] == 'x') continue;  // past the end, or the first line
        ASSERT_EQ(shown, shifted ? line.substr(4 * 3) : line)
            << "shift " << shift << " row " << row << " at " << r.TopOffset();
      }
    });
  }
}

TEST(Utf8Page, EveryCodePointInOneFile) {
  std::string file;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    std::array<char, 4> buf{};
    file.append(buf.data(), std::size_t(platform::EncodeUtf8(c, buf)));  // surrogates too
    if (c % 32 == 31) file += '\n';
  }
  PageThroughInBothViews("every code point", file);
}

TEST(Utf8Page, ALineOfTenMegabytesOfFourByteCharacters) {
  std::string file;
  file.reserve(10u << 20);
  while (file.size() < (10u << 20)) file += "\xF0\x9F\x98\x80";
  file += "\nafter\n";
  auto r = Utf8Rig(file);
  PaintPage(r->b);
  std::string forty;
  for (int i = 0; i < 40; ++i) forty += "😀";
  EXPECT_EQ(ShownRow(r->vm.bios.video(), 1), forty);
  EXPECT_EQ(ShownRow(r->vm.bios.video(), 2), "after");
  EXPECT_EQ(FileOffsetOf(r->b, r->b.page_end), file.size());
  r->b.horizontal_offset = 1;  // every character cut in two at the left edge, the first one
  PaintPage(r->b);
  EXPECT_EQ(ShownRow(r->vm.bios.video(), 1).substr(0, 3), "�");
}

TEST(Utf8Page, ALineOfTenMegabytesOfStackedMarks) {
  // Over a letter, at the last column, and standing alone after a tab.
  const std::string marks = [] {
    std::string s;
    s.reserve(10u << 20);
    while (s.size() < (10u << 20)) s += "\xCC\x81";
    return s;
  }();
  const std::string a79(79, 'a');
  const std::string four = "\u0301\u0301\u0301\u0301";
  std::string alone = "        ";
  for (int i = 0; i < 72; ++i) alone += "�";
  const std::pair<std::string, std::string> cases[] = {
      {"e" + marks + "x", "e" + four + "x"},
      {a79 + "e" + marks + "x", a79 + "e" + four},
      {"\t" + marks, alone},
  };
  for (const auto& [line, shown] : cases) {
    auto r = Utf8Rig(line + "\nafter\n");
    PaintPage(r->b);
    EXPECT_EQ(ShownRow(r->vm.bios.video(), 1), shown);
    EXPECT_EQ(ShownRow(r->vm.bios.video(), 2), "after");
    EXPECT_EQ(FileOffsetOf(r->b, r->b.page_end), line.size() + 7);
  }
}

}  // namespace
}  // namespace fbrowse::browser
