// The navigation commands: the line-finding quirks, sideways shifts, the handler table, and a
// differential test of every move (End above all) against the byte-by-byte rules applied to the
// whole file held in memory, that is, a window of unlimited size.
#include "browser/navigation.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "browser/key_table.h"
#include "browser/page_renderer.h"
#include "browser_rig.h"
#include "platform/key_codes.h"

namespace fbrowse::browser {
namespace {

using testing::MakeRig;

// The rules, literally, over the whole file; positions are file offsets.
struct Literal {
  const std::string& s;
  int page_lines;

  std::size_t WalkBack(std::size_t p) const {
    for (;;) {
      if (p == 0) return 0;
      if (s[--p] == '\n') return p + 1;
    }
  }
  std::size_t LineUp(std::size_t p) const { return p == 0 ? p : WalkBack(p - 1); }
  std::size_t LineDown(std::size_t p) const {
    if (p >= s.size()) return p;
    ++p;
    for (;;) {
      if (p >= s.size()) return WalkBack(p);
      if (s[p++] == '\n') return p;
    }
  }
  std::size_t PageUp(std::size_t p) const {
    for (int i = 0; i < page_lines; ++i) p = LineUp(p);
    return p;
  }
  std::size_t PageDown(std::size_t p) const {
    for (int i = 0; i < page_lines; ++i) p = LineDown(p);
    return p;
  }
  std::size_t LinesUp(std::size_t p, int n) const {
    for (int i = 0; i < n; ++i) p = LineUp(p);
    return p;
  }
  std::size_t LinesDown(std::size_t p, int n) const {
    for (int i = 0; i < n; ++i) p = LineDown(p);
    return p;
  }
  // The page whose last shown line (of page_lines) is the file's last line.
  std::size_t LastScreenful() const { return LinesUp(s.size(), page_lines); }
  std::size_t GoToEnd(std::size_t p) const {
    for (;;) {
      std::size_t q = PageDown(p);
      if (q == p) return p;
      p = q;
    }
  }
};

using Command = WindowPosition (*)(Browser&, WindowPosition);

struct QuirkCase {
  const char* what;
  std::string file;
  std::uint64_t from;
  Command command;
  std::uint64_t expected;
};

TEST(Navigation, LineFindingFollowsTheByteRules) {
  const std::vector<QuirkCase> cases = {
      {"Up on the first line", "a\nb\n", 0, &LineUp, 0},
      {"PgUp on the first line", "a\nb\n", 0, &PageUp, 0},
      {"Up on the second line", "a\nb\n", 2, &LineUp, 0},
      {"Down on an unterminated last line", "a\nb", 2, &LineDown, 2},
      {"Down on a terminated last line", "a\nb\n", 2, &LineDown, 4},
      {"Down at the end of the data", "a\nb\n", 4, &LineDown, 4},
      {"Up from the end of the data", "a\nb\n", 4, &LineUp, 2},
      {"Down on an empty LF line skips two", "a\n\nb\nc\n", 2, &LineDown, 5},
      {"Down on an empty CRLF line moves one", "a\r\n\r\nb\r\n", 3, &LineDown, 5},
      {"End with a final line feed", "a\nb\n", 0, &GoToEnd, 4},
      {"End without a final line feed", "a\nb", 0, &GoToEnd, 2},
      {"End on an empty file", "", 0, &GoToEnd, 0},
      {"End on a file without line feeds", "abc", 0, &GoToEnd, 0},
      {"PgDn with few lines left", "a\nb\nc", 0, &PageDown, 4},
      {"Down on the only line", "abc", 0, &LineDown, 0},
  };
  for (const QuirkCase& c : cases) {
    auto r = MakeRig();
    r->Open(c.file);
    WindowPosition got = c.command(r->b, PositionOf(r->b, c.from));
    EXPECT_EQ(FileOffsetOf(r->b, got), c.expected) << c.what;
  }
}

TEST(Navigation, SidewaysShiftsAndTheKeysThatMoveNothing) {
  auto r = MakeRig();
  r->Open("a\nb\nc\n");
  Browser& b = r->b;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ShiftRight(b, 2), 2);
  EXPECT_EQ(b.horizontal_offset, 32);
  EXPECT_EQ(GoToEnd(b, 2), 6);
  EXPECT_EQ(b.horizontal_offset, 32);  // End keeps the offset
  // How the key table's extended keys move the page.
  const auto move = [&b](std::uint8_t scan, WindowPosition p) {
    const KeyRow* row = FindExtendedKey(KeyTable(), scan);
    EXPECT_TRUE(row != nullptr && row->move != nullptr) << int(scan);
    return row != nullptr && row->move != nullptr ? row->move(b, p) : -1;
  };
  for (std::uint8_t scan :
       {platform::kScanKeypadMinus, platform::kScanKeypadCentre, platform::kScanKeypadPlus})
    EXPECT_EQ(move(scan, 4), 4) << int(scan);
  EXPECT_EQ(b.horizontal_offset, 32);
  EXPECT_EQ(move(platform::kScanLeft, 4), 4);
  EXPECT_EQ(b.horizontal_offset, 0);
  b.horizontal_offset = 40;
  EXPECT_EQ(move(platform::kScanHome, 4), 0);
  EXPECT_EQ(b.horizontal_offset, 0);
  b.horizontal_offset = 65532;  // the offset wraps at 65,536
  ShiftRight(b, 0);
  EXPECT_EQ(b.horizontal_offset, 4);
  // The rest of the table: Up, PgUp, End, Down, PgDn.
  EXPECT_EQ(move(platform::kScanUp, 4), 2);
  EXPECT_EQ(move(platform::kScanPageUp, 4), 0);
  EXPECT_EQ(move(platform::kScanEnd, 0), 6);
  EXPECT_EQ(move(platform::kScanDown, 0), 2);
  EXPECT_EQ(move(platform::kScanPageDown, 0), 6);
}

// A PageDown that moves exactly 16 KB across one slide gives back the same window position
// number; End must still go on to the end of the file.
TEST(Navigation, EndDoesNotStopAtAPageDownOfExactlyOneSlide) {
  std::string file(20000 - 1, 'a');
  file += '\n';  // a line start at 20,000
  for (int i = 0; i < 22; ++i) {
    std::string line(16384 / 22 + (i < 16384 % 22 ? 1 : 0) - 1, 'b');
    file += line + '\n';
  }
  ASSERT_EQ(file.size(), 20000u + 16384u);
  for (int i = 0; i < 100; ++i) file += "tail line\n";
  auto r = MakeRig();
  r->Open(file);
  WindowPosition top = PositionOf(r->b, 20000);
  WindowPosition down = PageDown(r->b, top);
  EXPECT_EQ(down, top);  // the same number, but 16 KB further on
  EXPECT_EQ(FileOffsetOf(r->b, down), 20000u + 16384u);
  EXPECT_EQ(FileOffsetOf(r->b, GoToEnd(r->b, PositionOf(r->b, 20000))), file.size());
}

TEST(Navigation, EndReadsOnlyNearTheEndOfAHugeFile) {
  auto r = MakeRig();
  constexpr std::uint64_t kSize = (std::uint64_t{10} << 30) / 100 * 100;  // whole lines
  // Lines of 100 bytes; the last one has no line feed and is 37 bytes long.
  auto byte_at = [](std::uint64_t o) { return o % 100 == 99 ? '\n' : char('a' + o / 100 % 26); };
  r->vm.dos.AddGeneratedFile("huge", kSize + 37,
                             [&](std::uint64_t at, std::span<std::uint8_t> out) {
                               for (std::size_t i = 0; i < out.size(); ++i)
                                 out[i] = std::uint8_t(byte_at(at + i));
                             });
  r->OpenAdded("huge");
  const std::size_t reads = r->vm.dos.reads();
  WindowPosition end = GoToEnd(r->b, 0);
  EXPECT_EQ(FileOffsetOf(r->b, end), kSize);
  EXPECT_LT(r->vm.dos.reads() - reads, 200u);
  r->b.top_of_page = end;
  PaintPage(r->b);
  EXPECT_EQ(r->Row(1), std::string(37, char('a' + kSize / 100 % 26)));
  EXPECT_EQ(r->Row(2), "");
}

// A file of lines with the given lengths (line feed not counted), CRLF or LF, with or without
// the final line feed.
std::string MakeFile(const std::vector<std::size_t>& lengths, bool crlf, bool final_lf) {
  std::string s;
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    for (std::size_t k = 0; k < lengths[i]; ++k) s += char('a' + (i + k) % 26);
    if (i + 1 < lengths.size() || final_lf) s += crlf ? "\r\n" : "\n";
  }
  return s;
}

