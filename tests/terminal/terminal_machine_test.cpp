// The terminal backend in a real terminal (tmux), through the demo program: glyphs and colours
// show, keys arrive as their BIOS codes, pasted keys survive dropped type-ahead, a resize
// redraws, and the terminal is given back on every way out.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "terminal/tmux_session.h"

namespace fbrowse::testing {
namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class TerminalMachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (TmuxMissing()) GTEST_SKIP() << "tmux is not installed";
    if (BinaryPath("terminal_demo").empty()) GTEST_SKIP() << "FBROWSE_BINARY_DIR is not set";
  }

  // The demo, with the terminal modes saved before it starts and after it ends.
  std::unique_ptr<TmuxSession> Start(int columns = 80, int rows = 25, const std::string& env = "") {
    TmuxOptions o;
    o.columns = columns;
    o.rows = rows;
    if (env.rfind("TERM=", 0) == 0) {
      o.term = env.substr(5);
    } else if (!env.empty()) {
      std::string name = env.substr(0, env.find('=') + 1);
      std::erase_if(o.environment, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
      o.environment.push_back(env);
    }
    o.command = "stty -g > \"$FBROWSE_SCRATCH/before\"; " + BinaryPath("terminal_demo") +
                "; status=$?; stty -g > \"$FBROWSE_SCRATCH/after\"; exit $status";
    return std::make_unique<TmuxSession>(o);
  }

  void ExpectGivenBack(TmuxSession& s) {
    EXPECT_EQ(s.Query("#{alternate_on}"), "0");
    EXPECT_EQ(s.Query("#{cursor_flag}"), "1");
    std::string before = Slurp(s.scratch() + "/before");
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(Slurp(s.scratch() + "/after"), before);
    EXPECT_EQ(s.Capture().find("READY"), std::string::npos) << s.Capture();
  }
};

TEST_F(TerminalMachineTest, ShowsEveryGlyphInColourAndQuitsCleanly) {
  auto s = Start();
  ASSERT_TRUE(s->WaitForText("READY")) << s->Capture();
  std::string screen = s->Capture();
  // The rows of the C0 controls, Esc among them, and of the C1 range, as glyphs.
  for (const char* row : {"0x   ☺☻♥♦♣♠•◘○◙♂♀♪♫☼", "1x  ►◄↕‼¶§▬↨↑↓→←∟↔▲▼", "7x  pqrstuvwxyz{|}~⌂",
                          "8x  ÇüéâäàåçêëèïîìÄÅ", "9x  ÉæÆôöòûùÿÖÜ¢£¥₧ƒ", "Bx  ░▒▓│┤╡╢╖╕╣║╗╝╜╛┐",
                          "Fx  ≡±≥≤⌠⌡÷≈°∙·√ⁿ²■ "}) {
    EXPECT_NE(screen.find(row), std::string::npos) << row << "\n" << screen;
  }
  EXPECT_NE(screen.find("MODE=03"), std::string::npos) << screen;
  // Light grey (register 7) is drawn as its nearest xterm colour.
  EXPECT_NE(s->CaptureWithEscapes().find("38;5;248"), std::string::npos);
  EXPECT_EQ(s->Query("#{alternate_on}"), "1");

  s->SendKeys({"Escape"});
  EXPECT_EQ(s->WaitForExit(), 0);
  ExpectGivenBack(*s);
  EXPECT_NE(s->Capture().find("demo done"), std::string::npos) << s->Capture();
}

