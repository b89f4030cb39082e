// FindNext and UpperCaseText on the in-memory machine: what is found and where the page goes,
// the repeated N, the start of a fresh search, the messages on row 24, slides during the scan,
// and files that are hard on a scan (random bytes, NULs, one 100 MB line).
#include "browser/search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "browser/file_window.h"
#include "search_rig.h"

namespace fbrowse::browser {
namespace {

using testing::SearchRig;

constexpr std::int64_t kNone = -1;

struct FindCase {
  const char* what;
  std::string file;
  const char* text;
  std::int64_t match;  // file offset of the match's first byte, or kNone
  std::int64_t top;    // file offset of the page top returned
};

TEST(Search, FindsWhatTheRulesSayAndPutsItsLineOnTop) {
  const std::vector<FindCase> cases = {
      {"capitals", "x\nyy ABC\n", "ABC", 5, 2},
      {"small letters", "x\nyy abc\n", "ABC", 5, 2},
      {"mixed case", "x\nyy aBc\n", "ABC", 5, 2},
      {"bytes from 80h never fold",
       "\xC1\xE1"
       "BC\n",
       "ABC", kNone, 5},
      {"punctuation does not fold", "{ ` \x7F\n", "[", kNone, 6},
      {"punctuation matches itself", "a[b\n", "A[B", 0, 0},
      {"digits exactly", "x 12 13\n", "13", 5, 0},
      {"no match across a line break", "xAB\nC\n", "ABC", kNone, 6},
      {"nor across CR LF", "xAB\r\nC\n", "ABC", kNone, 7},
      {"after a failed candidate, one byte on", "AAB\n", "AB", 1, 0},
      {"inner blanks must match", "A B\nA  B\n", "A  B", 4, 4},
      {"leading blank belongs to the text", "AB\nx AB\n", " AB", 4, 3},
      {"the first occurrence in the file", "1\nab\nab\n", "AB", 2, 2},
      {"last line without a line feed", "1\n2\nlast aB", "AB", 9, 4},
      {"match at the very end of the data", "1\nab", "AB", 2, 2},
      {"text longer than the data", "AB", "ABC", kNone, 2},
      {"empty file", "", "A", kNone, 0},
      {"a small letter in the text matches nothing", "abc ABC\n", "aBC", kNone, 8},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(c.what);
    SearchRig r;
    r.Open("f", c.file);
    r.SetText(c.text);
    WindowPosition top = FindNext(r.b, 0);
    EXPECT_EQ(r.Offset(top), std::uint64_t(c.top));
    EXPECT_EQ(r.b.match_recorded, c.match != kNone);
    if (c.match != kNone && r.b.match_recorded) {
      EXPECT_EQ(r.Offset(r.b.match_start), std::uint64_t(c.match));
      EXPECT_EQ(r.Offset(r.b.match_end), std::uint64_t(c.match) + std::strlen(c.text) - 1);
    }
  }
}

TEST(Search, RepeatedNextFindsOverlappingOccurrencesThenGoesToTheEnd) {
  SearchRig r;
  r.Open("f", "x\nAAAA\ny\n");
  r.SetText("AA");
  WindowPosition top = 0;
  for (std::uint64_t expected : {2u, 3u, 4u}) {
    top = FindNext(r.b, top);
    ASSERT_TRUE(r.b.match_recorded);
    EXPECT_EQ(r.Offset(r.b.match_start), expected);
    EXPECT_EQ(r.Offset(top), 2u);
    // Found: the key-help line, then the message-clear bar over its left 22 cells.
    EXPECT_EQ(r.Message(), "");
  }
  top = FindNext(r.b, top);
  EXPECT_FALSE(r.b.match_recorded);
  EXPECT_EQ(top, r.b.window.data_end);
  EXPECT_EQ(r.Message(), " Text not found");
  EXPECT_NE(r.Cells(24, 22, 58), std::string(58, ' '));  // the key-help line beside it
}

// N from the end of the data searches the last body_rows lines again and nothing before them:
// the search never wraps to the start. From the end of 40 lines, 23 lines up is line 17.
TEST(Search, NextFromTheEndCoversOnlyTheLastLines) {
  for (auto [hit_line, found] :
       {std::pair{30, true}, std::pair{17, true}, std::pair{16, false}, std::pair{3, false}}) {
    SCOPED_TRACE(hit_line);
    std::string file;
    for (int i = 0; i < 40; ++i)
      file += "line " + std::to_string(i) + (i == hit_line ? " HIT\n" : "\n");
    SearchRig r;
    r.Open("f", file);
    r.SetText("HIT");
    const WindowPosition end = r.b.window.data_end;
    // Twice from the end: after the first search fails or finds the last occurrence, the
    // next one searches the same last lines again.
    for (int round = 0; round < 2; ++round) {
      WindowPosition top = FindNext(r.b, end);
      EXPECT_EQ(r.b.match_recorded, found);
      if (found) {
        EXPECT_EQ(r.Offset(top), file.find("line " + std::to_string(hit_line)));
        top = FindNext(r.b, top);
        EXPECT_FALSE(r.b.match_recorded);
      }
      EXPECT_EQ(top, end);
    }
  }
}

// After a full page (body_rows - 1 lines shown) the fresh search starts one line above the
// page's top line, and not two.
TEST(Search, FreshSearchStartsOneLineAboveTheShownPage) {
  const std::string file = "0X\n1X\n2.\n3.\n4.\n5.\n6.\n";  // lines of three bytes
  for (auto [top_line, expected_line] :
       {std::pair<int, std::int64_t>{2, 1}, std::pair<int, std::int64_t>{3, kNone}}) {
    SCOPED_TRACE(top_line);
    SearchRig r;
    r.Open("f", file);
    r.b.body_rows = 4;  // pages of three lines
    r.SetText("X");
    const WindowPosition page_end = 3 * (top_line + 3);  // after the page's third line
    WindowPosition top = FindNext(r.b, page_end);
    if (expected_line == kNone) {
      EXPECT_FALSE(r.b.match_recorded);
    } else {
      EXPECT_TRUE(r.b.match_recorded);
      EXPECT_EQ(r.Offset(top), std::uint64_t(3 * expected_line));
    }
  }
}

// The line starts 100 bytes before the 32 KB mark and the match lies 50 bytes after it: the
// scan slides the window on the way, and the page top still names the line's first byte.
TEST(Search, MatchWhoseLineStartsBeforeASlide) {
  std::string file(40000, 'x');
  for (std::size_t i = 80; i < file.size(); i += 80) file[i] = '\n';
  const std::size_t line = 32768 - 100;
  file[line - 1] = '\n';
  for (std::size_t i = line; i < 32768 + 60; ++i) file[i] = 'y';
  file.replace(32768 + 50, 6, "needle");
  SearchRig r;
  r.Open("f", file);
  r.SetText("NEEDLE");
  WindowPosition top = FindNext(r.b, 0);
  ASSERT_TRUE(r.b.match_recorded);
  EXPECT_EQ(r.b.window.window_position, 16384u);  // one slide
  EXPECT_EQ(r.Offset(top), line);
  EXPECT_EQ(r.Offset(r.b.match_start), 32768u + 50);
  EXPECT_EQ(r.Offset(r.b.match_end), 32768u + 55);
}

TEST(Search, ThirtyTwoCharacterTextUsesTheWholeField) {
  const std::string text = "THIRTY TWO CHARACTERS OF TEXT 32";
  ASSERT_EQ(text.size(), 32u);
  SearchRig r;
  const std::string file =
      "x\nthirty two characters of text 3\nthirty two characters of text 32!\n";
  r.Open("f", file);
  r.SetText(text);
  ASSERT_EQ(r.data.search_text.terminator, 0);
  WindowPosition top = FindNext(r.b, 0);
  ASSERT_TRUE(r.b.match_recorded);
  const std::size_t at = file.find("thirty two characters of text 32");
  EXPECT_EQ(r.Offset(top), at);
  EXPECT_EQ(r.Offset(r.b.match_end), at + 31);
}

// The searching message stands on row 24 while the file is read.
TEST(Search, SearchingMessageStandsWhileTheScanReads) {
  SearchRig r;
  std::vector<std::string> seen;
  r.vm.dos.AddGeneratedFile("g", 200000, [&](std::uint64_t, std::span<std::uint8_t> out) {
    std::fill(out.begin(), out.end(), std::uint8_t('z'));
    seen.push_back(r.Message());
  });
  r.Open("g");
  r.SetText("Q");
  FindNext(r.b, 0);
  ASSERT_GT(seen.size(), 2u);
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i], " Searching...");
  EXPECT_EQ(r.Message(), " Text not found");
}