std::vector<std::string> GeneratedFiles() {
  std::vector<std::string> files = {"",        "a",      "a\n", "\n", "\n\n", "abc\r\ndef\r\n",
                                    "\n\n\nx", "x\n\n\n"};
  std::mt19937 rng(12345);
  auto length = [&rng]() -> std::size_t {
    switch (rng() % 8) {
      case 0:
        return 0;
      case 1:
        return 16384 + rng() % 20000;  // longer than half the window
      case 2:
        return rng() % 400;
      default:
        return rng() % 60;
    }
  };
  for (int f = 0; f < 24; ++f) {
    std::vector<std::size_t> lengths(1 + rng() % 300);
    for (auto& l : lengths) l = length();
    files.push_back(MakeFile(lengths, f % 3 == 0, f % 2 == 0));
  }
  // Sizes around multiples of 16 KB and 32 KB, with the last line feed near the boundary.
  for (std::size_t size : {16383, 16384, 16385, 32767, 32768, 32769, 49152, 65535, 65536, 65537}) {
    for (std::size_t tail : {0, 1, 2, 100}) {
      std::string s;
      while (s.size() + 80 < size - std::min(size, tail)) s += std::string(79, 'q') + '\n';
      while (s.size() + tail + 1 < size) s += 'r';
      if (s.size() < size) s += '\n';
      while (s.size() < size) s += 't';
      files.push_back(s);
    }
  }
  return files;
}