TEST_F(TerminalMachineTest, KeysArriveAsBiosCodes) {
  struct Case {
    const char* key;  // tmux key name
    const char* code;
  };
  const Case cases[] = {
      {"a", "1E61"},      {"Q", "1051"},     {"Enter", "1C0D"}, {"Tab", "0F09"}, {"BTab", "0F00"},
      {"BSpace", "0E08"}, {"C-a", "1E01"},   {"C-c", "2E03"},   {"Up", "4800"},  {"Down", "5000"},
      {"Left", "4B00"},   {"Right", "4D00"}, {"Home", "4700"},  {"End", "4F00"}, {"PPage", "4900"},
      {"NPage", "5100"},  {"IC", "5200"},    {"DC", "5300"},    {"F1", "3B00"},  {"F5", "3F00"},
      {"F10", "4400"},    {"F11", "8500"},   {"F12", "8600"},   {"M-x", "2D00"},
  };
  auto s = Start();
  ASSERT_TRUE(s->WaitForText("READY")) << s->Capture();
  int n = 0;
  for (const Case& c : cases) {
    s->SendKeys({c.key});
    std::string expected = "N=" + std::to_string(++n) + " KEY=" + c.code;
    ASSERT_TRUE(s->WaitForText(expected)) << c.key << " expected " << expected << "\n"
                                          << s->Capture();
  }
  // An escape sequence it does not know gives no key; the next key still arrives.
  s->SendBytes("\x1b[99~");
  s->SendKeys({"b"});
  EXPECT_TRUE(s->WaitForText("N=" + std::to_string(++n) + " KEY=3062")) << s->Capture();
  s->SendKeys({"Escape"});
  EXPECT_EQ(s->WaitForExit(), 0);
}

TEST_F(TerminalMachineTest, PastedTextIsNotDroppedAsTypeAhead) {
  auto s = Start();
  ASSERT_TRUE(s->WaitForText("READY")) << s->Capture();
  // tmux pastes with bracketed paste markers when the program switched them on.
  s->SendBytes("\x1b[200~xyz\x1b[201~");
  EXPECT_TRUE(s->WaitForText("N=3 KEY=2C7A")) << s->Capture();
  s->SendKeys({"Escape"});
  EXPECT_EQ(s->WaitForExit(), 0);
}

// A paste longer than one read of the terminal, with its end marker cut by the read, while
// the program is slow to come back for more: the marker still ends the paste.
TEST_F(TerminalMachineTest, APasteCutByAReadStillEndsWhenTheProgramIsBusy) {
  auto s = Start();
  ASSERT_TRUE(s->WaitForText("READY")) << s->Capture();
  s->SendKeys({"w"});
  ASSERT_TRUE(s->WaitForText("N=1 KEY=1177")) << s->Capture();
  // 256 bytes up to the middle of the end marker, then the rest of it.
  s->SendBytes("\x1b[200~" + std::string(246, 'x') + "\x1b[201~");
  ASSERT_TRUE(s->WaitForText("N=247 KEY=2D78")) << s->Capture();
  s->SendKeys({"Up"});
  EXPECT_TRUE(s->WaitForText("N=248 KEY=4800")) << s->Capture();
  s->SendKeys({"Escape"});
  EXPECT_EQ(s->WaitForExit(), 0);
}

// Keys sent before a screen shows are all dropped, more than one read of them too; keys that
// arrive while it waits are all kept, however many come in one write.
TEST_F(TerminalMachineTest, KeysSentBeforeTheScreenShowsAreDroppedAndKeysSentToItAreKept) {
  auto s = Start();
  ASSERT_TRUE(s->WaitForText("READY")) << s->Capture();
  s->SendBytes("o" + std::string(600, 'b'));
  ASSERT_TRUE(s->WaitForText("N=1 KEY=186F")) << s->Capture();
  s->SendKeys({"c"});
  EXPECT_TRUE(s->WaitForText("N=2 KEY=2E63")) << s->Capture();
  s->SendBytes(std::string(299, 'd') + "e");
  EXPECT_TRUE(s->WaitForText("N=302 KEY=1265")) << s->Capture();
  s->SendKeys({"Escape"});
  EXPECT_EQ(s->WaitForExit(), 0);
}

