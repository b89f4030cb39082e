// What programs write for a terminal, through the built program in a real terminal (tmux), the
// output made in the test: git's coloured log through a pipe and as git's pager, a manual page
// with bold and underline as overstrike and as SGR, ls and grep in colour, a search for a word
// of a bold heading, and git's short log printed at once with -F. The colours the programs asked
// for are on the cells; no escape or backspace byte shows as a glyph.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "terminal/tmux_session.h"

namespace fbrowse::browser {
namespace {

namespace fs = std::filesystem;
using fbrowse::testing::BinaryPath;
using fbrowse::testing::PaneCell;
using fbrowse::testing::ShellQuote;
using fbrowse::testing::TmuxMissing;
using fbrowse::testing::TmuxOptions;
using fbrowse::testing::TmuxSession;

using Cells = std::vector<std::vector<PaneCell>>;

constexpr int kRed = 1, kGreen = 2, kYellow = 3, kBlue = 4;
constexpr const char* kEscapeGlyph = "\u2190";     // ← : the glyph of 1Bh
constexpr const char* kBackspaceGlyph = "\u25D8";  // ◘ : the glyph of 08h

std::string RowText(const std::vector<PaneCell>& row) {
  std::string text;
  for (const PaneCell& cell : row) text += cell.text;
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The row that begins with `start` (after any blanks), nullptr when none does.
const std::vector<PaneCell>* RowStarting(const Cells& cells, const std::string& start) {
  for (const auto& row : cells) {
    const std::string text = RowText(row);
    const std::size_t first = text.find_first_not_of(' ');
    if (first != std::string::npos && text.compare(first, start.size(), start) == 0) return &row;
  }
  return nullptr;
}

// The cells of the first `word` in the row.
std::vector<PaneCell> WordCells(const std::vector<PaneCell>& row, const std::string& word) {
  const std::size_t at = RowText(row).find(word);
  if (at == std::string::npos) return {};
  return {row.begin() + long(at), row.begin() + long(at + word.size())};
}

// The page body of a capture: the rows between the title line and the key-help line (which
// has arrows of its own).
std::string Body(const std::string& capture) {
  const std::size_t start = capture.find('\n') + 1;
  std::size_t end = capture.find_last_not_of('\n');
  end = capture.rfind('\n', end);
  return capture.substr(start, end - start);
}

// A dark colour drawn bold may show as its bright one.
bool ColourIs(int shown, int asked) {
  return shown == asked || shown == asked + 8;
}

class ProgramOutputTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (TmuxMissing()) GTEST_SKIP() << "tmux is not installed";
    if (BinaryPath("fbrowse").empty()) GTEST_SKIP() << "FBROWSE_BINARY_DIR is not set";
    char pattern[] = "/tmp/fbrowse_programs_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  static bool Missing(const char* program) {
    return std::system(("command -v " + std::string(program) + " > /dev/null").c_str()) != 0;
  }
  // Runs a shell command in the test's directory; true when it succeeded.
  bool Shell(const std::string& command) const {
    const std::string line = "cd " + ShellQuote(dir_.string()) + " && " + command;
    return std::system(("sh -c " + ShellQuote(line) + " > /dev/null 2>&1").c_str()) == 0;
  }
  // A repository of two commits: the second changes a line and adds one.
  void MakeRepository() {
    ASSERT_TRUE(Shell(
        "export GIT_CONFIG_NOSYSTEM=1 HOME=\"$PWD\" && git init -q repo && cd repo && "
        "git config user.name Tester && git config user.email tester@example.com && "
        "printf 'alpha\\nbeta\\ngamma\\n' > f.txt && git add f.txt && git commit -qm first && "
        "printf 'alpha\\nBETA\\ngamma\\ndelta\\n' > f.txt && git commit -qam second"));
  }
  // A manual page with a bold heading, bold and underlined words.
  void MakeManualPage() {
    std::ofstream(dir_ / "demo.1") << ".TH DEMO 1\n"
                                      ".SH NAME\n"
                                      "demo \\- show a page\n"
                                      ".SH SYNOPSIS\n"
                                      ".B demo\n"
                                      ".I file\n"
                                      ".SH DESCRIPTION\n"
                                      "The word\n"
                                      ".B strong\n"
                                      "is bold.\n";
  }
  // The program's options for git, whose own configuration stays out.
  TmuxOptions InDirectory(const std::string& command, const std::string& sub = "") const {
    TmuxOptions o;
    o.command = "export GIT_CONFIG_NOSYSTEM=1 HOME=" + ShellQuote(dir_.string()) + "; " + command;
    o.directory = (dir_ / sub).string();
    return o;
  }

