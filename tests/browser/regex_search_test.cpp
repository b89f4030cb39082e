// The pattern search through the FileWindow, held to a search of each line on its own: on
// generated files with lines of every length (empty, short, across the window's halves, longer
// than the window) every forward and backward search from many lines must find the same line
// and the same match. Also: smart case, RE2's messages, the code page and UTF-8 encodings.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "browser/file_window.h"
#include "browser/regex_pattern.h"
#include "browser/regex_scan.h"
#include "support/test_program.h"

namespace fbrowse::browser {
namespace {

struct Rig : fbrowse::testing::TestProgram {
  void Open(std::string content) {
    vm.dos.AddFile("f", std::move(content));
    b.screen_columns = 80;
    b.file_handle = *vm.dos.Open("f");
    b.top_of_page = LoadFromStart(b);
  }
};

CompiledPattern Compile(const std::string& pattern,
                        PatternEncoding encoding = PatternEncoding::bytes,
                        CaseRule rule = CaseRule::smart) {
  CompiledPattern c;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(pattern.data());
  EXPECT_TRUE(c.Compile({bytes, pattern.size()}, encoding, rule)) << pattern << ": " << c.error();
  return c;
}

// Each line searched on its own: its start and the offset of its leftmost match, if any.
struct Line {
  std::uint64_t start;
  std::string text;
};
std::vector<Line> Lines(const std::string& content) {
  std::vector<Line> lines;
  std::size_t at = 0;
  while (at < content.size()) {
    std::size_t lf = content.find('\n', at);
    if (lf == std::string::npos) lf = content.size();
    lines.push_back({at, content.substr(at, lf - at)});
    at = lf + 1;
  }
  return lines;
}
std::optional<FoundLine> MatchOf(const CompiledPattern& c, const Line& line) {
  MatchSpan m;
  if (!FirstMatch(c.re(), line.text, 0, line.text.size(), m)) return std::nullopt;
  return FoundLine{line.start, line.start + m.start, line.start + m.end};
}

std::string Describe(const std::optional<FoundLine>& f) {
  if (!f) return "none";
  return "line " + std::to_string(f->line_start) + " match " + std::to_string(f->match_start) +
         ".." + std::to_string(f->match_end);
}

// Lines of random lengths over a small alphabet, so that every pattern below matches often and
// seldom; some lines far longer than the window.
std::string MakeFile(std::uint32_t seed) {
  std::mt19937 random(seed);
  std::string s;
  const char alphabet[] = "aaaabbbbcxy -:";
  while (s.size() < 400'000) {
    std::size_t length;
    switch (random() % 8) {
      case 0:
        length = 0;
        break;
      case 1:
        length = 16'000 + random() % 1'000;
        break;  // around half the window
      case 2:
        length = 40'000 + random() % 60'000;
        break;  // longer than the window
      default:
        length = random() % 120;
        break;
    }
    for (std::size_t i = 0; i < length; ++i) s += alphabet[random() % (sizeof alphabet - 1)];
    s += '\n';
  }
  if (seed % 2) s.pop_back();  // and without a final line feed
  return s;
}

TEST(RegexSearch, EveryForwardAndBackwardSearchFindsWhatEachLineOnItsOwnHolds) {
  const char* const patterns[] = {"xy", "^c", "y$", "^$", "cx|yc", "[xy]{2}b", "b c\\b", "^a*$",
                                  "x[^a]*?y", "(?:c|x)y{2}", "\\bcab", "y\\s+x",
                                  // with a text that every match needs, found by memchr first
                                  "[xy]-[ab]{2}", "b: ?c", "^-", "-$|:x:"};
  for (std::uint32_t seed : {1u, 2u}) {
    const std::string content = MakeFile(seed);
    const std::vector<Line> lines = Lines(content);
    for (const char* pattern : patterns) {
      auto rig = std::make_unique<Rig>();
      rig->Open(content);
      const CompiledPattern c = Compile(pattern);
      std::vector<std::optional<FoundLine>> own;
      for (const Line& line : lines) own.push_back(MatchOf(c, line));
      // From lines spread over the file, forward and backward, and on from each find.
      for (std::size_t k = 0; k < lines.size(); k += 1 + lines.size() / 40) {
        std::optional<FoundLine> want;
        for (std::size_t i = k; i < lines.size() && !want; ++i) want = own[i];
        auto got = SearchLinesForward(rig->b, c, lines[k].start);
        ASSERT_EQ(Describe(got), Describe(want))
            << "forward /" << pattern << "/ from line " << k << ", seed " << seed;
        want.reset();
        for (std::size_t i = k; i-- > 0 && !want;) want = own[i];
        got = SearchLinesBackward(rig->b, c, lines[k].start);
        ASSERT_EQ(Describe(got), Describe(want))
            << "backward /" << pattern << "/ from line " << k << ", seed " << seed;
      }
    }
  }
}

TEST(RegexSearch, FindsAtTheEdgesOfTheData) {
  struct Case {
    std::string content;
    const char* pattern;
    const char* found;  // the line's start, the match: "line..start..end", or "none"
  } const cases[] = {
      {"one\ntwo", "o$", "line 4 match 6..7"},  // at the very end, no final line feed
      {"one\ntwo\n", "^$", "none"},             // the end of the data is no line
      {"\nx", "^$", "line 0 match 0..0"},       // an empty first line
      {std::string("a\0b\nc", 5), "a\\x00b",
       "line 0 match 0..3"},      // a NUL byte is a byte like any other
      {"ab\ncd", "b.c", "none"},  // never across a line break
      {"ab\ncd", "b\\nc", "none"},
      {"ab\ncd", "b[^x]c", "none"},
      {"ab\ncd", "b\\sc", "none"},
  };
  for (const Case& c : cases) {
    auto rig = std::make_unique<Rig>();
    rig->Open(c.content);
    const CompiledPattern p = Compile(c.pattern);
    EXPECT_EQ(Describe(SearchLinesForward(rig->b, p, 0)), c.found) << c.pattern;
  }
}

TEST(RegexSearch, LongLinesAreSearchedInPiecesWithTheWindowsMemory) {
  // A 1 MiB line with the needle put at places around every piece border in turn: found each
  // time, forward and backward, at the place it is.
  std::string line(1 << 20, 'a');
  for (std::size_t at :
       {0ul, 12'000ul, 16'383ul, 16'384ul, 28'670ul, 32'767ul, 500'000ul, (1ul << 20) - 6}) {
    std::string content = "first\n" + line + "\nlast\n";
    content.replace(6 + at, 6, "needle");
    auto rig = std::make_unique<Rig>();
    rig->Open(content);
    const CompiledPattern p = Compile("ne+dle");
    const std::string want =
        "line 6 match " + std::to_string(6 + at) + ".." + std::to_string(12 + at);
    EXPECT_EQ(Describe(SearchLinesForward(rig->b, p, 0)), want) << at;
    EXPECT_EQ(Describe(SearchLinesBackward(rig->b, p, content.size() - 5)), want) << at;
  }
}

TEST(RegexSearch, PathologicalPatternsOnALongLineEndInLinearTime) {
  // (a*)*b and (x+x+)+y over 8 MiB of a: nothing is found, and RE2 takes one pass. A
  // backtracking engine would not come back.
  auto rig = std::make_unique<Rig>();
  rig->Open(std::string(8 << 20, 'a') + "\n");
  for (const char* pattern : {"(a*)*b", "(x+x+)+y", "(a|aa)+$x"}) {
    const CompiledPattern p = Compile(pattern);
    EXPECT_FALSE(SearchLinesForward(rig->b, p, 0)) << pattern;
    EXPECT_FALSE(SearchLinesBackward(rig->b, p, (8 << 20) + 1)) << pattern;
  }
}

TEST(RegexPattern, SmartCaseCountsOnlyCapitalsThatAreLetters) {
  struct Case {
    const char* pattern;
    bool capital;
  } const cases[] = {
      {"error", false}, {"Error", true},        {"\\S+\\W\\D", false}, {"\\pL\\p{Greek}", false},
      {"\\PN", false},  {"(?P<Name>x)", false}, {"[A-Z]", true},       {"\x80", true},  // Ç
      {"\x87", false},                                                                  // ç
  };
  for (const Case& c : cases) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.pattern);
    EXPECT_EQ(HoldsCapital({bytes, std::strlen(c.pattern)}), c.capital) << c.pattern;
  }
  auto rig = std::make_unique<Rig>();
  rig->Open("an ERROR here\nan Error there\n");
  EXPECT_EQ(Describe(SearchLinesForward(rig->b, Compile("error"), 0)), "line 0 match 3..8");
  EXPECT_EQ(Describe(SearchLinesForward(rig->b, Compile("Error"), 0)), "line 14 match 17..22");
  EXPECT_FALSE(
      SearchLinesForward(rig->b, Compile("error", PatternEncoding::bytes, CaseRule::always), 0));
}

