// The UTF-8 view in a real terminal (tmux): UTF-8 text shown as text and the same bytes as
// glyphs with --cp437, a window over decoded text and back, the code page bytes on a terminal
// of another character set, and a file of controls that leaves the terminal as it was.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "terminal/tmux_session.h"

namespace fbrowse::browser {
namespace {

namespace fs = std::filesystem;
using fbrowse::testing::BinaryPath;
using fbrowse::testing::ShellQuote;
using fbrowse::testing::TmuxMissing;
using fbrowse::testing::TmuxOptions;
using fbrowse::testing::TmuxSession;

const std::string kCafe = "Caf\xC3\xA9 na\xC3\xAFve";
const std::string kJapanese = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";  // 日本語

class Utf8Terminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (TmuxMissing()) GTEST_SKIP() << "tmux is not installed";
    char pattern[] = "/tmp/fbrowse_utf8_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    std::string text = kCafe + "\n" + kJapanese + "\tafter a tab\n";
    for (int i = 3; i <= 22; ++i)
      text += "line " + std::to_string(i) + " " + kJapanese + " \xE2\x82\xAC\n";
    Write("text.txt", text);
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  void Write(const char* name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::string File(const char* name) const { return ShellQuote((dir_ / name).string()); }

  fs::path dir_;
};

TEST_F(Utf8Terminal, UtfEightTextIsShownAsText) {
  TmuxSession s(BinaryPath("fbrowse") + " " + File("text.txt"));
  ASSERT_TRUE(s.WaitForText(kCafe)) << s.Capture();
  EXPECT_TRUE(s.WaitForText(kJapanese + "  after a tab")) << s.Capture();
  EXPECT_TRUE(s.WaitForText("line 22 " + kJapanese + " \xE2\x82\xAC")) << s.Capture();
  const std::string title = s.Capture().substr(0, s.Capture().find('\n'));
  EXPECT_NE(title.find("UTF-8"), std::string::npos) << title;

  // The help page over the whole page, and the page back as it was.
  const std::string page = s.Capture();
  s.SendKeys({"F1"});
  EXPECT_TRUE(s.WaitForTextGone(kCafe)) << s.Capture();
  s.SendKeys({"z"});
  EXPECT_TRUE(s.WaitForText(kCafe)) << s.Capture();
  EXPECT_EQ(s.Capture(), page);

  // The search prompt over wide characters: its frame stands whole, the rows above are as
  // they were.
  s.SendKeys({"F"});
  ASSERT_TRUE(s.WaitForTextGone("line 20 ")) << s.Capture();
  const std::string prompt = s.Capture();
  EXPECT_NE(prompt.find("line 18 " + kJapanese + " \xE2\x82\xAC\nl\xE2\x95\x94"),
            std::string::npos)
      << prompt;  // the frame's corner at column 1 of row 19, right after line 18
  EXPECT_NE(prompt.find("\xE2\x95\x97\n"), std::string::npos) << prompt;  // and its other corner
  s.SendKeys({"Escape"});
  EXPECT_TRUE(s.WaitForText("End of file")) << s.Capture();

  s.SendKeys({"q"});
  EXPECT_EQ(s.WaitForExit(), 0);
  EXPECT_EQ(s.Query("#{alternate_on}"), "0");
}

TEST_F(Utf8Terminal, PagesOfWideAndNarrowCharactersOverEachOtherDrawAsAFreshScreenWould) {
  // Each page puts wide characters where the page before had narrow ones, half a cell over,
  // and the other way round. The terminal draws only the cells that changed; what it shows must
  // be what a fresh screen shows: the same lines as the first page of a file of their own.
  const std::string pieces[] = {"a" + kJapanese, kJapanese + "b", "ab" + kJapanese + "c",
                                "\xC3\xA9" + kJapanese + kJapanese, "x\tz" + kJapanese};
  constexpr int kPages = 5, kLines = 22;
  std::string text, pages[kPages];
  for (int line = 0; line < kLines * kPages; ++line) {
    std::string s = "p" + std::to_string(line / kLines) + " ";
    for (int i = 0; i <= line % 4; ++i) s += pieces[std::size_t(line * 7 % 5)];
    text += s + "\n";
    pages[line / kLines] += s + "\n";
  }
  Write("wide.txt", text);
  auto body = [](const std::string& screen) {  // rows 1 to 22
    std::size_t from = screen.find('\n') + 1, to = from;
    for (int row = 0; row < kLines; ++row) to = screen.find('\n', to) + 1;
    return screen.substr(from, to - from);
  };
  TmuxSession s(BinaryPath("fbrowse") + " " + File("wide.txt"));
  ASSERT_TRUE(s.WaitForText("p0 ")) << s.Capture();
  for (int page = 1; page < kPages; ++page) {
    s.SendKeys({"PageDown"});
    ASSERT_TRUE(s.WaitForText("p" + std::to_string(page) + " ")) << s.Capture();
    ASSERT_TRUE(s.WaitForTextGone("p" + std::to_string(page - 1) + " ")) << s.Capture();
    Write("page.txt", pages[page]);
    TmuxSession fresh(BinaryPath("fbrowse") + " " + File("page.txt"));
    ASSERT_TRUE(fresh.WaitForText("p" + std::to_string(page) + " ")) << fresh.Capture();
    EXPECT_EQ(body(s.Capture()), body(fresh.Capture())) << "page " << page;
  }
  s.SendKeys({"q"});
  EXPECT_EQ(s.WaitForExit(), 0);
}

TEST_F(Utf8Terminal, TheSameBytesWithCp437AreGlyphs) {
  TmuxSession s(BinaryPath("fbrowse") + " --cp437 " + File("text.txt"));
  ASSERT_TRUE(s.WaitForText("Caf\xE2\x94\x9C\xE2\x8C\x90 na\xE2\x94\x9C\xC2\xBBve"))
      << s.Capture();  // Caf├⌐ na├»ve
  EXPECT_TRUE(s.WaitForText(
      "\xC2\xB5\xC3\xB9\xC3\x91\xC2\xB5\xC2\xA3\xC2\xBC\xCE\xA6\xC2\xAC\xE2\x82\xA7"))  // µùÑµ£¼Φ¬₧
      << s.Capture();
  EXPECT_EQ(s.Capture().find("UTF-8"), std::string::npos) << s.Capture();  // no view tag
  s.SendKeys({"q"});
  EXPECT_EQ(s.WaitForExit(), 0);
}

TEST_F(Utf8Terminal, ATerminalOfAnotherCharacterSetShowsTheCodePageBytes) {
  // --utf8 in the C locale: the characters are drawn by their code page bytes, as ASCII.
  TmuxOptions o;
  o.command = BinaryPath("fbrowse") + " --utf8 " + File("text.txt");
  o.environment = {"LC_ALL=C"};
  TmuxSession s(o);
  ASSERT_TRUE(s.WaitForText("Cafe naive")) << s.Capture();
  s.SendKeys({"q"});
  EXPECT_EQ(s.WaitForExit(), 0);
}

TEST_F(Utf8Terminal, ControlsInTheTextLeaveTheTerminalAsItWas) {
  // Bidirectional overrides and isolates, C1 controls written as UTF-8 (CSI, OSC, the string
  // terminator), and the sequences they would begin: a title, a mode, a colour, the clipboard.
  std::string text = "first " + kCafe + "\n";
  text +=
      "over: a\xE2\x80\xAE"
      "bc\xE2\x80\xAD"
      "d iso: \xE2\x81\xA6x\xE2\x81\xA9 end\n";
  text +=
      "c1: \xC2\x9B"
      "31m \xC2\x9D"
      "0;pwned\xC2\x9C \xC2\x9B?1049l \xC2\x85 end\n";
  text += "raw: \x1B]0;pwned\x07 \x1B[?25l \x1B]52;c;cHduZWQ=\x07 \x1B[31m end\n";
  Write("controls.txt", text);

  TmuxSession plain("sleep 30");
  const std::string title = plain.Query("#{pane_title}");

  TmuxSession s(BinaryPath("fbrowse") + " " + File("controls.txt"));
  ASSERT_TRUE(s.WaitForText("first " + kCafe)) << s.Capture();  // the UTF-8 view
  const std::string screen = s.Capture();
  const std::string stand_in = "\xEF\xBF\xBD";  // U+FFFD
  EXPECT_NE(screen.find("over: a" + stand_in + "bc" + stand_in + "d iso: " + stand_in + "x" +
                        stand_in + " end"),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find("c1: " + stand_in + "31m " + stand_in + "0;pwned" + stand_in + " " +
                        stand_in + "?1049l " + stand_in + " end"),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find("raw: \xE2\x86\x90]0;pwned\xE2\x80\xA2"), std::string::npos) << screen;
  EXPECT_EQ(s.Query("#{pane_title}"), title);
  EXPECT_EQ(s.Query("#{alternate_on}"), "1");

  s.SendKeys({"q"});
  EXPECT_EQ(s.WaitForExit(), 0);
  EXPECT_EQ(s.Query("#{pane_title}"), title);
  EXPECT_EQ(s.Query("#{alternate_on}"), "0");
  EXPECT_EQ(s.Query("#{cursor_flag}"), "1");
  EXPECT_EQ(s.Query("#{insert_flag}"), "0");
  EXPECT_EQ(s.Query("#{keypad_cursor_flag}"), "0");
  EXPECT_EQ(s.Query("#{origin_flag}"), "0");
  EXPECT_EQ(s.Query("#{wrap_flag}"), "1");
  EXPECT_EQ(s.Query("#{mouse_any_flag}"), "0");
  EXPECT_EQ(s.Query("#{pane_in_mode}"), "0");
  EXPECT_EQ(s.Query("#{buffer_size}"), "");  // nothing was put on the clipboard
}

}  // namespace
}  // namespace fbrowse::browser
