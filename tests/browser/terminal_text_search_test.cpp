// F and N in the terminal-text view: the text is matched as shown (overstruck, split by
// sequences), the match covers the bytes of the shown characters, and on random styled text
// every search finds what it finds in the same text without the styles, across window slides.
// The search that reads the shown text only near its leads finds what reading all of it finds,
// on random text made of the cases where the two could part.
#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "browser/file_window.h"
#include "browser/page_renderer.h"
#include "browser/search.h"
#include "browser/search_scan.h"
#include "browser/shown_text_scan.h"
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

// Random terminal text and, as far as it is simple to say, the text it shows (a 01h byte stands
// for what a pattern taken from it should not cross).
struct Adversarial {
  std::string bytes;
  std::string shown;
};

Adversarial MakeAdversarial(std::mt19937& rng, std::size_t size, bool utf8) {
  struct Piece {
    const char* bytes;
    const char* shown;
  };
  static const Piece kPieces[] = {
      {"\x1b[1m", ""},
      {"\x1b[31;44m", ""},
      {"\x1b[m", ""},
      {"\x1b[38;5;13m", ""},  // its parameters hold the text's bytes
      {"\x1b[38:2::1:3:1m", ""},
      {"\x1b[1m\x1b[m\x1b[31m", ""},  // chained
      {"\x1b[K", ""},
      {"\x1b(B", ""},
      {"\x1b=", ""},
      {"\x1b]8;;http://nab/\x1b\\", ""},
      {"\x1b]0;ban m\x07", ""},
      {"\x1bPq1;m\x1b\\", ""},
      {"\x1b]8;ab\x1b[1mnb", "\x01"},  // an escape inside a string that is not its end
      {"\x1b[1\x1b[m", "\x01"},        // an escape inside a CSI sequence
      {"\x1b[12", "\x01"},              // no final byte
      {"\x1b", "\x01"},
      {"\b", "\x01"},
      {"\b\b", "\x01"},
      {"\r", "\r"},
      {"\t", "\t"},
      {"_\bm", "m"},
      {"a\b_", "a"},
      {"n\bn", "n"},
      {"b\ba", "a"},
      {"_\bb\bb", "b"},
  };
  static const Piece kUtf8Pieces[] = {
      {"\xc3\xa9", "\xc3\xa9"},
      {"\xe4\xb8\x80", "\xe4\xb8\x80"},
      {"\xc3\xa9\b\xc3\xa9", "\xc3\xa9"},
      {"\xe4\xb8\x80\b\b\xe4\xb8\x80", "\xe4\xb8\x80"},
      {"_\b\xc3\xa9", "\xc3\xa9"},
      {"\xc3", "\x01"},
      {"\xa9\x1b[m", "\x01"},
  };
  Adversarial a;
  auto add = [&](const std::string& bytes, const std::string& shown) {
    a.bytes += bytes;
    a.shown += shown;
  };
  std::size_t next_slide = 16384;
  std::size_t no_line_feed_until = 0;
  while (a.bytes.size() < size) {
    if (a.bytes.size() + 8 >= next_slide) {
      // Sequences cut by the window's slides, one of them over the bound.
      add(rng() % 2 ? "\x1b[38;5;208;1;31;44m" : "\x1b]8;;" + std::string(300, 'a') + "\x1b\\",
          "\x01");
      next_slide += 16384;
      continue;
    }
    const unsigned r = rng() % 100;
    if (r < 40) {
      const char c = "abmn 1;["[rng() % 8];
      add(std::string(1, c), std::string(1, c));
    } else if (r < 75) {
      const Piece& piece = kPieces[rng() % std::size(kPieces)];
      add(piece.bytes, piece.shown);
    } else if (r < 85 && utf8) {
      const Piece& piece = kUtf8Pieces[rng() % std::size(kUtf8Pieces)];
      add(piece.bytes, piece.shown);
    } else if (r < 87) {
      add("\x1b[" + std::string(300, '1') + "m", "\x01");  // over the bound: shown as text
    } else if (r < 88 && size > 20000) {
      no_line_feed_until = a.bytes.size() + 20000;  // a line longer than the window's half
    } else if (a.bytes.size() >= no_line_feed_until && r < 95) {
      add("\n", "\n");
    }
  }
  return a;
}

