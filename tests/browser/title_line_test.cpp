// The title line after a repaint: the name as it was given (shortened in the middle, every byte
// a glyph), the share of the file before the page's end, a stream's bytes so far, the sideways
// offset; the cells keep the title screen's attributes, and nothing is read for it.
#include "browser/title_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "browser/page_renderer.h"
#include "browser/run_browser.h"
#include "browser_rig.h"
#include "platform/key_codes.h"

namespace fbrowse::browser {
namespace {

using testing::MakeRig;
using testing::Rig;

constexpr std::uint16_t kEnter = platform::kKeyEnter, kPgDn = platform::kKeyPageDown,
                        kPgUp = platform::kKeyPageUp, kHome = platform::kKeyHome,
                        kEnd = platform::kKeyEnd, kUp = platform::kKeyUp,
                        kLeft = platform::kKeyLeft, kRight = platform::kKeyRight;
// Goes through uint8_t first so that, where char is signed, a character from 80h up becomes 0080h
// to 00FFh and not a sign-extended FFxxh.
constexpr std::uint16_t Key(char c) {
  return std::uint16_t(std::uint8_t(c));
}

std::string NumberedLines(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += "line " + std::to_string(i) + "\n";
  return s;
}

// `count` characters of row 0 from `column`, whatever the display's width.
std::string TitleCells(const Rig& r, int column, int count) {
  std::string s;
  // A cell is two bytes with its character first, hence c * 2; row 0 starts at byte 0, so no row
  // width enters the index.
  for (int c = column; c < column + count; ++c)
    s += char(r.vm.bios.video().video_memory[std::size_t(c * 2)]);
  return s;
}
// Takes cells 15 to 33 and drops trailing blanks but keeps leading ones, so text that starts a
// column late fails. When every cell is blank, find_last_not_of gives npos, npos + 1 wraps to 0
// and the result is empty.
std::string Position(const Rig& r) {
  std::string s = TitleCells(r, 15, 19);
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

// RunBrowser on f.txt with `keys`, then q.
void RunSession(Rig& r, const std::vector<std::uint16_t>& keys) {
  r.vm.dos.SetCommandLine("f.txt");
  for (std::uint16_t k : keys) r.vm.bios.ScriptKey(k);
  // The q makes RunBrowser return, which leaves the last title line in video memory for the
  // checks. The caller has to add f.txt beforehand.
  r.vm.bios.ScriptKey(Key('q'));
  RunBrowser(r.b);
}

// The expected text fills all 36 cells, blanks included, so leftovers behind a short name would
// fail the comparison.
struct NameCase {
  const char* what;
  std::string name;
  std::string shown;  // cells 43 to 78
};

TEST(TitleLine, NamesTheFileAsGivenShortenedInTheMiddleEveryByteAGlyph) {
  // Control bytes are expected in the cells unchanged: a tab takes one cell and an escape sequence
  // is just its characters.
  const std::string escapes = "\x1B]0;owned\x07\x1B[2J\x1B[31m";
  const std::string high = "\x82t\x82\x01\x09\x7F\xFF\xE1.txt";
  // A name over 36 characters leaves 36 - 3 = 33 cells beside the dots: 33 / 2 = 16 for its start
  // and the other 17 for its end. The 37-character name thus loses four characters to make room
  // for three dots.
  const std::vector<NameCase> cases = {
      {"short", "notes.txt", "notes.txt" + std::string(27, ' ')},
      {"exactly the room", std::string(36, 'n'), std::string(36, 'n')},
      {"one longer: the middle goes", std::string(18, 'a') + "X" + std::string(18, 'b'),
       std::string(16, 'a') + "..." + std::string(17, 'b')},
      {"a path keeps its ends", "/var/log/some/deep/folder/of/logs/app/server.log",
       "/var/log/some/de...gs/app/server.log"},
      {"4,095 characters", std::string(2000, 'a') + std::string(2095, 'z'),
       std::string(16, 'a') + "..." + std::string(17, 'z')},
      {"bytes from 80h and control characters", high, high + std::string(36 - high.size(), ' ')},
      {"only escape sequences", escapes, escapes + std::string(36 - escapes.size(), ' ')},
      {"empty", "", std::string(36, ' ')},
  };
  for (const NameCase& c : cases) {
    auto r = MakeRig();
    r->Open("text\n");
    // The copy below includes the terminating zero, so the name must be shorter than the buffer;
    // the ASSERT leaves the test before memcpy could write past it.
    ASSERT_LT(c.name.size(), r->b.file_name.size());
    std::memcpy(r->b.file_name.data(), c.name.c_str(), c.name.size() + 1);
    PaintPage(r->b);
    WriteTitleLine(r->b);
    EXPECT_EQ(TitleCells(*r, 43, 36), c.shown) << c.what;
    EXPECT_EQ(TitleCells(*r, 79, 1), " ") << c.what << ": the last cell stays blank";
  }
}

TEST(TitleLine, StandardInputIsNamedSoAndAStreamShowsItsBytesSoFar) {
  struct Case {
    std::uint64_t bytes;
    std::uint16_t offset;
    const char* shown;
  };
  // The unit goes up once the number would reach 10000, and fractions are cut off: 10000 / 1024 =
  // 9.77 gives 9 KiB, 1 << 30 stays at 1024 MiB, and 10239 MiB is just under 10 GiB, so 9 GiB.
  for (Case c : {Case{0, 0, "0 B"}, Case{9999, 0, "9999 B"}, Case{10000, 0, "9 KiB"},
                 Case{1 << 30, 0, "1024 MiB"}, Case{10239ull << 20, 16, "9 GiB  col 16"},
                 Case{~0ull, 65535, "15 EiB  col 65535"}}) {
    auto r = MakeRig();
    r->Open("streamed\n");
    // Assigns the whole record, so members not named here return to their defaults. The size need
    // not match the data opened, which allows huge streams without any bytes behind them.
    r->b.file = {.size = c.bytes, .standard_input = true, .still_arriving = true};
    r->b.horizontal_offset = c.offset;
    PaintPage(r->b);
    WriteTitleLine(r->b);
    EXPECT_EQ(Position(*r), c.shown) << c.bytes;
    EXPECT_EQ(TitleCells(*r, 43, 15), "standard input ");
  }
  // Once the stream has ended, the percent comes back.
  auto r = MakeRig();
  r->Open("streamed\n");
  // Nine is the real length of the data, so the page ends at byte 9 of 9.
  r->b.file = {.size = 9, .standard_input = true, .still_arriving = false};
  PaintPage(r->b);
  WriteTitleLine(r->b);
  EXPECT_EQ(Position(*r), "100%");
}

struct PositionCase {
  const char* what;
  std::string file;
  std::vector<std::uint16_t> keys;
  std::string shown;
};

// 60 lines "line N": 471 bytes; the first page ends after line 22 (167 bytes), the second after
// line 44 (343 bytes).
TEST(TitleLine, ShowsTheShareBeforeThePageEndAndTheSidewaysOffset) {
  const std::string lines = NumberedLines(60);
  const std::vector<PositionCase> cases = {
      {"start: the first page's share", lines, {}, "35%"},
      {"the middle", lines, {kPgDn}, "72%"},
      {"Enter", lines, {kEnter}, "72%"},
      {"End", lines, {kEnd}, "100%"},
      {"End Up: the page reaches the end", lines, {kEnd, kUp}, "100%"},
      {"End PgUp PgUp", lines, {kEnd, kPgUp, kPgUp}, "62%"},
      {"Home", lines, {kEnd, kHome}, "35%"},
      {"a short file", "one\ntwo\n", {}, "100%"},
      {"an empty file", "", {}, "100%"},
      {"an empty file, End", "", {kEnd}, "100%"},
      {"Right", lines, {kRight}, "35%  col 8"},
      {"Right Right", lines, {kRight, kRight}, "35%  col 16"},
      {"Right Left", lines, {kRight, kLeft}, "35%"},
      {"Right End keeps the offset", lines, {kRight, kEnd}, "100%  col 8"},
      {"Right Home", lines, {kRight, kHome}, "35%"},
      {"a failed search goes to the end", lines, {Key('f'), Key('Q'), kEnter}, "100%"},
  };
  for (const PositionCase& c : cases) {
    auto r = MakeRig();
    r->vm.dos.AddFile("f.txt", c.file);
    RunSession(*r, c.keys);
    EXPECT_EQ(Position(*r), c.shown) << c.what;
    EXPECT_EQ(TitleCells(*r, 43, 6), "f.txt ") << c.what;
    // The title screen's own attributes, and its first text, are left as they were.
    std::string runs;
    // The runs add up to 80 cells. The position lies inside the second (14 to 34), the view's tag
    // inside the third (35 to 42), and the name starts the fourth at 43.
    for (int col = 0; col < 80; ++col) runs += char(r->Attribute(0, col));
    EXPECT_EQ(runs, std::string(14, '\x17') + std::string(21, '\x1B') + std::string(8, '\x1A') +
                        std::string(37, '\x17'))
        << c.what;
    EXPECT_EQ(TitleCells(*r, 0, 14), " fbrowse 1.0  ") << c.what;
  }
}

TEST(TitleLine, TheUtf8ViewIsNamedAndTheCodePageViewLeavesTheTagBlank) {
  struct Case {
    const char* what;
    std::string file;
    bool utf8_locale;
    std::string tag;  // cells 36 to 41
  };
  // The tag needs both a UTF-8 locale and text that decodes: in the last case C9h would start a
  // two-byte character, but CDh cannot continue it.
  const Case cases[] = {
      {"UTF-8 text", "Caf\xC3\xA9\n", true, "UTF-8 "},
      {"the same in the C locale", "Caf\xC3\xA9\n", false, "      "},
      {"code page 437 text", "\xC9\xCD\xBB\n", true, "      "},
  };
  for (const Case& c : cases) {
    auto r = MakeRig();
    // Set before the run, since RunBrowser picks the view.
    r->vm.bios.video().utf8_locale = c.utf8_locale;
    r->vm.dos.AddFile("f.txt", c.file);
    RunSession(*r, {kPgDn});
    EXPECT_EQ(TitleCells(*r, 36, 6), c.tag) << c.what;
    EXPECT_EQ(TitleCells(*r, 43, 6), "f.txt ") << c.what;
  }
}

TEST(TitleLine, OneGigabyteFileReadsNothingForThePosition) {
  auto r = MakeRig();
  std::string block;
  for (int i = 0; block.size() < 4096; ++i) block += "generated line " + std::to_string(i) + "\n";
  r->vm.dos.AddGeneratedFile("big.txt", 1ull << 30,
                             [&](std::uint64_t at, std::span<std::uint8_t> out) {
                               // Each byte depends on its file offset alone, so reads of any size
                               // and order agree and the gigabyte is never held in memory.
                               for (std::size_t i = 0; i < out.size(); ++i)
                                 out[i] = std::uint8_t(block[(at + i) % block.size()]);
                             });
  r->OpenAdded("big.txt");
  PaintPage(r->b);
  // Counted after PaintPage, whose own reads must not be charged to the title line.
  const std::size_t reads = r->vm.dos.reads();
  WriteTitleLine(r->b);
  EXPECT_EQ(r->vm.dos.reads(), reads);
  EXPECT_EQ(Position(*r), "0%");
  // Half way: the window lies in the middle, its end unknown.
  r->b.top_of_page = PositionOf(r->b, 1ull << 29);
  PaintPage(r->b);
  WriteTitleLine(r->b);
  EXPECT_EQ(Position(*r), "50%");
}

// The size known at open can be wrong by the time of a repaint: the data the window holds
// decides, and the percent stays within 0 to 100.
TEST(TitleLine, AFileWhoseSizeChangedStaysWithinZeroAndOneHundred) {
  struct Case {
    const char* what;
    std::uint64_t size_at_open;
    std::string file;
    std::vector<std::uint16_t> keys;  // PgDn or End, applied by the navigation handlers
    std::string shown;
  };
  const std::string lines = NumberedLines(60);
  for (const Case& c :
       {Case{"grew from empty", 0, lines, {}, "35%"},
        Case{"shrank to nothing", 5000, "", {}, "100%"},
        Case{"shrank", 1ull << 40, lines, {}, "35%"},
        Case{"grew past the window", 10, std::string(40000, 'x') + "\n", {}, "100%"}}) {
    auto r = MakeRig();
    r->Open(c.file);
    // Overwritten after Open, so the recorded size and the data disagree. With 2^40 recorded, the
    // 471 bytes present still give 35%; with 10 recorded, a page end far beyond byte 10 must still
    // give 100%.
    r->b.file.size = c.size_at_open;
    PaintPage(r->b);
    WriteTitleLine(r->b);
    EXPECT_EQ(Position(*r), c.shown) << c.what;
    const unsigned percent = PagePercent(r->b);
    EXPECT_LE(percent, 100u) << c.what;
  }
}

TEST(TitleLine, AWiderDisplayGivesItsExtraColumnsToTheName) {
  const std::string name = std::string(50, 'a') + std::string(50, 'z');
  for (int columns : {80, 132, 200}) {
    auto r = MakeRig();
    r->Open("text\n");
    r->b.screen_columns = std::uint8_t(columns);
    std::memcpy(r->b.file_name.data(), name.c_str(), name.size() + 1);
    PaintPage(r->b);
    WriteTitleLine(r->b);
    // The name starts at cell 43 and the last cell stays blank, hence 44. At 132 columns the room
    // is 88, so 42 a's, the dots and 43 z's; at 200 it is 156 and the 100 characters fit whole.
    const int room = columns - 44;
    const std::string shown =
        int(name.size()) <= room
            ? name + std::string(std::size_t(room) - name.size(), ' ')
            : std::string(std::size_t(room - 3) / 2, 'a') + "..." +
                  std::string(std::size_t(room - 3) - std::size_t(room - 3) / 2, 'z');
    EXPECT_EQ(TitleCells(*r, 43, room), shown) << columns;
    EXPECT_EQ(Position(*r), "100%") << columns;
    EXPECT_EQ(TitleCells(*r, columns - 1, 1), " ") << columns;
  }
}

}  // namespace
}  // namespace fbrowse::browser