TEST(RegexPattern, TheTextEveryMatchNeedsHoldsAByteThatIsNoLetter) {
  struct Case {
    const char* pattern;
    const char* required;
  } const cases[] = {
      {"[0-9]{4}-[0-9]{2}", "-"},
      {"Error: [a-z]+", "error: "},
      {"needle", ""},
      {"foo|b-r", ""},
      {"a.*:", ":"},
      {"(x-)?y", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Compile(c.pattern).required(), c.required) << c.pattern;
}

TEST(RegexPattern, ABadPatternGivesRE2sOwnMessageAboutWhatWasTyped) {
  struct Case {
    std::string pattern;
    PatternEncoding encoding;
    const char* message;
  } const cases[] = {
      {"(abc", PatternEncoding::bytes, "missing ): (abc"},
      {"a**", PatternEncoding::bytes, "bad repetition operator: **"},
      {"x{2000}", PatternEncoding::bytes, "invalid repetition size: {2000}"},
      {"[z-a]", PatternEncoding::utf8, "invalid character class range: z-a"},
      {"\\8", PatternEncoding::bytes, "invalid escape sequence: \\8"},
  };
  for (const Case& c : cases) {
    CompiledPattern p;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.pattern.data());
    EXPECT_FALSE(p.Compile({bytes, c.pattern.size()}, c.encoding, CaseRule::smart)) << c.pattern;
    EXPECT_EQ(p.error(), c.message);
    EXPECT_FALSE(p.ok());
  }
}

