// Wrap mode on the in-memory machine: the rows as the page shows them (tabs, wide characters
// and marks at a row's end), and the row moves held to each other on generated files in every
// view: the row above each row start (read back or read forward) is the one going down gave,
// the row that holds a byte is the last row start at or before it, and a page drawn from a row
// start ends at the row start one page further down. A resize in wrap mode keeps the top's
// line on top.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "browser/file_window.h"
#include "browser/navigation.h"
#include "browser/page_renderer.h"
#include "browser/run_browser.h"
#include "browser/wrapped_rows.h"
#include "browser_rig.h"
#include "platform/key_codes.h"

namespace fbrowse::browser {
namespace {

using testing::MakeRig;
using testing::Rig;

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The row starts of the whole file, by RowDown from its first byte.
std::vector<std::uint64_t> RowStartsGoingDown(Rig& r) {
  std::vector<std::uint64_t> starts;
  WindowPosition p = LoadFromStart(r.b);
  for (;;) {
    starts.push_back(FileOffsetOf(r.b, p));
    const WindowPosition next = RowDown(r.b, p);
    if (FileOffsetOf(r.b, next) == starts.back()) return starts;
    p = next;
  }
}

TEST(WrappedRows, TheRowsAsThePageShowsThem) {
  const std::string text = std::string(79, 'a') + "\n" + std::string(80, 'b') + "\n" +
                           std::string(81, 'c') + "\n\n" + std::string(77, 'd') + "\tT\n" +
                           std::string(79, 'e') + "\xE6\xBC\xA2" + "f\n" + std::string(80, 'g') +
                           "\xCC\x81" + "h\n";
  auto r = MakeRig();
  r->Open(text);
  r->b.view = TextView::utf8;
  r->b.wrap = true;
  PaintPage(r->b);
  EXPECT_EQ(r->Row(1), std::string(79, 'a'));
  EXPECT_EQ(r->Row(2), std::string(80, 'b'));  // exactly the width: no empty row after it
  EXPECT_EQ(r->Row(3), std::string(80, 'c'));
  EXPECT_EQ(r->Row(4), "c");
  EXPECT_EQ(r->Row(5), "");
  EXPECT_EQ(r->Row(6), std::string(77, 'd'));  // the tab ends at the row's end
  EXPECT_EQ(r->Row(7), "T");
  EXPECT_EQ(r->Row(8), std::string(79, 'e'));  // the wide character starts the next row
  EXPECT_EQ(r->Char(9, 0), kStandInByte);
  EXPECT_EQ(r->Char(9, 1), kStandInByte);
  EXPECT_EQ(r->Row(9).substr(2), "f");
  EXPECT_EQ(r->Row(10), std::string(80, 'g'));  // the mark stays with the row's last character
  EXPECT_EQ(r->Row(11), "h");

  // Down, PgDn and back to the same top row; the starts are those of the rows drawn.
  const std::vector<std::uint64_t> starts = RowStartsGoingDown(*r);
  const std::vector<std::uint64_t> want = {0, 80, 161, 241, 243, 244, 322, 324, 403, 408, 490,
                                           492};
  EXPECT_EQ(starts, want);
  r->b.top_of_page = LinesDown(r->b, r->b.top_of_page, 3);
  EXPECT_EQ(r->TopOffset(), 241u);
  r->b.top_of_page = PageDown(r->b, r->b.top_of_page);
  EXPECT_EQ(r->TopOffset(), 492u);  // the end, after the final line feed
  r->b.top_of_page = LinesUp(r->b, r->b.top_of_page, 8);
  EXPECT_EQ(r->TopOffset(), 241u);
}

struct Generated {
  const char* name;
  TextView view;
  bool terminal_text;
  std::uint16_t columns;
};

void PrintTo(const Generated& g, std::ostream* os) {
  *os << g.name << " at " << g.columns << " columns";
}

// Lines of random lengths from pieces that test the rules (tabs, wide and narrow characters,
// marks, controls, carriage returns, escape sequences), and runs longer than the window. For
// a view of units (UTF-16), text made of characters that hold no byte 0Ah.
std::string GeneratedText(unsigned seed, bool utf16) {
  static const std::vector<std::string> kPieces = {
      "a", "b", "Z", " ", "\t", "\xE6\xBC\xA2", "\xC3\xA9", "\xCC\x81", "\x01", "\r",
      "\x1B[1m", "\x1B[0m", "\xFF", "\xF0\x9F\x98\x80"};
  static const std::vector<std::u32string> kCharacters = {U"a", U" ", U"\t", U"\u6F22", U"\u00E9",
                                                          U"\u0301", U"\r"};
  std::mt19937 random(seed);
  std::string s;
  std::u32string u;
  for (int line = 0; line < 60; ++line) {
    const int length = int(random() % 400);
    for (int k = 0; k < length; ++k) {
      if (utf16) {
        u += kCharacters[random() % kCharacters.size()];
      } else {
        s += kPieces[random() % kPieces.size()];
      }
    }
    if (utf16) {
      u += U'\n';
    } else {
      s += '\n';
    }
  }
  if (utf16) {
    u += std::u32string(20000, U'x') + U"\n" + std::u32string(9000, U'\u6F22') + U"\n";
    for (char32_t c : u) s += char(c & 0xFF), s += char(c >> 8);
    return s;
  }
  s += std::string(40000, 'x') + "\n";               // one plain run past the window
  s += Repeat("\xE6\xBC\xA2", 15000) + "\n";          // wide characters only
  s += "y" + Repeat("\xE6\xBC\xA2", 15000) + "\t\n";  // and one narrow before them
  s += Repeat("\t", 3000) + "\n";                     // tabs only
  s += std::string(20000, 'q') + "\xE6\xBC\xA2" + std::string(9000, 'r');  // no final line feed
  return s;
}

// Where the random lines end: up to there every byte's row is asked for, beyond it some.
constexpr std::uint64_t kMixedPart = 30000;

class WrappedRowsAgree : public ::testing::TestWithParam<Generated> {};

TEST_P(WrappedRowsAgree, UpDownThePageAndTheRowOfAByte) {
  const Generated& g = GetParam();
  auto r = MakeRig();
  r->vm.bios.SetDisplaySize({g.columns, 25});
  const std::string text = GeneratedText(7, g.view == TextView::utf16le);
  r->Open(text);
  r->b.screen_columns = g.columns;
  r->b.view = g.view;
  r->b.terminal_text = g.terminal_text;
  r->b.wrap = true;
  const std::vector<std::uint64_t> starts = RowStartsGoingDown(*r);
  ASSERT_GT(starts.size(), 600u);

  for (std::size_t i = 1; i < starts.size(); ++i) {
    const WindowPosition above = RowUp(r->b, PositionOf(r->b, starts[i]));
    ASSERT_EQ(FileOffsetOf(r->b, above), starts[i - 1]) << "above the row at " << starts[i];
  }
  std::size_t row = 0;
  for (std::uint64_t at = 0; at < text.size(); at += at < kMixedPart ? 1 + at % 7 : 997 + at % 13) {
    while (row + 1 < starts.size() && starts[row + 1] <= at) ++row;
    ASSERT_EQ(FileOffsetOf(r->b, RowStartAt(r->b, PositionOf(r->b, at))), starts[row])
        << "the row of byte " << at;
  }
  const std::size_t page_rows = r->b.body_rows - 1u;
  for (std::size_t i = 0; i + page_rows < starts.size(); i += 1 + i % 13) {
    r->b.top_of_page = PositionOf(r->b, starts[i]);
    PaintPage(r->b);
    // The drawing of units goes on to the end of the line feed's unit, one byte past the
    // next line's start when the low byte comes first.
    const WindowPosition end =
        ReadsUnits(g.view) ? RowStartAt(r->b, r->b.page_end) : r->b.page_end;
    ASSERT_EQ(FileOffsetOf(r->b, end), starts[i + page_rows])
        << "the page from the row at " << starts[i];
  }
  // G: the page whose last row is the data's last row.
  const WindowPosition last = LastScreenful(r->b, r->b.top_of_page);
  EXPECT_EQ(FileOffsetOf(r->b, last), starts[starts.size() - page_rows]);
}

INSTANTIATE_TEST_SUITE_P(
    Views, WrappedRowsAgree,
    ::testing::Values(Generated{"code page 437", TextView::code_page_437, false, 80},
                      Generated{"code page 437", TextView::code_page_437, false, 81},
                      Generated{"UTF-8", TextView::utf8, false, 80},
                      Generated{"UTF-8", TextView::utf8, false, 81},
                      Generated{"UTF-8", TextView::utf8, false, 132},
                      Generated{"terminal text of UTF-8", TextView::utf8, true, 80},
                      Generated{"terminal text of bytes", TextView::code_page_437, true, 81},
                      Generated{"UTF-16", TextView::utf16le, false, 80}));

// A resize in wrap mode: the top stays on the row that holds its byte, so its line stays on top.
TEST(WrappedRows, AResizeKeepsTheTopLineOnTop) {
  auto r = MakeRig();
  r->vm.bios.SetDisplaySize({80, 25});
  std::string text;
  for (int i = 0; i < 40; ++i) text += "line " + std::to_string(i) + " " + std::string(200, 'a' + i % 26) + "\n";
  r->vm.dos.AddFile("f.txt", text);
  r->vm.dos.SetCommandLine("f.txt");
  r->b.wrap = true;
  // Line 3's third row (its byte 160) on top at 80 columns; at 132 that byte is in its second
  // row, and at 40 in its fifth.
  for (int i = 0; i < 11; ++i) r->vm.bios.ScriptKey(platform::kKeyDown);
  r->vm.bios.ScriptResize({132, 43});
  EXPECT_THROW(RunBrowser(r->b), platform::OutOfKeys);
  const std::size_t line3 = text.find("line 3 ");
  EXPECT_EQ(r->TopOffset(), line3 + 132);
  EXPECT_EQ(r->b.screen_columns, 132);
  const std::span<const std::uint8_t> video = r->vm.bios.video().video_memory;
  EXPECT_EQ(video[132 * 2], 'd');  // row 1, column 0
  EXPECT_EQ(video[132 * 2 + 74 * 2], 'd');  // the line's last byte
  EXPECT_EQ(video[132 * 2 + 75 * 2], ' ');
}

// Lines of a million wide characters and of only tabs: Down and Up from the middle come back to
// the same row, and G shows the last rows.
TEST(WrappedRows, AMillionWideCharactersAndALineOfTabs) {
  struct Line {
    const char* name;
    std::string text;
    std::uint64_t row_bytes;  // at 80 columns
  };
  for (const Line& line : {Line{"wide", Repeat("\xE6\xBC\xA2", 1000000), 40 * 3},
                           Line{"tabs", std::string(1000000, '\t'), 10}}) {
    SCOPED_TRACE(line.name);
    auto r = MakeRig();
    r->Open(line.text + "\n");
    r->b.view = TextView::utf8;
    r->b.wrap = true;
    const std::uint64_t middle = line.text.size() / 2 / line.row_bytes * line.row_bytes;
    r->b.top_of_page = PositionOf(r->b, middle);
    r->b.top_of_page = PageDown(r->b, r->b.top_of_page);
    EXPECT_EQ(r->TopOffset(), middle + 22 * line.row_bytes);
    r->b.top_of_page = PageUp(r->b, LineUp(r->b, LineDown(r->b, r->b.top_of_page)));
    EXPECT_EQ(r->TopOffset(), middle);
    r->b.top_of_page = LastScreenful(r->b, r->b.top_of_page);
    const std::uint64_t rows = (line.text.size() + line.row_bytes - 1) / line.row_bytes;
    EXPECT_EQ(r->TopOffset(), (rows - 22) * line.row_bytes);
    PaintPage(r->b);
    EXPECT_EQ(FileOffsetOf(r->b, r->b.page_end), line.text.size() + 1);
  }
}

}  // namespace
}  // namespace fbrowse::browser
