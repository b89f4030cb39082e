// Hostile terminal text through the real program in tmux: a stream full of sequences that
// would set the title, the clipboard, the terminal's modes, reset it or move its cursor, cut
// and mixed with overstrike, C1 controls and UTF-8, paged through in the terminal-text view.
// Nothing of it may reach the terminal: its title and modes stay the program's, and every cell
// shows a printable character.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "terminal/tmux_session.h"

namespace fbrowse::browser {
namespace {

namespace fs = std::filesystem;
using fbrowse::testing::BinaryPath;
using fbrowse::testing::ShellQuote;
using fbrowse::testing::TmuxMissing;
using fbrowse::testing::TmuxSession;

// Lines of text with sequences of every kind dropped in, some cut short.
std::string HostileText(unsigned seed) {
  const std::string pieces[] = {
      "\x1b]0;PWNED-TITLE\x07",           // window title
      "\x1b]2;PWNED-TITLE\x1b\\",         // the same, ended by ST
      "\x1b]52;c;UFdORUQ=\x07",           // clipboard
      "\x1b[?1049l",                      // leave the alternate screen
      "\x1b[?25l",                        // hide the cursor
      "\x1b[?1000h\x1b[?1006h",           // mouse reports
      "\x1b[4h",                          // insert mode
      "\x1b[?6h",                         // origin mode
      "\x1b[?7l",                         // no wrap at the right margin
      "\x1b" "c",                         // reset the terminal
      "\x1b[2J\x1b[H",                    // clear and home
      "\x1b[10;10H",                      // move the cursor
      "\x1b[6n",                          // ask for the cursor's place
      "\x1bP+q544e\x1b\\",                // a DCS query
      "\x1b_apc\x1b\\",                   // APC
      "\x9b" "31m",                       // a raw C1 CSI
      "\xc2\x9b" "2J",                    // a UTF-8 C1 CSI
      "\x1b[31;1m",                       // plain colour, allowed
      "\x1b[38;2;10;200;30m",
      "\x1b]8;;http://x\x1b\\link\x1b]8;;\x1b\\",
      "N\bNA\bAM\bME\bE",                 // overstrike
      "_\bu_\bn",
      "\b\b\b",
      "\x1b[",                            // cut
      "\x1b]0;never ended ",
      "\xe2\x80\xae",                     // a bidirectional override
      "\xff\xfe",                         // invalid UTF-8
  };
  std::mt19937 random(seed);
  std::string text;
  for (int line = 0; line < 200; ++line) {
    text += "line " + std::to_string(line) + " ";
    const int n = int(random() % 6);
    for (int i = 0; i < n; ++i) {
      text += pieces[random() % std::size(pieces)];
      text += "word ";
    }
    text += "\n";
  }
  return text;
}

TEST(InjectionTerminal, HostileTerminalTextNeverReachesTheTerminal) {
  if (TmuxMissing()) GTEST_SKIP() << "tmux is not installed";
  char pattern[] = "/tmp/fbrowse_injection_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path dir = pattern;
  for (unsigned seed : {1u, 2u, 3u}) {
    const fs::path file = dir / ("hostile" + std::to_string(seed));
    std::ofstream(file, std::ios::binary) << HostileText(seed);
    TmuxSession s("cat " + ShellQuote(file.string()) + " | " + BinaryPath("fbrowse"));
    ASSERT_TRUE(s.WaitForText("line 21")) << s.Capture();
    const std::string title = s.Query("#{pane_title}");
    auto top_line = [&] {
      const std::string screen = s.Capture();
      const std::size_t from = screen.find('\n') + 1;
      return screen.substr(from, screen.find(' ', screen.find(' ', from) + 1) - from);
    };
    for (int page = 0; page < 8; ++page) {
      const std::string before = top_line();
      s.SendKeys({"Space"});
      for (int i = 0; i < 200 && top_line() == before; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ASSERT_NE(top_line(), before) << s.Capture();
      EXPECT_EQ(s.Query("#{pane_title}"), title) << "seed " << seed;
      EXPECT_EQ(s.Query("#{alternate_on}"), "1") << "seed " << seed;
      EXPECT_EQ(s.Query("#{mouse_any_flag}#{insert_flag}#{origin_flag}#{wrap_flag}"), "0001")
          << "seed " << seed;
      for (const auto& row : s.Cells()) {
        for (const auto& cell : row) {
          ASSERT_FALSE(cell.text.empty());
          const unsigned char c = cell.text[0];
          EXPECT_TRUE(c >= 0x20 && c != 0x7F) << "seed " << seed << ": " << s.Capture();
          EXPECT_NE(cell.text, "\xc2\x9b") << "seed " << seed;
        }
      }
      EXPECT_EQ(s.Capture().find("PWNED"), std::string::npos) << "seed " << seed;
    }
    s.SendKeys({"q"});
    EXPECT_EQ(s.WaitForExit(), 0);
    EXPECT_EQ(s.Query("#{alternate_on}"), "0");
    EXPECT_EQ(s.Query("#{pane_title}"), title) << "seed " << seed;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace fbrowse::browser