// What is left of a paste when its screen closes never reaches the next one; a paste sent to
// the next screen does.
TEST_F(TerminalMachineTest, ThePasteLeftWhenItsScreenClosesIsDropped) {
  auto s = Start();
  ASSERT_TRUE(s->WaitForText("READY")) << s->Capture();
  s->SendBytes("\x1b[200~xyozzz\x1b[201~");
  ASSERT_TRUE(s->WaitForText("N=3 KEY=186F")) << s->Capture();
  s->SendBytes("\x1b[200~ab\x1b[201~");
  EXPECT_TRUE(s->WaitForText("N=5 KEY=3062")) << s->Capture();
  s->SendKeys({"Escape"});
  EXPECT_EQ(s->WaitForExit(), 0);
}

TEST_F(TerminalMachineTest, GivesTheTerminalBackOnSignalsAndCrashes) {
  struct Case {
    int signal;  // 0: the demo aborts on "!"
    int status;
  };
  for (Case c : {Case{SIGTERM, 143}, Case{SIGHUP, 129}, Case{SIGINT, 130}, Case{SIGQUIT, 131},
                 Case{0, 128 + SIGABRT}}) {
    SCOPED_TRACE(c.signal);
    auto s = Start();
    ASSERT_TRUE(s->WaitForText("READY")) << s->Capture();
    if (c.signal != 0) {
      ASSERT_TRUE(s->SignalProgram(c.signal));
    } else {
      s->SendKeys({"!"});
    }
    EXPECT_EQ(s->WaitForExit(), c.status);
    ExpectGivenBack(*s);
  }
}

TEST_F(TerminalMachineTest, WhatIsPaintedBeforeALongScanShowsWhileItRuns) {
  TmuxOptions o;
  o.command = BinaryPath("terminal_demo") + " " + BinaryPath("terminal_demo");
  TmuxSession s(o);
  ASSERT_TRUE(s.WaitForText("READY")) << s.Capture();
  s.SendKeys({"s"});
  ASSERT_TRUE(s.WaitForText("SCANNING")) << s.Capture();
  EXPECT_TRUE(s.WaitForText("SCAN DONE")) << s.Capture();
  s.SendKeys({"Escape"});
  EXPECT_EQ(s.WaitForExit(), 0);
}

TEST_F(TerminalMachineTest, ResizeRedrawsAndNeverCrashes) {
  auto s = Start();
  ASSERT_TRUE(s->WaitForText("READY")) << s->Capture();
  s->Resize(40, 10);
  s->SendKeys({"a"});
  ASSERT_TRUE(s->WaitForText("terminal demo")) << s->Capture();
  s->Resize(100, 30);
  s->SendKeys({"b"});
  ASSERT_TRUE(s->WaitForText("N=2 KEY=3062")) << s->Capture();
  EXPECT_NE(s->Capture().find("Fx  ≡±≥≤⌠⌡÷≈°∙·√ⁿ²■"), std::string::npos) << s->Capture();
  s->SendKeys({"Escape"});
  EXPECT_EQ(s->WaitForExit(), 0);
}

TEST_F(TerminalMachineTest, SmallTerminalIsAnUnsupportedMode) {
  for (auto [columns, rows] : {std::pair{39, 10}, std::pair{40, 9}, std::pair{39, 9}}) {
    auto s = Start(columns, rows);
    EXPECT_EQ(s->WaitForExit(), 8);
    EXPECT_NE(s->Capture().find("Unsupported video mode"), std::string::npos) << s->Capture();
    EXPECT_EQ(s->Query("#{alternate_on}"), "0");
  }
}

TEST_F(TerminalMachineTest, NoColorGivesTheMonochromeMode) {
  auto s = Start(80, 25, "NO_COLOR=1");
  ASSERT_TRUE(s->WaitForText("MODE=07")) << s->Capture();
  s->SendKeys({"Escape"});
  EXPECT_EQ(s->WaitForExit(), 0);
}