TEST(RegexPattern, TypedCodePageCharactersMatchAsBytesOrAsUtf8) {
  // é is typed as 82h: in the code page 437 view it is that byte, in the UTF-8 view U+00E9.
  // Bytes that are no UTF-8 in the pattern of the UTF-8 view cannot arise from typing; a file's
  // invalid bytes are matched by no character.
  const std::string e_acute = "\x82";
  EXPECT_EQ(CodePageToUtf8({reinterpret_cast<const std::uint8_t*>(e_acute.data()), 1}), "\xC3\xA9");
  // Bytes that are no UTF-8 (FFh, FEh, a lone 80h) become the UTF-8 of their glyphs, so the UTF-8
  // view's pattern always compiles as UTF-8.
  const std::string not_utf8 = "\xFF\xFE\x80";
  EXPECT_EQ(CodePageToUtf8({reinterpret_cast<const std::uint8_t*>(not_utf8.data()), 3}),
            " \xE2\x96\xA0\xC3\x87");  // FFh shows as a blank
  Compile(not_utf8, PatternEncoding::utf8);
  auto rig = std::make_unique<Rig>();
  rig->Open("caf\x82\nstill caf\xC3\xA9\nbad caf\xE9\n");
  EXPECT_EQ(Describe(SearchLinesForward(rig->b, Compile("caf\x82"), 0)), "line 0 match 0..4");
  EXPECT_EQ(Describe(SearchLinesForward(rig->b, Compile("caf\x82", PatternEncoding::utf8), 0)),
            "line 5 match 11..16");
  EXPECT_EQ(Describe(SearchLinesForward(rig->b, Compile("bad caf.$", PatternEncoding::utf8), 0)),
            "none");
}

}  // namespace
}  // namespace fbrowse::browser