TEST(Navigation, EveryMoveMatchesTheByteRulesOnGeneratedFiles) {
  const auto files = GeneratedFiles();
  for (std::size_t fi = 0; fi < files.size(); ++fi) {
    const std::string& file = files[fi];
    for (std::uint8_t body_rows : {23, 3}) {
      auto r = MakeRig();
      r->Open(file, body_rows);
      Browser& b = r->b;
      const Literal lit{file, body_rows - 1};
      std::vector<std::size_t> starts = {0, file.size()};
      for (std::size_t i = 0; i < file.size(); ++i)
        if (file[i] == '\n') starts.push_back(i + 1);

      // End from line starts, the window wherever the last move left it.
      std::mt19937 rng(unsigned(fi * 31 + body_rows));
      for (int k = 0; k < 40; ++k) {
        std::size_t from = starts[rng() % starts.size()];
        ASSERT_EQ(FileOffsetOf(b, GoToEnd(b, PositionOf(b, from))), lit.GoToEnd(from))
            << "file " << fi << " size " << file.size() << " from " << from;
      }

      // A session of keys, each followed by a repaint (which slides the window too).
      b.top_of_page = LoadFromStart(b);
      std::size_t top = 0;
      for (int k = 0; k < 150; ++k) {
        const int key = int(rng() % 12);
        const char* name = "";
        switch (key) {
          case 0:
          case 1:
          case 2:
            name = "Down";
            b.top_of_page = LineDown(b, b.top_of_page);
            top = lit.LineDown(top);
            break;
          case 3:
          case 4:
            name = "Up";
            b.top_of_page = LineUp(b, b.top_of_page);
            top = lit.LineUp(top);
            break;
          case 5:
          case 6:
          case 7:
            name = "PgDn";
            b.top_of_page = PageDown(b, b.top_of_page);
            top = lit.PageDown(top);
            break;
          case 8:
          case 9:
            name = "PgUp";
            b.top_of_page = PageUp(b, b.top_of_page);
            top = lit.PageUp(top);
            break;
          case 10:
            name = "End";
            b.top_of_page = GoToEnd(b, b.top_of_page);
            top = lit.GoToEnd(top);
            break;
          default:
            name = "Home";
            b.top_of_page = Home(b, b.top_of_page);
            top = 0;
            break;
        }
        ASSERT_EQ(r->TopOffset(), top) << "file " << fi << " step " << k << " " << name;
        PaintPage(b);
        ASSERT_EQ(r->TopOffset(), top) << "file " << fi << " repaint after " << name;
        // The repaint skips what the move has just read; a second one reads it all.
        const std::string body = r->Body();
        const std::uint64_t page_end = FileOffsetOf(b, b.page_end);
        PaintPage(b);
        ASSERT_EQ(r->Body(), body) << "file " << fi << " second repaint after " << name;
        ASSERT_EQ(FileOffsetOf(b, b.page_end), page_end) << "file " << fi << " after " << name;
      }
    }
  }
}