// --- F: the prompt ---

constexpr int kFieldRow = 21, kFieldColumn = 3;  // the prompt's field: window (1, 19) + (2, 2)

TEST(Find, TypedTextIsSearchedInCapitalsAndThePromptAreaComesBack) {
  SearchRig r;
  r.Open("f", "one\ntwo abc\n");
  const std::string under = r.Cells(kFieldRow, 0, 80);
  r.Type("abc");
  r.vm.bios.ScriptKey(testing::key::kEnter);
  WindowPosition top = Find(r.b, 0);
  EXPECT_EQ(r.Text(), "ABC");
  ASSERT_TRUE(r.b.match_recorded);
  EXPECT_EQ(r.Offset(top), 4u);
  EXPECT_EQ(r.Offset(r.b.match_start), 8u);
  EXPECT_EQ(r.Cells(kFieldRow, 0, 80), under);
  EXPECT_EQ(r.vm.bios.ScriptedLeft(), 0u);
}

// The second F shows the last text in capitals, and Enter searches for it again afresh from
// the page: F forgets the match, so the same occurrence is found, not the next one.
TEST(Find, SecondFindShowsTheLastTextInCapitalsAndSearchesAfresh) {
  SearchRig r;
  r.Open("f", "x\nabc abc\n");
  r.Type("abc");
  r.vm.bios.ScriptKey(testing::key::kEnter);
  Find(r.b, 0);
  ASSERT_TRUE(r.b.match_recorded);
  EXPECT_THROW(Find(r.b, 0), platform::OutOfKeys);  // stops at the prompt's first wait
  // The terminator the field check put after the text stands in the field too (a blank glyph).
  EXPECT_EQ(r.Cells(kFieldRow, kFieldColumn, 32), std::string("ABC\0", 4) + std::string(28, ' '));

  SearchRig again;
  again.Open("f", "x\nabc abc\n");
  again.Type("abc");
  again.vm.bios.ScriptKeys({testing::key::kEnter, testing::key::kEnter});
  Find(again.b, 0);
  WindowPosition top = Find(again.b, 0);
  ASSERT_TRUE(again.b.match_recorded);
  EXPECT_EQ(again.Offset(again.b.match_start), 2u);
  EXPECT_EQ(again.Offset(top), 2u);
}