namespace fbrowse::browser {
namespace {

// Terminal text: the pattern matches the text as shown, and the match covers the bytes of the
// characters it shows.
TEST(RegexSearchShownText, MatchesTheTextAsShown) {
  struct Case {
    const char* what;
    std::string file;
    const char* pattern;
    const char* found;
  } const cases[] = {
      {"an overstruck heading", "x\nN\bNA\bAM\bME\bE\n", "^NAME$", "line 2 match 2..14"},
      {"a word split by colours", "x \x1b[1mNA\x1b[31mME\x1b[m\n", "\\bNAME", "line 0 match 6..15"},
      {"a colour before the line's start", "\x1b[31mred line\n", "^red", "line 0 match 5..8"},
      {"not inside a sequence", "\x1b[38;5;1mx\n", "5;1", "none"},
      {"never across a line break", "\x1b[1mNA\n\x1b[mME\n", "NA.*ME", "none"},
  };
  for (const Case& c : cases) {
    auto rig = std::make_unique<Rig>();
    rig->Open(c.file);
    rig->b.terminal_text = true;
    EXPECT_EQ(Describe(SearchLinesForward(rig->b, Compile(c.pattern), 0)), c.found) << c.what;
  }
}

TEST(RegexSearchShownText, StyledTextIsSearchedAsItsPlainText) {
  // Random lines, some longer than the shown-text buffer, with colours and overstrikes put
  // between their characters: every search finds the line the plain text finds.
  std::mt19937 random(5);
  std::string styled, plain;
  const char alphabet[] = "aabbxy -";
  while (plain.size() < 120'000) {
    const std::size_t length = random() % 10 == 0 ? 3'000 + random() % 3'000 : random() % 60;
    for (std::size_t i = 0; i < length; ++i) {
      const char c = alphabet[random() % (sizeof alphabet - 1)];
      switch (random() % 12) {
        case 0:
          styled += "\x1b[1m";
          break;
        case 1:
          styled += "\x1b[31;42m";
          break;
        case 2:
          styled += "\x1b[m";
          break;
        case 3:
          styled += std::string(1, c) + "\b";
          break;  // overstruck: bold
        default:
          break;
      }
      styled += c;
      plain += c;
    }
    styled += '\n';
    plain += '\n';
  }
  const std::vector<Line> plain_lines = Lines(plain);
  const std::vector<Line> styled_lines = Lines(styled);
  ASSERT_EQ(plain_lines.size(), styled_lines.size());
  for (const char* pattern : {"xy", "^b", "a$", "[xy]-[ab]{2}", "y b|^x"}) {
    auto rig = std::make_unique<Rig>();
    rig->Open(styled);
    rig->b.terminal_text = true;
    const CompiledPattern c = Compile(pattern);
    std::vector<bool> matches;
    for (const Line& line : plain_lines) matches.push_back(MatchOf(c, line).has_value());
    for (std::size_t k = 0; k < plain_lines.size(); k += 1 + plain_lines.size() / 30) {
      std::size_t want = plain_lines.size();
      for (std::size_t i = k; i < plain_lines.size(); ++i)
        if (matches[i]) {
          want = i;
          break;
        }
      auto got = SearchLinesForward(rig->b, c, styled_lines[k].start);
      ASSERT_EQ(got ? got->line_start : ~0ull,
                want < plain_lines.size() ? styled_lines[want].start : ~0ull)
          << "forward /" << pattern << "/ from line " << k;
      want = plain_lines.size();
      for (std::size_t i = k; i-- > 0;)
        if (matches[i]) {
          want = i;
          break;
        }
      got = SearchLinesBackward(rig->b, c, styled_lines[k].start);
      ASSERT_EQ(got ? got->line_start : ~0ull,
                want < plain_lines.size() ? styled_lines[want].start : ~0ull)
          << "backward /" << pattern << "/ from line " << k;
    }
  }
}

}  // namespace
}  // namespace fbrowse::browser

namespace fbrowse::browser {
namespace {

// A file cut short while a search reads it: the search ends at the new end with a sound answer
// (nothing, or a match that is still there), and the next search reads what is there.
TEST(RegexSearch, AFileCutWhileASearchRunsEndsItAtTheNewEnd) {
  constexpr std::uint64_t kSize = 8 << 20, kCutAt = 1 << 20, kCutTo = 3 << 20;
  auto p = std::make_unique<fbrowse::testing::TestProgram>();
  platform::MemoryFile& file =
      p->vm.dos.AddGeneratedFile("cut", kSize, [](std::uint64_t at, std::span<std::uint8_t> out) {
        for (std::size_t i = 0; i < out.size(); ++i)
          out[i] = (at + i) % 64 == 63 ? '\n' : (at + i) / 64 == (6 << 20) / 64 ? 'n' : 'x';
      });
  // The needle line (all n) lies at 6 MiB; the file is cut to 3 MiB once a read passes 1 MiB.
  auto generate = file.generate;
  file.generate = [&file, generate](std::uint64_t at, std::span<std::uint8_t> out) {
    generate(at, out);
    if (at >= kCutAt) file.generated_size = kCutTo;
  };
  p->b.file_handle = *p->vm.dos.Open("cut");
  p->b.top_of_page = LoadFromStart(p->b);
  const CompiledPattern needle = Compile("^n+$");
  EXPECT_FALSE(SearchLinesForward(p->b, needle, 0));
  EXPECT_FALSE(SearchLinesBackward(p->b, needle, kSize));
  // What is still there is found, backward from beyond the new end too.
  const CompiledPattern x = Compile("^x+$");
  const auto found = SearchLinesBackward(p->b, x, kSize);
  ASSERT_TRUE(found);
  EXPECT_LT(found->match_end, kCutTo);
  EXPECT_EQ(found->line_start % 64, 0u);
}

}  // namespace
}  // namespace fbrowse::browser
