// The writer of a present's bytes: each cursor move, look and cursor shape written only when it
// changes, a look losing an attribute starting from the plain look, the cursor place forgotten
// where the terminal may have wrapped, scrolls through a scroll region.
#include "platform/terminal_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace fbrowse::platform {
namespace {

TerminalStrings XtermLike() {
  TerminalStrings s;
  s.go_to = "\x1b[%i%p1%d;%p2%dH";
  s.clear = "\x1b[H\x1b[2J";
  s.clear_to_end = "\x1b[K";
  s.plain = "\x1b[m";
  s.bold = "\x1b[1m";
  s.underline = "\x1b[4m";
  s.reverse = "\x1b[7m";
  s.foreground = "\x1b[3%p1%dm";
  s.background = "\x1b[4%p1%dm";
  s.region = "\x1b[%i%p1%d;%p2%dr";
  s.up = "\n";
  s.up_by = "\x1b[%p1%dS";
  s.down = "\x1bM";
  s.hide = "\x1b[?25l";
  s.show = "\x1b[?25h";
  s.clears_in_colour = true;
  return s;
}

std::string Taken(TerminalWriter& w) {
  std::string s(w.bytes());
  w.Flush(-1);  // empties it; nothing reaches a terminal
  return s;
}

TEST(TerminalWriter, WritesOnlyWhatChanges) {
  TerminalWriter w;
  w.Start(XtermLike(), 25, 80);
  const TerminalLook red_on_blue{0, 1, 4}, bold_red{kLookBold, 1, 4}, green{kLookBold, 2, 4},
      plain_green{0, 2, 4};
  struct Step {
    const char* what;
    std::function<void()> act;
    std::string bytes;
  };
  const Step steps[] = {
      {"the first look is written whole", [&] { w.SetLook(red_on_blue); }, "\x1b[m\x1b[31m\x1b[44m"},
      {"the same look again: nothing", [&] { w.SetLook(red_on_blue); }, ""},
      {"an attribute added alone", [&] { w.SetLook(bold_red); }, "\x1b[1m"},
      {"a colour changed alone", [&] { w.SetLook(green); }, "\x1b[32m"},
      {"an attribute taken away: from plain", [&] { w.SetLook(plain_green); },
       "\x1b[m\x1b[32m\x1b[44m"},
      {"back to the default colours: from plain", [&] { w.SetLook({}); }, "\x1b[m"},
      {"a move", [&] { w.MoveTo(2, 5); }, "\x1b[3;6H"},
      {"characters move the cursor on", [&] { w.Put("ab", 2, true), w.MoveTo(2, 7); }, "ab"},
      {"a width not certain: the next is placed anew",
       [&] { w.Put("\xe2\x94\x80", 1, false), w.MoveTo(2, 8); }, "\xe2\x94\x80\x1b[3;9H"},
      {"the right margin: placed anew", [&] { w.MoveTo(2, 79), w.Put("z", 1, true), w.MoveTo(2, 80); },
       "\x1b[3;80Hz\x1b[3;81H"},
      {"the cursor shape once", [&] { w.SetCursor(CursorShape::hidden), w.SetCursor(CursorShape::hidden); },
       "\x1b[?25l"},
      {"a scroll up by one, the cursor forgotten after it",
       [&] { w.Scroll(1, 23, 1), w.MoveTo(23, 0); },
       "\x1b[2;24r\x1b[24;1H\n\x1b[1;25r\x1b[24;1H"},
      {"up by three", [&] { w.Scroll(1, 23, 3); }, "\x1b[2;24r\x1b[24;1H\x1b[3S\x1b[1;25r"},
      {"down by two, without a string for many", [&] { w.Scroll(1, 23, -2); },
       "\x1b[2;24r\x1b[2;1H\x1bM\x1bM\x1b[1;25r"},
      {"forgotten: the look and the shape written again",
       [&] { w.Forget(), w.SetLook({}), w.SetCursor(CursorShape::hidden); }, "\x1b[m\x1b[?25l"},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(Taken(w), step.bytes) << step.what;
  }
}

TEST(TerminalWriter, ClearsWhereTheTerminalCanAndNeverScrollsAtTheLastCell) {
  TerminalStrings s = XtermLike();
  TerminalWriter w;
  w.Start(s, 3, 4);
  EXPECT_TRUE(w.ClearsTo({kLookBold, 1, 4}));
  EXPECT_FALSE(w.ClearsTo({kLookReverse, 1, 4}));
  EXPECT_FALSE(w.ClearsTo({kLookUnderline, -1, -1}));
  s.clears_in_colour = false;
  s.clear = nullptr;
  s.scrolls_at_last_cell = true;
  w.Start(s, 2, 3);
  EXPECT_FALSE(w.ClearsTo({0, 1, 4}));
  EXPECT_TRUE(w.ClearsTo({0, -1, -1}));
  // Without a clear: blanks, all but the bottom-right cell, which would scroll the screen.
  w.Clear();
  EXPECT_EQ(Taken(w), "\x1b[m\x1b[1;1H   \x1b[2;1H  ");
  w.MoveTo(1, 2);
  w.Put("x", 1, true);
  EXPECT_EQ(Taken(w), "\x1b[2;3H");
  EXPECT_FALSE(TerminalWriter{}.Scroll(0, 1, 1)) << "no scroll region";
}

TEST(TerminalWriter, WritesTheTerminalsStringsWithoutTheirDelays) {
  const struct {
    const char* entry;
    std::string written;
  } cases[] = {
      {"\x1b[1m$<2>", "\x1b[1m"},
      {"$<5>\x1b[H$<1.5*/>x", "\x1b[Hx"},
      {"$<20/*>", ""},
      {"a$<>b$<x>c$<5", "a$<>b$<x>c$<5"},  // not delays: kept as they are
      {"", ""},
  };
  for (const auto& c : cases) {
    std::string out = "=";
    AppendTerminalString(out, c.entry);
    EXPECT_EQ(out, "=" + c.written) << c.entry;
  }
  std::string out;
  AppendTerminalString(out, nullptr);
  EXPECT_EQ(out, "");

  // An entry of a terminal that asked for time after each sequence.
  TerminalStrings s = XtermLike();
  s.go_to = "\x1b[%i%p1%d;%p2%dH$<5>";
  s.plain = "\x1b[m\x0f$<2>";
  s.bold = "\x1b[1m$<2>";
  s.region = "\x1b[%i%p1%d;%p2%dr$<3>";
  TerminalWriter w;
  w.Start(s, 25, 80);
  w.SetLook({kLookBold, -1, -1});
  w.MoveTo(0, 0);
  w.Scroll(1, 23, 1);
  EXPECT_EQ(Taken(w), "\x1b[m\x0f\x1b[1m\x1b[1;1H\x1b[2;24r\x1b[24;1H\n\x1b[1;25r");
}

// The parametrised strings are formatted once for their arguments and then taken as they were
// formatted: each is still the terminal's own string with these arguments, whatever was
// formatted between (and whatever shares its place among those kept).
TEST(TerminalWriter, FormatsEachStringWithItsOwnArgumentsHoweverOftenItIsUsed) {
  const TerminalStrings s = XtermLike();
  TerminalWriter w;
  w.Start(s, 255, 400);
  auto moved = [&](int row, int column) {
    w.MoveTo(row, column);
    std::string bytes = Taken(w);
    w.Forget();
    return bytes;
  };
  for (int round = 0; round < 2; ++round) {
    for (int row = 0; row < 255; row += 7) {
      for (int column = 0; column < 400; column += 13) {
        ASSERT_EQ(moved(row, column),
                  "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H")
            << row << ", " << column;
      }
    }
  }
  // The same arguments for other strings: each its own.
  w.Scroll(3, 3 + 5, 2);
  EXPECT_EQ(Taken(w), "\x1b[4;9r\x1b[9;1H\x1b[2S\x1b[1;255r");
  w.SetLook({0, 3, 9});
  w.SetLook({0, 9, 3});
  EXPECT_EQ(Taken(w), "\x1b[m\x1b[33m\x1b[49m\x1b[39m\x1b[43m");

  // A new start with other strings: nothing formatted for the old ones is taken for them.
  TerminalStrings other = s;
  other.go_to = "\x1b[%p1%d;%p2%df";
  w.Start(other, 25, 80);
  w.MoveTo(2, 3);
  EXPECT_EQ(Taken(w), "\x1b[2;3f");

  // A string that keeps a variable between uses is formatted every time.
  other.foreground = "\x1b[3%gA%d%p1%PAm";
  w.Start(other, 25, 80);
  w.SetLook({0, 1, -1});
  w.SetLook({0, 2, -1});
  w.SetLook({0, 1, -1});
  EXPECT_EQ(Taken(w), "\x1b[m\x1b[30m\x1b[31m\x1b[32m");
}

}  // namespace
}  // namespace fbrowse::platform
