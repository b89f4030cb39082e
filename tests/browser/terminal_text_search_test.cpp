// F and N in the terminal-text view: the text is matched as shown (overstruck, split by
// sequences), the match covers the bytes of the shown characters, and on random styled text
// every search finds what it finds in the same text without the styles, across window slides.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "browser/file_window.h"
#include "browser/page_renderer.h"
#include "browser/search.h"
#include "search_rig.h"

namespace fbrowse::browser {
namespace {

using testing::SearchRig;
constexpr std::int64_t kNone = -1;

struct ShownFindCase {
  const char* what;
  std::string file;
  const char* text;
  std::int64_t first, last;  // file offsets of the match's first and last byte, or kNone
};

TEST(TerminalTextSearch, MatchesTheShownText) {
  // A link to a long URL, also cut by the window's end.
  const std::string link = "\x1b]8;;http://e.org/" + std::string(1000, 'n') + "\x1b\\name\x1b]8;;\x1b\\\n";
  const std::string before_the_end(kWindowSize - 500, 'x');
  const std::int64_t name_at = std::int64_t(link.find("name"));
  const std::int64_t late = std::int64_t(before_the_end.size() + 1);
  const ShownFindCase cases[] = {
      {"the text of a long link", link, "NAME", name_at, name_at + 3},
      {"the text of a long link the window's end cuts", before_the_end + "\n" + link, "NAME",
       late + name_at, late + name_at + 3},
      {"an overstruck heading", "x\nN\bNA\bAM\bME\bE\n", "NAME", 2, 13},
      {"a word split by colours", "x \x1b[1mNA\x1b[31mME\x1b[m\n", "NAME", 6, 14},
      {"underlined", "_\bn_\ba_\bm_\be\n", "NAME", 0, 11},
      {"the text of a link", "\x1b]8;;http://name/\x1b\\see\x1b]8;;\x1b\\\n", "NAME", kNone, kNone},
      {"not inside a sequence", "\x1b[38;5;1mx\n", "5;1M", kNone, kNone},
      {"an unended sequence is text", "\x1b[1" "23\n", "[123", 1, 4},
      {"a backspace that overstrikes nothing is text", "\b\bab\n", "\b\bA", 0, 2},
      {"still never across a line break", "\x1b[1mNA\n\x1b[mME\n", "NAME", kNone, kNone},
  };
  for (const ShownFindCase& c : cases) {
    SCOPED_TRACE(c.what);
    SearchRig r;
    r.Open("f", c.file);
    r.b.terminal_text = true;
    r.SetText(c.text);
    FindNext(r.b, 0);
    if (c.first == kNone) {
      EXPECT_FALSE(r.b.match_recorded);
      continue;
    }
    ASSERT_TRUE(r.b.match_recorded);
    EXPECT_EQ(r.Offset(r.b.match_start), std::uint64_t(c.first));
    EXPECT_EQ(r.Offset(r.b.match_end), std::uint64_t(c.last));
  }
}

TEST(TerminalTextSearch, NextGoesOnAfterTheFirstShownCharacter) {
  // Overlapping occurrences in overstruck text: each N one shown character on.
  SearchRig r;
  r.Open("f", "A\bAA\bAA\bA\nA\x1b[mA\n");
  r.b.terminal_text = true;
  r.SetText("AA");
  std::vector<std::uint64_t> found;
  WindowPosition top = FindNext(r.b, 0);
  while (r.b.match_recorded) {
    found.push_back(r.Offset(r.b.match_start));
    top = FindNext(r.b, top);
  }
  EXPECT_EQ(found, (std::vector<std::uint64_t>{0, 3, 10}));
}

// `plain` with random styles put in: sequences between characters, and letters overstruck.
std::string Styled(const std::string& plain, std::mt19937& rng) {
  static const char* const kSequences[] = {"\x1b[1m", "\x1b[31;44m", "\x1b[m", "\x1b[38;5;208m",
                                           "\x1b]8;;http://x/\x1b\\", "\x1b[K", "\x1b(B"};
  std::string s;
  for (char c : plain) {
    if (c != '\n' && rng() % 4 == 0) s += kSequences[rng() % std::size(kSequences)];
    if (c != '\n' && rng() % 5 == 0) {
      s += rng() % 2 ? std::string{c, '\b', c} : std::string{'_', '\b', c};
    } else {
      s += c;
    }
  }
  return s;
}

// Line number and shown column of each occurrence N finds, from the start to the end.
std::vector<std::pair<std::size_t, std::uint64_t>> Occurrences(const std::string& file,
                                                               const char* text, bool terminal) {
  SearchRig r;
  r.Open("f", file);
  r.b.body_rows = 23;
  r.b.text_attribute = kDefaultTextAttribute;
  r.b.terminal_text = terminal;
  r.SetText(text);
  std::vector<std::pair<std::size_t, std::uint64_t>> found;
  std::size_t line = 0;
  std::uint64_t counted = 0;  // the line feeds before this offset are counted in `line`
  WindowPosition top = FindNext(r.b, 0);
  while (r.b.match_recorded) {
    for (const std::uint64_t line_start = r.Offset(top); counted < line_start; ++counted)
      line += file[counted] == '\n';
    r.b.top_of_page = top;
    PaintPage(r.b);  // the column of the match as drawn
    found.emplace_back(line, r.b.match_seen.column);
    top = FindNext(r.b, r.b.page_end);
  }
  return found;
}

TEST(TerminalTextSearch, FindsInStyledTextWhatItFindsInThePlainText) {
  std::mt19937 rng(24);
  for (int round = 0; round < 3; ++round) {
    std::string plain;
    const bool large = round == 2;  // slides the window many times
    for (int i = 0; i < (large ? 150 : 40); ++i) {
      const std::size_t length = rng() % (large ? 3000 : 90);
      for (std::size_t k = 0; k < length; ++k) plain += "abn  ae"[rng() % 7];
      plain += '\n';
    }
    const std::string styled = Styled(plain, rng);
    for (const char* text : {"BAN", "NAB", large ? "B NA" : "A", large ? "EBA" : "AB"}) {
      SCOPED_TRACE(std::string(text) + " round " + std::to_string(round));
      const auto want = Occurrences(plain, text, false);
      ASSERT_FALSE(want.empty());
      EXPECT_EQ(Occurrences(styled, text, true), want);
    }
  }
}

}  // namespace
}  // namespace fbrowse::browser
