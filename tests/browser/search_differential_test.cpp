// The search against the same search done byte by byte, exactly as the command reads: on many
// generated files and texts, every FindNext must give the same page top, match, line start and
// window (position, data end, bytes) as the byte-by-byte reader. The files are made to hit the
// scan's seams: dense overlapping candidates, occurrences across the 16 KB halves and across
// slides, lines longer than 16 KB, bytes 80h to FFh, blanks in the text.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "browser/search.h"
#include "browser/search_scan.h"
#include "search_rig.h"

namespace fbrowse::browser {
namespace {

using testing::SearchRig;

WindowPosition LiteralLineUp(Browser& b, WindowPosition p) {
  if (!PrevByte(b, p)) return p;
  for (;;) {
    auto c = PrevByte(b, p);
    if (!c) return p;
    if (*c == 0x0A) break;
  }
  NextByte(b, p);
  return p;
}

// The search as the command is described: first-character scan, candidate compared one byte at
// a time, restart one byte after the candidate's first byte.
WindowPosition LiteralFindNext(Browser& b, WindowPosition p) {
  const auto& text = b.data.search_text.text;
  auto at = [&text](std::size_t i) -> std::uint8_t { return i < text.size() ? text[i] : 0; };
  WindowPosition pos;
  if (b.match_recorded) {
    pos = b.match_start + 1;
  } else {
    pos = p;
    for (int i = 0; i < b.body_rows; ++i) pos = LiteralLineUp(b, pos);
    b.search_line_start = pos;
  }
  for (;;) {
    auto c = NextByte(b, pos);
    if (!c) break;
    if (*c == 0x0A) b.search_line_start = pos;
    if (FoldByte(*c) != at(0)) continue;
    b.match_recorded = true;
    b.match_start = b.match_end = pos - 1;
    for (std::size_t k = 1;; ++k) {
      if (at(k) == 0) return b.search_line_start;
      auto d = NextByte(b, pos);
      if (!d) {
        b.match_recorded = false;
        return pos;
      }
      if (*d == 0x0A || FoldByte(*d) != at(k)) {
        b.match_recorded = false;
        pos = b.match_start + 1;
        break;
      }
      b.match_end = pos - 1;
    }
  }
  b.match_recorded = false;
  return pos;
}

struct Generated {
  std::string file;
  std::string text;
};

std::string Pick(std::mt19937& rng, std::string_view alphabet, std::size_t n) {
  std::string s(n, ' ');
  for (auto& c : s) c = alphabet[rng() % alphabet.size()];
  return s;
}

// Copies of the text (in either case letter by letter) planted so that they straddle every
// 16 KB boundary of the file at every offset, some of them broken by a line feed.
void PlantAcrossHalves(std::mt19937& rng, std::string& file, const std::string& text) {
  for (std::size_t edge = 16384; edge + 64 < file.size(); edge += 16384) {
    std::size_t at = edge - text.size() + rng() % (text.size() + 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
      char c = text[i];
      if (c >= 'A' && c <= 'Z' && (rng() & 1)) c = char(c | 0x20);
      file[at + i] = c;
    }
    if (rng() % 4 == 0) file[at + rng() % text.size()] = '\n';
  }
}

Generated Generate(std::mt19937& rng, int kind) {
  Generated g;
  switch (kind) {
    case 0:  // dense, overlapping candidates, short lines
      g.file = Pick(rng, "aAbB \n", rng() % 70000);
      g.text = Pick(rng, "AB ", 1 + rng() % 6);
      break;
    case 1: {  // lines longer than 16 KB (some longer than the window), few matches
      g.text = Pick(rng, "XYZ Q", 2 + rng() % 8);
      std::size_t n = 20000 + rng() % 120000;
      g.file = Pick(rng, "abcdefghijklmnopqrstuvw ", n);
      for (int i = 0; i < 4; ++i) g.file[rng() % n] = '\n';
      for (int i = 0; i < 6; ++i) {
        std::size_t at = rng() % (n - g.text.size());
        g.file.replace(at, g.text.size(), g.text);
      }
      break;
    }
    case 2: {  // every byte value; texts with the neighbours of the letters
      std::string all(256, 0);
      for (int i = 0; i < 256; ++i) all[i] = char(i);
      g.file = Pick(rng, all + "aA@[`{\xC1\xE1\n", 30000 + rng() % 40000);
      g.text = Pick(rng, "A@[`{^~ ", 1 + rng() % 2);
      break;
    }
    case 3: {  // ordinary lines, the text planted across every 16 KB boundary
      g.text = Pick(rng, "ABCDE  ", 1 + rng() % 12);
      std::string lines;
      std::size_t n = 33000 + rng() % 90000;
      while (lines.size() < n) lines += Pick(rng, "abcde fgh", rng() % 120) + "\n";
      g.file = lines;
      PlantAcrossHalves(rng, g.file, g.text);
      break;
    }
    case 4: {  // 32-character texts with blanks, planted and nearly planted
      g.text = Pick(rng, "AB C", 32);
      std::size_t n = 40000 + rng() % 60000;
      g.file = Pick(rng, "ab c\n", n);
      PlantAcrossHalves(rng, g.file, g.text);
      for (int i = 0; i < 10; ++i) {
        std::string near = g.text;
        near[rng() % 32] = 'Z';
        g.file.replace(rng() % (n - 32), 32, near);
      }
      break;
    }
    default: {  // the file ends in all but the last character of the text, and the byte left
                // from before the last slide just past the data's end is that last character
      g.text = Pick(rng, "AB", 2 + rng() % 4);
      std::size_t n = 16384 * (2 + rng() % 4) + rng() % 64 - 32;
      g.file = Pick(rng, "cd\n", n);
      g.file.replace(n - g.text.size() + 1, g.text.size() - 1, g.text, 0, g.text.size() - 1);
      g.file[n - 16384] = g.text.back();
      break;
    }
  }
  return g;
}

void ExpectSameState(SearchRig& fast, SearchRig& slow) {
  const Browser& f = fast.b;
  const Browser& s = slow.b;
  EXPECT_EQ(f.window.window_position, s.window.window_position);
  EXPECT_EQ(f.window.data_end, s.window.data_end);
  EXPECT_TRUE(f.window.bytes == s.window.bytes);
  EXPECT_EQ(f.match_recorded, s.match_recorded);
  if (f.match_recorded && s.match_recorded) {
    EXPECT_EQ(f.match_start, s.match_start);
    EXPECT_EQ(f.match_end, s.match_end);
  }
  EXPECT_EQ(f.search_line_start, s.search_line_start);
  EXPECT_EQ(f.top_of_page, s.top_of_page);
}

TEST(SearchDifferential, SameResultsAsTheByteByByteReader) {
  constexpr int kCases = 360;
  for (int n = 0; n < kCases; ++n) {
    std::mt19937 rng(1000 + n);
    const int kind = n % 6;
    Generated g = Generate(rng, kind);
    SCOPED_TRACE(::testing::Message() << "case " << n << " kind " << kind << " size "
                                      << g.file.size() << " text \"" << g.text << "\"");
    SearchRig fast, slow;
    fast.Open("f", g.file);
    slow.Open("f", g.file);
    fast.SetText(g.text);
    slow.SetText(g.text);
    const std::uint8_t rows = std::array<std::uint8_t, 3>{2, 3, 23}[rng() % 3];
    fast.b.body_rows = slow.b.body_rows = rows;

    // Start from a line some way into the file, reached byte by byte on both.
    WindowPosition p = 0, ps = 0;
    const std::size_t skip = g.file.empty() ? 0 : rng() % g.file.size();
    for (std::size_t i = 0; i < skip; ++i) {
      NextByte(fast.b, p);
      NextByte(slow.b, ps);
    }
    p = LiteralLineUp(fast.b, p);
    ps = LiteralLineUp(slow.b, ps);

    bool after_end = false;
    for (int step = 0; step < 40; ++step) {
      SCOPED_TRACE(::testing::Message() << "step " << step);
      fast.b.top_of_page = fast.b.page_end = p;
      slow.b.top_of_page = slow.b.page_end = ps;
      WindowPosition rf = FindNext(fast.b, p);
      WindowPosition rs = LiteralFindNext(slow.b, ps);
      ASSERT_EQ(rf, rs);
      ExpectSameState(fast, slow);
      if (::testing::Test::HasFailure()) return;
      p = rf;
      ps = rs;
      if (!fast.b.match_recorded) {
        if (after_end) break;
        after_end = true;  // one more N from the end: the last lines again
      }
    }
  }
}

}  // namespace
}  // namespace fbrowse::browser
