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

// A 24-bit colour is drawn as it is where the terminal takes one (its own strings for it, the
// usual sequences, or setaf taking red * 65536 + green * 256 + blue), as the nearest of the
// palette where it does not; a colour of the palette is drawn through setaf as ever, except on
// a terminal whose setaf has no palette beyond the eight colours, which is given its red, green,
// blue. Every colour change after the first is written, blue alone too.
TEST(TerminalWriter, DrawsA24BitColourAsItIsWhereTheTerminalTakesIt) {
  TerminalStrings palette = XtermLike();
  palette.foreground = "\x1b[38;5;%p1%dm";
  palette.background = "\x1b[48;5;%p1%dm";
  TerminalStrings own = palette;
  own.direct_foreground = "\x1b[38:2::%p1%d:%p2%d:%p3%dm";
  own.direct_background = "\x1b[48:2::%p1%d:%p2%d:%p3%dm";
  TerminalStrings usual = palette;
  usual.direct_foreground = kDirectForeground;
  usual.direct_background = kDirectBackground;
  TerminalStrings rgb = XtermLike();
  // As a direct-colour entry has it: 0-7 the eight colours, the rest red, green, blue.
  rgb.foreground = "\x1b[%?%p1%{8}%<%t3%p1%d%e38;2;%p1%{65536}%/%d;%p1%{256}%/%{255}%&%d;%p1%{255}%&%d%;m";
  rgb.background = "\x1b[%?%p1%{8}%<%t4%p1%d%e48;2;%p1%{65536}%/%d;%p1%{256}%/%{255}%&%d;%p1%{255}%&%d%;m";
  rgb.colours_are_rgb = true;
  const TerminalColour orange = DirectColour(255, 135, 10), orange_bluer = DirectColour(255, 135, 11),
                       night = DirectColour(0, 0, 3);
  const struct {
    const char* what;
    const TerminalStrings& strings;
    bool direct;
    TerminalLook look;
    std::string bytes;
  } cases[] = {
      {"its own strings", own, true, {0, orange, DirectColour(1, 2, 3)},
       "\x1b[m\x1b[38:2::255:135:10m\x1b[48:2::1:2:3m"},
      {"the usual sequences", usual, true, {0, orange, DirectColour(1, 2, 3)},
       "\x1b[m\x1b[38;2;255;135;10m\x1b[48;2;1;2;3m"},
      {"the palette still through setaf", usual, true, {0, 208, 4}, "\x1b[m\x1b[38;5;208m\x1b[48;5;4m"},
      {"setaf taking red, green, blue", rgb, true, {0, orange, 4},
       "\x1b[m\x1b[38;2;255;135;10m\x1b[44m"},
      {"the palette given its red, green, blue", rgb, true, {0, 208, 9},
       "\x1b[m\x1b[38;2;255;135;0m\x1b[48;2;255;0;0m"},
      {"no blue so dark that it names one of the eight", rgb, true, {0, night, 0},
       "\x1b[m\x1b[38;2;0;0;8m\x1b[40m"},
      {"no way to draw it: the nearest of the palette", palette, false, {0, orange, -1},
       "\x1b[m\x1b[38;5;208m"},
  };
  for (const auto& c : cases) {
    TerminalWriter w;
    w.Start(c.strings, 25, 80);
    EXPECT_EQ(w.DrawsDirectColour(), c.direct) << c.what;
    w.SetLook(c.look);
    EXPECT_EQ(Taken(w), c.bytes) << c.what;
    // The blue changed alone: written, and again when it changes back.
    TerminalLook bluer = c.look;
    bluer.foreground = orange_bluer;
    w.SetLook(bluer);
    const std::string changed = Taken(w);
    EXPECT_NE(changed, "") << c.what;
    w.SetLook(c.look);
    if (c.direct) {
      EXPECT_NE(Taken(w), "") << c.what;
    }
  }
}

}  // namespace
}  // namespace fbrowse::platform