// A search text taken from `from`: two to six bytes with neither a line feed nor a 01h, the small
// letters made capitals.
std::string TextFrom(const std::string& from, std::mt19937& rng) {
  for (;;) {
    const std::size_t at = rng() % from.size();
    const std::size_t length = std::min<std::size_t>(2 + rng() % 5, from.size() - at);
    std::string text = from.substr(at, length);
    if (text.find_first_of("\n\x01\x1b\b") != std::string::npos) continue;
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
  }
}

using SearchOutcome = std::tuple<bool, std::uint64_t, std::uint64_t, std::uint64_t, std::uint64_t>;
using ShownScanFunction = ShownScan (*)(Browser&, WindowPosition, WindowPosition,
                                        const SearchPattern&);

// F from the start, then N while it finds: for each, whether it found, where it stands, the
// match's first and last byte and the line start, as file offsets.
std::vector<SearchOutcome> Searches(const std::string& file, const std::string& text, bool utf8,
                                    ShownScanFunction scan) {
  SearchRig r;
  r.Open("f", file);
  r.b.terminal_text = true;
  if (utf8) r.b.view = TextView::utf8;
  const SearchPattern pattern = MakeSearchPattern(
      std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  std::vector<SearchOutcome> outcomes;
  r.b.search_line_start = r.b.top_of_page;
  bool recorded = false;
  for (int n = 0; n < 40; ++n) {
    const WindowPosition pos = recorded ? r.b.match_start + 1 : r.b.top_of_page;
    const ShownScan s = scan(r.b, recorded ? pos - 1 : pos, pos, pattern);
    outcomes.emplace_back(s.found, r.Offset(s.position), s.found ? r.Offset(r.b.match_start) : 0,
                          s.found ? r.Offset(r.b.match_end) : 0, r.Offset(r.b.search_line_start));
    if (!s.found) break;
    recorded = true;
  }
  return outcomes;
}

TEST(TerminalTextSearch, ReadingNearTheLeadsFindsWhatReadingAllFinds) {
  std::mt19937 rng(2402);
  std::size_t matches = 0;
  for (int round = 0; round < 6; ++round) {
    const bool utf8 = round % 2 == 1;
    const Adversarial a = MakeAdversarial(rng, round < 4 ? 3000 : 70000, utf8);
    for (int k = 0; k < 16; ++k) {
      // From the bytes: occurrences inside sequences; from the shown text: matches split by them.
      const std::string text = TextFrom(k % 2 ? a.shown : a.bytes, rng);
      SCOPED_TRACE(::testing::PrintToString(text) + " round " + std::to_string(round));
      const auto want = Searches(a.bytes, text, utf8, ScanAllShownText);
      ASSERT_EQ(Searches(a.bytes, text, utf8, ScanShownText), want);
      matches += want.size() - 1;
    }
  }
  EXPECT_GT(matches, 500u);  // the cases meet
}

std::string Repeated(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

TEST(TerminalTextSearch, ReadingNearTheLeadsAtTheEdges) {
  struct Case {
    const char* what;
    std::string file;
    const char* text;
    bool utf8;
    std::uint64_t first, last;  // of the first match
  };
  const Case cases[] = {
      {"an occurrence across the window's end", std::string(32765, 'x') + "NEEDLE\n", "NEEDLE",
       false, 32765, 32770},
      {"a match split by a sequence cut by the window's end",
       std::string(32764, 'n') + "AB\x1b[38;5;208mCD\n", "BCD", false, 32765, 32778},
      {"a match across the buffer's end, full of runs", Repeated("a\x1b[m", 2048) + "b\n", "AB",
       false, 2047 * 4, 2048 * 4},
      {"a character cut by the buffer's end, then overstruck",
       std::string(16383, 'a') + "\xc3\xa9\bZ\n", "AZ", true, 16382, 16386},
      {"a sequence over the bound is text", "\x1b[" + std::string(300, '1') + "mAB\n", "1MAB",
       false, 301, 304},
      {"text after a string's end", "\x1b]8;;http://x/\x1b\\AB\x1b]8;;\x1b\\\n", "AB", false, 16,
       17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto want = Searches(c.file, c.text, c.utf8, ScanAllShownText);
    ASSERT_EQ(Searches(c.file, c.text, c.utf8, ScanShownText), want);
    ASSERT_TRUE(std::get<0>(want.front()));
    EXPECT_EQ(std::get<2>(want.front()), c.first);
    EXPECT_EQ(std::get<3>(want.front()), c.last);
  }
}

}  // namespace
}  // namespace fbrowse::browser