// The prompt starts from the last text: typing over its start keeps the rest of it.
TEST(Find, ShorterEntryKeepsTheTailOfTheLastText) {
  SearchRig r;
  r.Open("f", "abcdef\nxycdef\n");
  r.Type("abcdef");
  r.vm.bios.ScriptKey(testing::key::kEnter);
  Find(r.b, 0);
  r.Type("xy");
  r.vm.bios.ScriptKey(testing::key::kEnter);
  WindowPosition top = Find(r.b, 0);
  EXPECT_EQ(r.Text(), "XYCDEF");
  ASSERT_TRUE(r.b.match_recorded);
  EXPECT_EQ(r.Offset(top), 7u);
}

// Esc: nothing is searched, the match is forgotten, and the page moves on to page_end.
TEST(Find, EscapeForgetsTheMatchAndPagesOn) {
  SearchRig r;
  std::string file;
  for (int i = 0; i < 100; ++i) file += "line\n";
  r.Open("f", file);
  r.SetText("LINE");
  r.b.match_recorded = true;
  const std::size_t reads = r.vm.dos.reads();
  r.vm.bios.ScriptKey(testing::key::kEsc);
  const WindowPosition page_end = 5 * 22;
  EXPECT_EQ(Find(r.b, page_end), page_end);
  EXPECT_FALSE(r.b.match_recorded);
  EXPECT_EQ(r.vm.dos.reads(), reads);
  EXPECT_EQ(r.Text(), "LINE");
}

// Text typed into the prompt and then dropped with Esc is not what N searches for: the last
// search text comes back, and N finds its next occurrence.
TEST(Find, EscapeGivesBackTheLastSearchText) {
  SearchRig r;
  r.Open("f", "x\nabc\nab\nabc\n");
  r.Type("abc");
  r.vm.bios.ScriptKey(testing::key::kEnter);
  WindowPosition top = Find(r.b, 0);
  ASSERT_TRUE(r.b.match_recorded);
  EXPECT_EQ(r.Offset(top), 2u);
  r.Type("zz");
  r.vm.bios.ScriptKey(testing::key::kEsc);
  top = Find(r.b, r.b.page_end);
  EXPECT_EQ(r.Text(), "ABC");
  top = FindNext(r.b, top);
  ASSERT_TRUE(r.b.match_recorded);
  EXPECT_EQ(r.Offset(r.b.match_start), 2u);
}

// Enter on a blank entry: the required-field popup, any key back to the prompt; the search
// never sees the empty text.
TEST(Find, BlankEntryIsRefusedByThePrompt) {
  SearchRig r;
  r.Open("f", "   \n");
  const std::size_t reads = r.vm.dos.reads();
  r.vm.bios.ScriptKeys({testing::key::kEnter, testing::key::Char('x')});
  EXPECT_THROW(Find(r.b, 4), platform::OutOfKeys);  // back at the prompt, waiting
  EXPECT_EQ(r.Cells(kFieldRow, kFieldColumn, 32), std::string(32, ' '));
  EXPECT_FALSE(r.b.match_recorded);
  EXPECT_EQ(r.vm.dos.reads(), reads);
}