// The terminal's colour count picks how attributes are drawn: the nearest of 256 colours, the
// ANSI colours, or the monochrome look (reverse for 70h) in mode 7.
TEST_F(TerminalMachineTest, ColoursFollowWhatTheTerminalHas) {
  struct Case {
    const char* term;
    const char* mode;
    const char* shown;  // in the attribute grid, as tmux gives it back
    const char* never;
  };
  for (Case c : {Case{"TERM=tmux-256color", "MODE=03", "38;5;248m", "\x1b[7m"},
                 Case{"TERM=rxvt-unicode", "MODE=03", "38;5;7m", "38;5;248m"},
                 Case{"TERM=xterm", "MODE=03", "\x1b[44mA", "38;5;"},
                 Case{"TERM=xterm-mono", "MODE=07", "\x1b[7mA", "[44m"}}) {
    SCOPED_TRACE(c.term);
    auto s = Start(80, 25, c.term);
    ASSERT_TRUE(s->WaitForText(c.mode)) << s->Capture();
    std::string screen = s->CaptureWithEscapes();
    EXPECT_NE(screen.find(c.shown), std::string::npos) << screen;
    EXPECT_EQ(screen.find(c.never), std::string::npos) << screen;
    s->SendKeys({"Escape"});
    EXPECT_EQ(s->WaitForExit(), 0);
  }
}

TEST_F(TerminalMachineTest, OtherCharacterSetsGetAsciiStandIns) {
  for (const char* locale : {"LC_ALL=C", "LC_ALL=xx_XX.UTF-8"}) {
    auto s = Start(80, 25, locale);
    ASSERT_TRUE(s->WaitForText("READY")) << locale << "\n" << s->Capture();
    std::string screen = s->Capture();
    EXPECT_NE(screen.find("8x  CueaaaaceeeiiiAA"), std::string::npos) << locale << "\n" << screen;
    EXPECT_NE(screen.find("Cx  ++++-++++++++=++"), std::string::npos) << locale << "\n" << screen;
    s->SendKeys({"Escape"});
    EXPECT_EQ(s->WaitForExit(), 0);
  }
}

TEST_F(TerminalMachineTest, DumbTerminalIsAnUnsupportedMode) {
  auto s = Start(80, 25, "TERM=dumb");
  EXPECT_EQ(s->WaitForExit(), 8);
  EXPECT_NE(s->Capture().find("Unsupported video mode"), std::string::npos) << s->Capture();
}

TEST_F(TerminalMachineTest, NotATerminalIsAnUnsupportedModeAndDrawsNothing) {
  TmuxOptions o;
  o.command = BinaryPath("terminal_demo") + " > \"$FBROWSE_SCRATCH/out\" 2>&1";
  TmuxSession s(o);
  EXPECT_EQ(s.WaitForExit(), 8);
  EXPECT_EQ(Slurp(s.scratch() + "/out"), "Unsupported video mode\n");
}

// --help, --version and a bad option are answered without a terminal at all, by fbrowse and
// by the demo alike.
TEST(TerminalCommandLineProgram, AnswersOptionsOnStandardOutputBeforeTakingTheTerminal) {
  if (BinaryPath("terminal_demo").empty()) GTEST_SKIP() << "FBROWSE_BINARY_DIR is not set";
  struct Case {
    const char* option;
    int status;
    const char* output;  // the start of standard output
  };
  for (const char* program : {"fbrowse", "terminal_demo"})
    for (const Case& c :
         {Case{"--version", 0, "fbrowse 1.0.0\n"},
          Case{"--help", 0,
               "Usage: fbrowse [-F] [-R | --raw] [--utf8 | --cp437 | --charset NAME] [--mouse]\n"},
          Case{"-z", 2, ""}}) {
      SCOPED_TRACE(program);
      std::string command = BinaryPath(program) + " " + c.option + " 2>/dev/null </dev/null";
      FILE* p = ::popen(command.c_str(), "r");
      ASSERT_NE(p, nullptr);
      std::string out;
      char buf[256];
      while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
      int status = ::pclose(p);
      EXPECT_TRUE(WIFEXITED(status)) << c.option;
      EXPECT_EQ(WEXITSTATUS(status), c.status) << c.option;
      EXPECT_EQ(out.substr(0, std::string_view(c.output).size()), c.output) << c.option;
      EXPECT_EQ(out.find('\x1b'), std::string::npos) << c.option;
    }
}

}  // namespace
}  // namespace fbrowse::testing
