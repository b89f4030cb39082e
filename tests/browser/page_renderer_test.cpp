// PaintPage: the body cells after a page drawing, checked against the drawing rules on small
// fixtures, and page_end.
#include "browser/page_renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/navigation.h"
#include "browser_rig.h"

namespace fbrowse::browser {
namespace {

using testing::MakeRig;

std::string Lines(std::initializer_list<const char*> rows) {
  std::string s;
  for (const char* r : rows) s += std::string(r) + "\n";
  return s;
}

struct PaintCase {
  const char* what;
  std::string file;
  std::uint16_t horizontal_offset;
  std::string first_rows;  // rows 1.. as text, one line each
};

TEST(PageRenderer, DrawsLinesTabsAndHiddenColumnsByTheRules) {
  const std::string x80(80, 'x');
  const std::vector<PaintCase> cases = {
      {"CRLF and LF look the same", "one\r\ntwo\nthree\r\n", 0, Lines({"one", "two", "three", ""})},
      {"a lone CR is dropped", "ab\rcd\nnext", 0, Lines({"abcd", "next", ""})},
      {"tabs to multiples of 8", "\tA\nabcde\tB\n\t\tC\nabcdefgh\tD\n", 0,
       Lines({"        A", "abcde   B", "                C", "abcdefgh        D", ""})},
      {"offset 8: text after a leading tab from column 0", "\tabc\n12345678\n123456789\n", 8,
       Lines({"abc", "", "9", ""})},
      {"a long line is cut; the next starts on its own row", x80 + "yyy\nnext\n", 0,
       Lines({x80.c_str(), "next", ""})},
      {"the last line needs no line feed", "a\nlast", 0, Lines({"a", "last", ""})},
      {"bytes are cells as they are", std::string("\x00\x1A\x1B[2J\xFF\x80", 7) + "\n", 0,
       std::string("\x00\x1A\x1B[2J\xFF\x80", 7) + "\n\n"},
  };
  for (const PaintCase& c : cases) {
    auto r = MakeRig();
    r->Open(c.file);
    r->b.horizontal_offset = c.horizontal_offset;
    PaintPage(r->b);
    std::string rows;
    for (std::size_t i = 1; rows.size() < c.first_rows.size() && i <= 22; ++i) {
      rows += r->Row(int(i)) + "\n";
    }
    EXPECT_EQ(rows, c.first_rows) << c.what;
    for (int row = 1; row <= 23; ++row)
      for (int col = 0; col < 80; ++col)
        ASSERT_EQ(r->Attribute(row, col), kDefaultTextAttribute) << c.what;
  }
}

TEST(PageRenderer, ShowsTwentyTwoLinesAndLeavesRowTwentyThreeBlank) {
  std::string file;
  for (int i = 1; i <= 30; ++i) file += "line " + std::to_string(i) + "\n";
  auto r = MakeRig();
  r->Open(file);
  r->vm.bios.video().video_memory.fill('#');  // whatever was there before
  PaintPage(r->b);
  for (int i = 1; i <= 22; ++i) EXPECT_EQ(r->Row(i), "line " + std::to_string(i));
  EXPECT_EQ(r->Row(23), "");
  EXPECT_EQ(r->Row(0), std::string(80, '#'));  // the title row is not the body's
  EXPECT_EQ(r->Row(24), std::string(80, '#'));
  EXPECT_EQ(FileOffsetOf(r->b, r->b.page_end), file.find("line 23"));
  EXPECT_EQ(r->b.page_end, PageDown(r->b, r->b.top_of_page));
}

TEST(PageRenderer, TopAtTheEndOfTheDataDrawsABlankPage) {
  for (std::size_t size : {std::size_t{0}, std::size_t{6}, std::size_t{32768}}) {
    std::string file(size, 'z');
    for (std::size_t i = 79; i < size; i += 80) file[i] = '\n';
    if (size) file.back() = '\n';
    auto r = MakeRig();
    r->Open(file);
    const std::string hashes(80, '#');
    r->vm.bios.video().video_memory.fill('#');
    PaintPage(r->b);
    if (size > 0) {
      EXPECT_EQ(r->Row(24), hashes) << size;  // no message while there is text
    }
    r->b.top_of_page = GoToEnd(r->b, r->b.top_of_page);
    PaintPage(r->b);
    EXPECT_EQ(r->Body(), std::string(23, '\n')) << size;
    EXPECT_EQ(FileOffsetOf(r->b, r->b.page_end), size) << size;
    // The end-of-file message at the left of row 24, also when the data ends exactly at the
    // end of a full window.
    EXPECT_NE(r->Row(24).substr(0, 22), hashes.substr(0, 22)) << size;
    EXPECT_EQ(r->Row(24).substr(22), hashes.substr(22)) << size;
  }
}

TEST(PageRenderer, HighlightsTheMatchBytesAndATabsBlanks) {
  auto r = MakeRig();
  r->Open("xx ab\tcd yy\nnext\n");
  Browser& b = r->b;
  b.match_recorded = true;
  b.match_start = 3;  // "ab\tc"
  b.match_end = 6;
  PaintPage(b);
  EXPECT_EQ(r->Row(1), "xx ab   cd yy");
  std::string marks;
  for (int col = 0; col < 14; ++col)
    marks += r->Attribute(1, col) == kHighlightAttribute ? '^' : '.';
  EXPECT_EQ(marks, "...^^^^^^.....");
  b.match_recorded = false;
  PaintPage(b);
  EXPECT_NE(r->Attribute(1, 3), kHighlightAttribute);
}

// Columns and the right limit are counted without wrapping at 65,536.
TEST(PageRenderer, LinesBeyondSixtyFiveThousandColumnsStayInTheirRow) {
  std::string file(65536, 'a');
  file += "WRAP!" + std::string(100, 'b') + "\nnext\n";
  auto r = MakeRig();
  r->Open(file);
  PaintPage(r->b);
  EXPECT_EQ(r->Row(1), std::string(80, 'a'));
  EXPECT_EQ(r->Row(2), "next");

  r->b.horizontal_offset = 65528;  // the right limit lies past 65,535
  PaintPage(r->b);
  EXPECT_EQ(r->Row(1), "aaaaaaaaWRAP!" + std::string(67, 'b'));
  EXPECT_EQ(r->Row(2), "");
}

// A page of more than 16 KB of text drawn across slides keeps its top, and the next moves
// start from the right line.
TEST(PageRenderer, APageLongerThanHalfTheWindowKeepsItsTop) {
  std::string file;
  for (int i = 0; i < 60; ++i) file += std::to_string(i) + ":" + std::string(3000, '.') + "\n";
  auto r = MakeRig();
  r->Open(file);
  Browser& b = r->b;
  b.top_of_page = PageDown(b, b.top_of_page);  // line 22, window slid on the way
  const std::uint64_t top = r->TopOffset();
  PaintPage(b);
  EXPECT_EQ(r->TopOffset(), top);
  EXPECT_EQ(r->Row(1).substr(0, 3), "22:");
  EXPECT_EQ(r->Row(22).substr(0, 3), "43:");
  b.top_of_page = LineUp(b, b.top_of_page);
  PaintPage(b);
  EXPECT_EQ(r->Row(1).substr(0, 3), "21:");
  b.top_of_page = LineDown(b, LineDown(b, b.top_of_page));
  PaintPage(b);
  EXPECT_EQ(r->Row(1).substr(0, 3), "23:");
}

// A long line read by a move is skipped by the repaint of the same key only: a later repaint
// reads the file as it is then.
TEST(PageRenderer, RepaintOfALaterKeyReadsTheLongLineAfresh) {
  auto r = MakeRig();
  platform::MemoryFile& f = r->vm.dos.AddFile("one_line", std::string(200000, 'a'));
  r->OpenAdded("one_line");
  Browser& b = r->b;
  b.top_of_page = GoToEnd(b, b.top_of_page);
  PaintPage(b);
  EXPECT_EQ(r->Row(1), std::string(80, 'a'));
  EXPECT_EQ(r->Row(2), "");
  f.bytes[50000] = '\n';
  PaintPage(b);
  EXPECT_EQ(r->Row(2), std::string(80, 'a'));
  EXPECT_EQ(FileOffsetOf(b, b.page_end), 200000u);
}

}  // namespace
}  // namespace fbrowse::browser