// The moves of the pager keys: half pages (body_rows / 2 lines), wheel notches (3 lines) and
// the last screenful, from every kind of place, against the same rules; the last screenful's
// page, drawn, ends with the file's last line on the page's last text row.
TEST(Navigation, PagerMovesMatchTheByteRulesOnGeneratedFiles) {
  const auto files = GeneratedFiles();
  for (std::size_t fi = 0; fi < files.size(); ++fi) {
    const std::string& file = files[fi];
    for (std::uint8_t body_rows : {23, 41, 3}) {
      auto r = MakeRig();
      r->Open(file, body_rows);
      Browser& b = r->b;
      const Literal lit{file, body_rows - 1};
      std::vector<std::size_t> starts = {0, file.size()};
      for (std::size_t i = 0; i < file.size(); ++i)
        if (file[i] == '\n') starts.push_back(i + 1);
      std::mt19937 rng(unsigned(fi * 37 + body_rows));
      for (int k = 0; k < 30; ++k) {
        const std::size_t from = starts[rng() % starts.size()];
        SCOPED_TRACE("file " + std::to_string(fi) + " rows " + std::to_string(body_rows) +
                     " from " + std::to_string(from));
        const int half = body_rows / 2;
        EXPECT_EQ(FileOffsetOf(b, HalfPageDown(b, PositionOf(b, from))), lit.LinesDown(from, half));
        EXPECT_EQ(FileOffsetOf(b, HalfPageUp(b, PositionOf(b, from))), lit.LinesUp(from, half));
        EXPECT_EQ(FileOffsetOf(b, WheelDown(b, PositionOf(b, from))), lit.LinesDown(from, 3));
        EXPECT_EQ(FileOffsetOf(b, WheelUp(b, PositionOf(b, from))), lit.LinesUp(from, 3));
        ASSERT_EQ(FileOffsetOf(b, LastScreenful(b, PositionOf(b, from))), lit.LastScreenful());
      }
      b.top_of_page = LastScreenful(b, b.top_of_page);
      PaintPage(b);
      EXPECT_EQ(FileOffsetOf(b, b.page_end), file.size()) << "file " << fi;
    }
  }
}

TEST(Navigation, TheLastScreenfulShowsTheLastLineOnTheLastTextRow) {
  struct Case {
    const char* what;
    std::string file;
    const char* top;   // row 1
    int last_row;      // the row that shows the file's last line
  };
  std::string forty;
  for (int i = 1; i <= 40; ++i) forty += "line " + std::to_string(i) + "\n";
  const Case cases[] = {
      {"a final line feed", forty, "line 19", 22},
      {"no final line feed", forty.substr(0, forty.size() - 1), "line 19", 22},
      {"shorter than a page", "one\ntwo\n", "one", 2},
      {"an empty file", "", "", 1},
  };
  for (const Case& c : cases) {
    auto r = MakeRig();
    r->Open(c.file);
    r->b.top_of_page = LastScreenful(r->b, r->b.top_of_page);
    PaintPage(r->b);
    EXPECT_EQ(r->Row(1), c.top) << c.what;
    if (!c.file.empty()) {
      EXPECT_NE(r->Row(c.last_row), "") << c.what;
    }
    EXPECT_EQ(r->Row(c.last_row + 1), "") << c.what;
  }
}

}  // namespace
}  // namespace fbrowse::browser