  fs::path dir_;
};

// The commit line in git's yellow, the removed line red, the added lines green; no escape glyph;
// through a pipe and with fbrowse as git's pager alike.
TEST_F(ProgramOutputTerminal, GitLogInItsColours) {
  if (Missing("git")) GTEST_SKIP() << "git is not installed";
  MakeRepository();
  const std::string fbrowse = BinaryPath("fbrowse");
  for (const std::string& command : {"git -c color.ui=always log -p | " + fbrowse,
                                     "PAGER=" + fbrowse + " git -c color.ui=always log -p"}) {
    SCOPED_TRACE(command);
    TmuxSession s(InDirectory(command, "repo"));
    ASSERT_TRUE(s.WaitForText("+delta")) << s.Capture();
    const Cells cells = s.Cells();
    const auto* commit = RowStarting(cells, "commit ");
    const auto* removed = RowStarting(cells, "-beta");
    const auto* added = RowStarting(cells, "+BETA");
    ASSERT_TRUE(commit && removed && added) << s.Capture();
    for (const PaneCell& cell : WordCells(*commit, "commit")) EXPECT_EQ(cell.foreground, kYellow);
    for (const PaneCell& cell : WordCells(*removed, "-beta")) EXPECT_EQ(cell.foreground, kRed);
    for (const PaneCell& cell : WordCells(*added, "+BETA")) EXPECT_EQ(cell.foreground, kGreen);
    EXPECT_EQ(Body(s.Capture()).find(kEscapeGlyph), std::string::npos) << s.Capture();
    EXPECT_NE(s.Capture().find("TTY"), std::string::npos) << s.Capture();  // the view's tag
    s.SendKeys({"q"});
    EXPECT_EQ(s.WaitForExit(), 0);
  }
}

// A manual page as overstrike (MANROFFOPT=-c) and as SGR: the headings and the bold word bold,
// the argument underlined, no backspace or escape glyph; F finds the word of a bold heading.
TEST_F(ProgramOutputTerminal, ManualPageBoldUnderlinedAndSearched) {
  if (Missing("man") || Missing("groff")) GTEST_SKIP() << "man or groff is not installed";
  MakeManualPage();
  const std::string fbrowse = BinaryPath("fbrowse");
  for (const char* formatting : {"MANROFFOPT=-c", "GROFF_SGR=1"}) {
    SCOPED_TRACE(formatting);
    TmuxSession s(
        InDirectory(std::string(formatting) + " MANWIDTH=80 man -P " + fbrowse + " -l demo.1"));
    ASSERT_TRUE(s.WaitForText("DESCRIPTION")) << s.Capture();
    const Cells cells = s.Cells();
    const auto* name = RowStarting(cells, "NAME");
    const auto* synopsis = RowStarting(cells, "demo file");
    const auto* strong = RowStarting(cells, "The word strong");
    ASSERT_TRUE(name && synopsis && strong) << s.Capture();
    for (const PaneCell& cell : WordCells(*name, "NAME")) EXPECT_TRUE(cell.bold);
    for (const PaneCell& cell : WordCells(*synopsis, "demo")) EXPECT_TRUE(cell.bold);
    for (const PaneCell& cell : WordCells(*synopsis, "file")) EXPECT_TRUE(cell.underline);
    for (const PaneCell& cell : WordCells(*strong, "strong")) EXPECT_TRUE(cell.bold);
    for (const PaneCell& cell : WordCells(*strong, "word")) EXPECT_FALSE(cell.bold);
    const std::string screen = Body(s.Capture());
    EXPECT_EQ(screen.find(kBackspaceGlyph), std::string::npos) << screen;
    EXPECT_EQ(screen.find(kEscapeGlyph), std::string::npos) << screen;

    // The search sees the heading as it is shown, and its line comes to the top.
    s.SendKeys({"F"});
    s.SendText("description");  // typed after F, it belongs to F's prompt
    s.SendKeys({"Enter"});
    ASSERT_TRUE(s.WaitForTextGone("NAME")) << s.Capture();
    const Cells found = s.Cells();
    EXPECT_EQ(RowText(found[1]).substr(0, 11), "DESCRIPTION") << s.Capture();
    // The match is highlighted: its cells differ in colour from the page after it.
    EXPECT_NE(found[1][0].background, found[1][20].background) << s.CaptureWithEscapes();
    s.SendKeys({"q"});
    EXPECT_EQ(s.WaitForExit(), 0);
  }
}

// ls colours a directory blue and an executable green; grep colours its match red; all bold.
TEST_F(ProgramOutputTerminal, LsAndGrepInTheirColours) {
  ASSERT_TRUE(
      Shell("mkdir -p listing/subdir && printf 'x\\n' > listing/tool && "
            "chmod +x listing/tool && printf 'one needle here\\n' > hay.txt"));
  const std::string fbrowse = BinaryPath("fbrowse");
  {
    TmuxSession s(InDirectory("LS_COLORS= ls --color=always listing | " + fbrowse));
    ASSERT_TRUE(s.WaitForText("subdir")) << s.Capture();
    const Cells cells = s.Cells();
    const auto* subdir = RowStarting(cells, "subdir");
    const auto* tool = RowStarting(cells, "tool");
    ASSERT_TRUE(subdir && tool) << s.Capture();
    for (const PaneCell& cell : WordCells(*subdir, "subdir")) {
      EXPECT_TRUE(ColourIs(cell.foreground, kBlue)) << cell.foreground;
      EXPECT_TRUE(cell.bold);
    }
    for (const PaneCell& cell : WordCells(*tool, "tool"))
      EXPECT_TRUE(ColourIs(cell.foreground, kGreen)) << cell.foreground;
    EXPECT_EQ(Body(s.Capture()).find(kEscapeGlyph), std::string::npos) << s.Capture();
    s.SendKeys({"q"});
    EXPECT_EQ(s.WaitForExit(), 0);
  }
  {
    TmuxSession s(InDirectory("GREP_COLORS= grep --color=always needle hay.txt | " + fbrowse));
    ASSERT_TRUE(s.WaitForText("one needle here")) << s.Capture();
    const Cells cells = s.Cells();
    const auto* line = RowStarting(cells, "one needle here");
    ASSERT_TRUE(line) << s.Capture();
    for (const PaneCell& cell : WordCells(*line, "needle")) {
      EXPECT_TRUE(ColourIs(cell.foreground, kRed)) << cell.foreground;
      EXPECT_TRUE(cell.bold);
    }
    for (const PaneCell& cell : WordCells(*line, "one")) EXPECT_FALSE(cell.bold);
    EXPECT_EQ(Body(s.Capture()).find(kEscapeGlyph), std::string::npos) << s.Capture();
    s.SendKeys({"q"});
    EXPECT_EQ(s.WaitForExit(), 0);
  }
}

// Which view is in force: a file named shows its escape bytes as glyphs unless -R (or
// FBROWSE=-R) asks for the terminal-text view; a pipe is terminal text unless --raw says no;
// the title's tag says which.
TEST_F(ProgramOutputTerminal, TheOptionsChooseTheView) {
  std::ofstream(dir_ / "red.txt") << "\x1b[31mred\x1b[m text\n";
  const std::string fbrowse = BinaryPath("fbrowse");
  struct Case {
    std::string command;
    bool terminal_text;
  };
  for (const Case& c :
       {Case{fbrowse + " red.txt", false}, Case{fbrowse + " -R red.txt", true},
        Case{fbrowse + " --colour red.txt", true}, Case{"FBROWSE=-R " + fbrowse + " red.txt", true},
        Case{"FBROWSE=-R " + fbrowse + " --raw red.txt", false},
        Case{"cat red.txt | " + fbrowse, true},
        Case{"cat red.txt | " + fbrowse + " --raw", false}}) {
    SCOPED_TRACE(c.command);
    TmuxSession s(InDirectory(c.command));
    ASSERT_TRUE(s.WaitForText("text")) << s.Capture();
    const Cells cells = s.Cells();
    const std::string title = RowText(cells[0]);
    const std::string line = RowText(cells[1]);
    if (c.terminal_text) {
      EXPECT_EQ(line, "red text");
      for (const PaneCell& cell : WordCells(cells[1], "red")) EXPECT_EQ(cell.foreground, kRed);
      EXPECT_NE(title.find(" TTY "), std::string::npos) << title;
    } else {
      EXPECT_EQ(line, std::string(kEscapeGlyph) + "[31mred" + kEscapeGlyph + "[m text");
      EXPECT_EQ(title.find("TTY"), std::string::npos) << title;
    }
    s.SendKeys({"q"});
    EXPECT_EQ(s.WaitForExit(), 0);
  }
}

// With FBROWSE=-F a short log is printed on the shell's screen in git's colours at once.
TEST_F(ProgramOutputTerminal, AShortGitLogIsPrintedAtOnceWithQuitIfOneScreen) {
  if (Missing("git")) GTEST_SKIP() << "git is not installed";
  MakeRepository();
  TmuxOptions o = InDirectory(
      "PAGER=" + BinaryPath("fbrowse") + " FBROWSE=-F git -c color.ui=always log -1; echo end",
      "repo");
  TmuxSession s(o);
  EXPECT_EQ(s.WaitForExit(), 0);
  const Cells cells = s.Cells();
  const auto* commit = RowStarting(cells, "commit ");
  ASSERT_TRUE(commit && RowStarting(cells, "end") && RowStarting(cells, "second")) << s.Capture();
  for (const PaneCell& cell : WordCells(*commit, "commit")) EXPECT_EQ(cell.foreground, kYellow);
  EXPECT_EQ(s.Query("#{alternate_on}"), "0");
}

// 24-bit colours are drawn as they are where the terminal says it takes them (COLORTERM, its
// terminfo entry's own strings for them, or setaf taking red, green, blue), as the nearest of
// the 256 elsewhere; in the browser and printed with -F alike. Rows of the same text whose
// colours differ in their blue alone are each drawn in their own colour, also after a line move.
TEST_F(ProgramOutputTerminal, TwentyFourBitColoursAsTheTerminalTakesThem) {
  if (Missing("tic")) GTEST_SKIP() << "tic is not installed";
  std::ofstream(dir_ / "entries") <<
      "fbrowse-own|tmux with strings of its own for 24-bit colours,\n"
      "\tsetrgbf=\\E[38:2::%p1%d:%p2%d:%p3%dm, setrgbb=\\E[48:2::%p1%d:%p2%d:%p3%dm,\n"
      "\tuse=tmux-256color,\n"
      "fbrowse-rgb|tmux taking 24-bit colours through setaf,\n"
      "\tRGB, colors#0x1000000, pairs#0x10000,\n"
      "\tsetab=\\E[%?%p1%{8}%<%t4%p1%d%e48;2;%p1%{65536}%/%d;%p1%{256}%/%{255}%&%d;"
      "%p1%{255}%&%d%;m,\n"
      "\tsetaf=\\E[%?%p1%{8}%<%t3%p1%d%e38;2;%p1%{65536}%/%d;%p1%{256}%/%{255}%&%d;"
      "%p1%{255}%&%d%;m,\n"
      "\tuse=tmux-256color,\n";
  ASSERT_TRUE(Shell("tic -x -o terminfo entries"));
  {
    std::ofstream lines(dir_ / "blues.txt");
    for (int blue = 100; blue < 130; ++blue)
      lines << "deep \x1b[38;2;10;20;" << blue << "mblue " << blue << "\x1b[m\n";
  }
  std::ofstream(dir_ / "short.txt") << "\x1b[48;2;200;100;50mback\x1b[m\n";
  auto blue_of = [](int blue) { return fbrowse::testing::kPaneRgb + (10 << 16) + (20 << 8) + blue; };
  const std::string fbrowse = BinaryPath("fbrowse");
  const std::string own_terminfo = "TERMINFO=" + ShellQuote((dir_ / "terminfo").string()) + " ";
  const struct {
    std::string setting;
    bool direct;
  } cases[] = {
      {"COLORTERM=truecolor", true},
      {"COLORTERM=24bit", true},
      {"COLORTERM=", false},
      {"COLORTERM=truecolor TERM=tmux", false},  // 8 colours
      {"COLORTERM= " + own_terminfo + "TERM=fbrowse-own", true},
      {"COLORTERM= " + own_terminfo + "TERM=fbrowse-rgb", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    TmuxSession s(InDirectory(c.setting + " " + fbrowse + " -R blues.txt"));
    ASSERT_TRUE(s.WaitForText("blue 121")) << s.Capture();
    for (int move = 0; move < 2; ++move) {
      const Cells cells = s.Cells();
      for (int row = 1; row <= 22; ++row) {  // the page body
        const int blue = 100 + move + row - 1;
        const std::vector<PaneCell> word = WordCells(cells[std::size_t(row)], "blue");
        ASSERT_EQ(word.size(), 4u) << s.Capture();
        if (c.direct) {
          EXPECT_EQ(word[0].foreground, blue_of(blue)) << "row " << row;
        } else {
          EXPECT_LT(word[0].foreground, 256) << "row " << row;
        }
      }
      if (move == 0) {
        s.SendKeys({"j"});
        ASSERT_TRUE(s.WaitForText("blue 122")) << s.Capture();
      }
    }
    s.SendKeys({"q"});
    EXPECT_EQ(s.WaitForExit(), 0);

    TmuxSession printed(InDirectory(c.setting + " " + fbrowse + " -R -F short.txt"));
    EXPECT_EQ(printed.WaitForExit(), 0);
    const Cells cells = printed.Cells();
    const std::vector<PaneCell> word = WordCells(cells[0], "back");
    ASSERT_EQ(word.size(), 4u) << printed.Capture();
    if (c.direct) {
      EXPECT_EQ(word[0].background, fbrowse::testing::kPaneRgb + 0xC86432);
    } else {
      EXPECT_LT(word[0].background, 256);
    }
  }
}

}  // namespace
}  // namespace fbrowse::browser