TEST(UpperCaseText, CapitalizesOnlyAToZUpToTheTerminator) {
  std::uint8_t text[] = {'a', 'z', '`', '{', '@', 0xE1, 'M', ' ', 0, 'q'};
  UpperCaseText(text);
  const std::uint8_t expected[] = {'A', 'Z', '`', '{', '@', 0xE1, 'M', ' ', 0, 'q'};
  EXPECT_TRUE(std::equal(std::begin(text), std::end(text), std::begin(expected)));
}

// --- files that are hard on a scan ---

// Random bytes: every find agrees with a plain search of the file, and the page top is the
// start of the match's line.
TEST(SearchBadInput, RandomBytes) {
  std::mt19937 rng(7);
  std::string file(300000, 0);
  for (auto& c : file) c = char(rng());
  for (int i = 0; i < 50; ++i) file.replace(rng() % (file.size() - 2), 2, (i & 1) ? "Zq" : "zQ");
  SearchRig r;
  r.Open("f", file);
  r.SetText("ZQ");
  auto matches_at = [&](std::size_t q) {
    return (file[q] | 0x20) == 'z' && (file[q + 1] | 0x20) == 'q';
  };
  std::size_t from = 0;
  WindowPosition top = 0;
  int found = 0;
  for (;;) {
    top = FindNext(r.b, top);
    std::size_t q = from;
    while (q + 2 <= file.size() && !matches_at(q)) ++q;
    if (q + 2 > file.size()) {
      EXPECT_FALSE(r.b.match_recorded);
      EXPECT_EQ(r.Offset(top), file.size());
      break;
    }
    ASSERT_TRUE(r.b.match_recorded) << "expected a match at " << q;
    ASSERT_EQ(r.Offset(r.b.match_start), q);
    const std::size_t lf = file.rfind('\n', q);
    EXPECT_EQ(r.Offset(top), lf == std::string::npos ? 0 : lf + 1);
    from = q + 1;
    ++found;
  }
  EXPECT_GE(found, 50);
}

TEST(SearchBadInput, NulBytes) {
  SearchRig r;
  r.Open("f", std::string(100000, '\0'));
  r.SetText(" ");
  WindowPosition top = FindNext(r.b, 0);
  EXPECT_FALSE(r.b.match_recorded);
  EXPECT_EQ(r.Offset(top), 100000u);
  EXPECT_EQ(top, r.b.window.data_end);
}

// One line of 100 MB with the text near its end, searched from the end of the data: LineUp walks
// back to the file's first byte, the scan slides through the whole line, and the page top and
// the match name the right file bytes although the window lies 100 MB from the line's start.
TEST(SearchBadInput, OneHundredMegabyteLine) {
  constexpr std::uint64_t kSize = 100u << 20;
  constexpr std::uint64_t kAt = kSize - 1000;
  const std::string needle = "needle";
  SearchRig r;
  r.vm.dos.AddGeneratedFile("g", kSize, [&](std::uint64_t offset, std::span<std::uint8_t> out) {
    for (std::size_t i = 0; i < out.size(); ++i) {
      std::uint64_t o = offset + i;
      out[i] = (o >= kAt && o < kAt + needle.size()) ? std::uint8_t(needle[o - kAt])
               : o == kSize - 1                      ? std::uint8_t('\n')
                                                     : std::uint8_t('a' + o % 7);
    }
  });
  r.Open("g");
  r.SetText("NEEDLE");
  WindowPosition p = 0;
  while (NextByte(r.b, p)) {
    p = r.b.window.data_end == kFull ? kWindowEnd : r.b.window.data_end;  // to the end fast
  }
  WindowPosition top = FindNext(r.b, p);
  ASSERT_TRUE(r.b.match_recorded);
  EXPECT_EQ(r.Offset(top), 0u);
  EXPECT_EQ(r.Offset(r.b.match_start), kAt);
  EXPECT_EQ(r.Offset(r.b.match_end), kAt + 5);
  // The match lies in the window; the line start, 100 MB back, is kept as a position outside
  // it that still names the file's first byte.
  EXPECT_GE(r.b.match_start, 0);
  EXPECT_LT(r.b.match_end, DataLimit(r.b));
  // N goes on from one byte after the match and reaches the end.
  top = FindNext(r.b, top);
  EXPECT_FALSE(r.b.match_recorded);
  EXPECT_EQ(r.Offset(top), kSize);
}

}  // namespace
}  // namespace fbrowse::browser
