// The browser on displays of 40 x 10 and up: the page fills every row between the title line and
// the key-help line over the whole width, pages and fresh searches go by the rows shown, the
// messages stand on the last row, and a resize while the browser waits for a command lays
// everything out again from the same top line; one taken while a screen waits waits for it.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "browser/run_browser.h"
#include "browser/text_view.h"
#include "browser_rig.h"
#include "platform/key_codes.h"
#include "shown_text.h"

namespace fbrowse::browser {
namespace {

using platform::DisplaySize;
using testing::MakeRig;
using testing::Rig;

constexpr std::uint16_t kEsc = platform::kKeyEsc, kEnter = platform::kKeyEnter,
                        kDown = platform::kKeyDown, kUp = platform::kKeyUp,
                        kPgUp = platform::kKeyPageUp, kPgDn = platform::kKeyPageDown,
                        kRight = platform::kKeyRight, kLeft = platform::kKeyLeft,
                        kEnd = platform::kKeyEnd, kHome = platform::kKeyHome,
                        kF1 = platform::kKeyF1;
constexpr std::uint16_t Key(char c) {
  return std::uint16_t(std::uint8_t(c));
}

constexpr DisplaySize kSizes[] = {{40, 10}, {60, 20},  {79, 24}, {80, 24},
                                  {80, 25}, {132, 43}, {200, 60}};
constexpr int kLineLength = 450;  // longer than the widest display
constexpr int kLines = 400;

std::string SizeName(DisplaySize s) {
  return std::to_string(s.columns) + " x " + std::to_string(s.rows);
}

// Line n (from 1) of the test file, without its line feed.
std::string LineText(int n) {
  std::string line = "line " + std::to_string(n) + ":";
  while (int(line.size()) < kLineLength) line += char('a' + line.size() % 26);
  return line;
}

std::string Lines(int count, int needle_line = 0) {
  std::string s;
  for (int n = 1; n <= count; ++n) {
    std::string line = LineText(n);
    if (n == needle_line) line.replace(20, 6, "needle");
    s += line + "\n";
  }
  return s;
}

// An event of a session: a key, or the window resized.
struct Event {
  std::uint16_t key = 0;
  DisplaySize resize{};
  bool is_resize = false;
};
Event K(std::uint16_t key) {
  return {key, {}, false};
}
Event Resize(int columns, int rows) {
  return {0, {columns, rows}, true};
}
std::vector<Event> Typed(const std::string& text) {
  std::vector<Event> keys;
  for (char c : text) keys.push_back(K(Key(c)));
  return keys;
}
std::vector<Event> operator+(std::vector<Event> a, const std::vector<Event>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Runs the browser at `size` over `file` with the events, until it waits for more; the rig
// then holds the display and the state as they were at that wait.
std::unique_ptr<Rig> RunSession(DisplaySize size, const std::string& file,
                                const std::vector<Event>& events) {
  auto r = MakeRig();
  r->vm.bios.SetDisplaySize(size);
  r->vm.dos.AddFile("f.txt", file);
  r->vm.dos.SetCommandLine("f.txt");
  for (const Event& e : events) {
    if (e.is_resize) {
      r->vm.bios.ScriptResize(e.resize);
    } else {
      r->vm.bios.ScriptKey(e.key);
    }
  }
  EXPECT_THROW(RunBrowser(r->b), platform::OutOfKeys);
  return r;
}

struct Display {
  std::span<const std::uint8_t> video;
  int columns;
  std::uint8_t Char(int column, int row) const {
    return video[(std::size_t(row) * std::size_t(columns) + std::size_t(column)) * 2];
  }
  std::uint8_t Attr(int column, int row) const {
    return video[(std::size_t(row) * std::size_t(columns) + std::size_t(column)) * 2 + 1];
  }
  std::string Text(int row, int from, int count) const {
    std::string s;
    for (int c = from; c < from + count; ++c) s += char(Char(c, row));
    return s;
  }
};

Display DisplayOf(Rig& r) {
  return {r.vm.bios.VideoMemory(), r.vm.bios.ScreenColumns()};
}

// The title line and the key-help line as the 80 x 25 display shows them.
struct Bars {
  std::vector<std::uint8_t> title, key_help;  // 160 bytes each
};
const Bars& GridBars() {
  static const Bars bars = [] {
    auto r = RunSession({80, 25}, Lines(5), {});
    auto v = r->vm.bios.VideoMemory();
    return Bars{{v.begin(), v.begin() + 160}, {v.begin() + 24 * 160, v.begin() + 25 * 160}};
  }();
  return bars;
}

// A bar's row: its 80 cells as on the grid, from `from` on, and blanks in its last cell's
// attribute across the rest of the display. Characters are compared left of `characters_to`
// only (the title line writes the file's name and position over its own cells).
void ExpectBarRow(const Display& d, int row, const std::vector<std::uint8_t>& grid, int from,
                  const std::string& what, int characters_to = 1000) {
  for (int c = from; c < d.columns; ++c) {
    const std::uint8_t want_char = c < 80 ? grid[std::size_t(c) * 2] : ' ';
    const std::uint8_t want_attr = c < 80 ? grid[std::size_t(c) * 2 + 1] : grid[159];
    if ((c < characters_to && d.Char(c, row) != want_char) || d.Attr(c, row) != want_attr) {
      ADD_FAILURE() << what << ": column " << c << " of row " << row;
      return;
    }
  }
}

// The whole display as the browser lays it out, from line `top` (from 1) with the view shifted
// by `shift` columns: the title line on row 0, lines on rows 1 to R - 3, row R - 2 blank, the
// key-help line on row R - 1 (its left 22 cells may hold a message). Every cell is checked.
void ExpectLaidOut(Rig& r, DisplaySize s, int top, int shift = 0) {
  const std::string what = SizeName(s) + " from line " + std::to_string(top);
  ASSERT_EQ(r.vm.bios.Size(), s) << what;
  EXPECT_EQ(r.b.screen_columns, s.columns) << what;
  EXPECT_EQ(r.b.body_rows, s.rows - 2) << what;
  const Display d = DisplayOf(r);
  ExpectBarRow(d, 0, GridBars().title, 0, what + ", title line", 14);
  for (int row = 1; row <= s.rows - 2; ++row) {
    const int n = top + row - 1;
    std::string want(std::size_t(s.columns), ' ');
    if (row < s.rows - 2 && n <= kLines) {
      want = (LineText(n) + std::string(std::size_t(s.columns), ' '))
                 .substr(std::size_t(shift), std::size_t(s.columns));
    }
    EXPECT_EQ(d.Text(row, 0, s.columns), want) << what << ", row " << row;
    for (int c = 0; c < s.columns; ++c) {
      if (d.Attr(c, row) != kDefaultTextAttribute && d.Attr(c, row) != kHighlightAttribute) {
        ADD_FAILURE() << what << ": attribute of column " << c << ", row " << row;
        break;
      }
    }
  }
  ExpectBarRow(d, s.rows - 1, GridBars().key_help, 22, what + ", key-help line");
}

TEST(DisplaySize, ThePageFillsEveryRowBetweenTheBarsAcrossTheWholeWidth) {
  for (DisplaySize s : kSizes) {
    auto r = RunSession(s, Lines(kLines), {});
    ExpectLaidOut(*r, s, 1);
    ExpectBarRow(DisplayOf(*r), s.rows - 1, GridBars().key_help, 0, SizeName(s));
  }
}

TEST(DisplaySize, PagesMoveByTheLinesTheDisplayShows) {
  for (DisplaySize s : kSizes) {
    const int page = s.rows - 3;
    ExpectLaidOut(*RunSession(s, Lines(kLines), {K(kPgDn)}), s, 1 + page);
    ExpectLaidOut(*RunSession(s, Lines(kLines), {K(kPgDn), K(kPgDn), K(kPgUp)}), s, 1 + page);
    ExpectLaidOut(*RunSession(s, Lines(kLines), {K(kPgDn), K(kDown), K(kRight)}), s, 2 + page, 8);
  }
}

// After a page down, a fresh search starts body_rows = R - 2 lines above page_end: the line
// just above the page's top line is covered, the one above it is not. The not-found message
// stands on the last row.
TEST(DisplaySize, AFreshSearchCoversTheBodyRowsAboveThePageEnd) {
  const auto search = std::vector{K(kPgDn), K(Key('f'))} + Typed("needle") + std::vector{K(kEnter)};
  for (DisplaySize s : kSizes) {
    const int top = 1 + (s.rows - 3);
    auto found = RunSession(s, Lines(kLines, top - 1), search);
    EXPECT_EQ(found->TopOffset(), std::uint64_t(top - 2) * (kLineLength + 1)) << SizeName(s);
    EXPECT_EQ(DisplayOf(*found).Attr(20, 1), kHighlightAttribute) << SizeName(s);

    auto missed = RunSession(s, Lines(kLines, top - 2), search);
    EXPECT_EQ(missed->TopOffset(), std::uint64_t(kLines) * (kLineLength + 1)) << SizeName(s);
    auto grid = RunSession({80, 25}, Lines(kLines, 21), search);
    const Display d = DisplayOf(*missed), g = DisplayOf(*grid);
    EXPECT_EQ(d.Text(s.rows - 1, 0, 22), g.Text(24, 0, 22)) << "the not-found message";
    EXPECT_EQ(d.Attr(0, s.rows - 1), g.Attr(0, 24));
    ExpectBarRow(d, s.rows - 1, GridBars().key_help, 22, SizeName(s));
  }
}

TEST(DisplaySize, AResizeWhileTheBrowserWaitsLaysItOutAgainFromTheSameTopLine) {
  const std::vector<Event> paged = {K(kPgDn)};
  ExpectLaidOut(*RunSession({80, 25}, Lines(kLines), paged + std::vector{Resize(200, 60)}),
                {200, 60}, 23);
  ExpectLaidOut(
      *RunSession({80, 25}, Lines(kLines), paged + std::vector{Resize(200, 60), Resize(80, 24)}),
      {80, 24}, 23);
  // Too small: the display keeps its size; too large: clipped.
  ExpectLaidOut(*RunSession({132, 43}, Lines(kLines), paged + std::vector{Resize(39, 30)}),
                {132, 43}, 41);
  ExpectLaidOut(*RunSession({132, 43}, Lines(kLines), paged + std::vector{Resize(60, 9)}),
                {132, 43}, 41);
  ExpectLaidOut(*RunSession({132, 43}, Lines(kLines), paged + std::vector{Resize(40, 10)}),
                {40, 10}, 41);
  ExpectLaidOut(*RunSession({80, 25}, Lines(kLines), paged + std::vector{Resize(900, 400)}),
                {400, 255}, 23);
  // A recorded match stays highlighted on the top line; the next N finds the next one.
  const auto found = std::vector{K(Key('f'))} + Typed("line 30:") + std::vector{K(kEnter)};
  auto r = RunSession({80, 25}, Lines(kLines), found + std::vector{Resize(132, 43)});
  ExpectLaidOut(*r, {132, 43}, 30);
  for (int c = 0; c < 8; ++c) EXPECT_EQ(DisplayOf(*r).Attr(c, 1), kHighlightAttribute) << c;
  EXPECT_TRUE(r->b.match_recorded);
}

TEST(DisplaySize, AResizeWhileAScreenWaitsIsTakenWhenItHasClosed) {
  struct Case {
    const char* what;
    std::vector<Event> to_screen;  // shows the screen; the resize comes while it waits
    std::vector<Event> closing;
    int top_after;
  };
  const std::vector<Case> cases = {
      {"search prompt", {K(Key('f'))}, {K(kEsc)}, 23},  // Esc pages forward
      {"help page", {K(kF1)}, {K(Key('z'))}, 1},
  };
  for (const Case& c : cases) {
    auto waiting = RunSession({80, 25}, Lines(kLines), c.to_screen);
    auto resized = RunSession({80, 25}, Lines(kLines), c.to_screen + std::vector{Resize(200, 60)});
    EXPECT_EQ(resized->vm.bios.Size(), (DisplaySize{80, 25})) << c.what;
    auto a = waiting->vm.bios.VideoMemory(), b = resized->vm.bios.VideoMemory();
    EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end()))
        << c.what << ": the screen waits as it was";
    ExpectLaidOut(*RunSession({80, 25}, Lines(kLines),
                              c.to_screen + std::vector{Resize(200, 60)} + c.closing),
                  {200, 60}, c.top_after);
  }
}

// A UTF-8 page laid out again after a resize shows what a session at that size shows: every
// character where it belongs, none left at the places of the old size.
TEST(DisplaySize, AResizeOfAUtf8PageShowsWhatThatSizeShows) {
  std::string file;
  for (int n = 1; n <= 300; ++n) {
    file += "line " + std::to_string(n) + ": ";
    for (int i = 0; i < 60; ++i) file += n % 3 ? "\u00e9t\u00e9 " : "\u65e5\u672c ";
    file += "\n";
  }
  auto session = [&](DisplaySize start, std::vector<Event> events) {
    auto r = MakeRig();
    r->vm.bios.video().utf8_locale = true;
    r->vm.bios.SetDisplaySize(start);
    r->vm.dos.AddFile("f.txt", file);
    r->vm.dos.SetCommandLine("f.txt");
    for (const Event& e : events) {
      if (e.is_resize)
        r->vm.bios.ScriptResize(e.resize);
      else
        r->vm.bios.ScriptKey(e.key);
    }
    EXPECT_THROW(RunBrowser(r->b), platform::OutOfKeys);
    return r;
  };
  for (DisplaySize to : {DisplaySize{132, 43}, DisplaySize{80, 24}}) {
    auto resized = session({200, 60}, {K(kPgDn), Resize(to.columns, to.rows)});
    // The same top line at that size from the start: PgDn at 200 x 60 moves 57 lines.
    auto direct = session(to, std::vector<Event>(57, K(kDown)));
    ASSERT_EQ(resized->b.view, TextView::utf8);
    ASSERT_EQ(resized->TopOffset(), direct->TopOffset());
    for (int row = 0; row < to.rows - 1; ++row) {  // the last row: the clear bar after Down
      EXPECT_EQ(testing::ShownRow(resized->vm.bios.video(), row, to.columns),
                testing::ShownRow(direct->vm.bios.video(), row, to.columns))
          << SizeName(to) << ", row " << row;
    }
  }
}

// A storm of resizes, tiny and huge ones among them, between the keys of a session gives what
// the same session gives with only the size each storm settles on: no key is lost, nothing the
// commands keep changes, and the display is laid out in full.
TEST(DisplaySize, AResizeStormLosesNoKeyAndLeavesOnlyTheSizeItSettlesOn) {
  const std::uint16_t keys[] = {kPgDn,  kPgDn, kDown, kUp,   kPgUp,
                                kRight, kLeft, kEnd,  kHome, Key('n')};
  const auto search = std::vector{K(Key('f'))} + Typed("line 1") + std::vector{K(kEnter)};
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    std::mt19937 rng(seed);
    std::vector<Event> settled, stormy;
    DisplaySize size{80, 25};
    auto storm = [&] {
      const DisplaySize before = size;
      for (int n = int(rng() % 5); n > 0; --n) {
        DisplaySize to{int(rng() % 450), int(rng() % 300)};
        if (rng() % 2) {
          to = {platform::kMinScreenColumns + int(rng() % 161),
                platform::kMinScreenRows + int(rng() % 54)};
        }
        stormy.push_back(Resize(to.columns, to.rows));
        if (to.columns >= platform::kMinScreenColumns && to.rows >= platform::kMinScreenRows) {
          size = {std::min(to.columns, 400), std::min(to.rows, 255)};
        }
      }
      if (size != before) settled.push_back(Resize(size.columns, size.rows));
    };
    storm();
    settled = settled + search;
    stormy = stormy + search;
    for (int i = 0; i < 30; ++i) {
      const std::uint16_t key = keys[rng() % std::size(keys)];
      settled.push_back(K(key));
      stormy.push_back(K(key));
      storm();
    }
    SCOPED_TRACE("seed " + std::to_string(seed));
    auto calm = RunSession({80, 25}, Lines(kLines), settled);
    auto stormed = RunSession({80, 25}, Lines(kLines), stormy);
    EXPECT_EQ(stormed->vm.bios.ScriptedLeft(), 0u);
    EXPECT_EQ(stormed->TopOffset(), calm->TopOffset());
    EXPECT_EQ(stormed->b.horizontal_offset, calm->b.horizontal_offset);
    EXPECT_EQ(stormed->b.match_recorded, calm->b.match_recorded);
    if (calm->b.match_recorded) {
      EXPECT_EQ(FileOffsetOf(stormed->b, stormed->b.match_start),
                FileOffsetOf(calm->b, calm->b.match_start));
    }
    EXPECT_EQ(stormed->data.search_text.text, calm->data.search_text.text);
    ASSERT_EQ(stormed->vm.bios.Size(), size);
    auto a = calm->vm.bios.VideoMemory(), b = stormed->vm.bios.VideoMemory();
    EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end()))
        << "the display at " << SizeName(size);
    if (::testing::Test::HasFailure()) break;
  }
}

}  // namespace
}  // namespace fbrowse::browser
