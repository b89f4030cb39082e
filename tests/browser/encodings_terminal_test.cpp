// Text in other encodings in a real terminal (tmux): a UTF-8 name in the title, accented text
// typed into the search prompt and found in a UTF-8 file and in a code page 437 file, a
// character the code page lacks refused, a Latin-1 file read with --charset, a UTF-16 file
// with its byte-order mark read as text.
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

class EncodingsTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (TmuxMissing()) GTEST_SKIP() << "tmux is not installed";
    char pattern[] = "/tmp/fbrowse_encodings_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
    return ShellQuote((dir_ / name).string());
  }
  static std::string Title(TmuxSession& s) {
    const std::string screen = s.Capture();
    return screen.substr(0, screen.find('\n'));
  }
  // F, `typed` sent as the terminal sends it (UTF-8), Enter.
  static void Search(TmuxSession& s, const std::string& typed) {
    s.SendKeys({"f"});
    ASSERT_TRUE(s.WaitForText("\xE2\x95\x94")) << s.Capture();  // the prompt's frame
    s.SendText(typed);
    s.SendKeys({"Enter"});
  }

  fs::path dir_;
};

TEST_F(EncodingsTerminal, AccentedTextIsNamedTypedAndFoundInUtf8AndInTheCodePage) {
  const std::string lines = "first line\nsecond line\n";
  const std::string utf8 = Write("caf\xC3\xA9.txt", lines + "the caf\xC3\xA9 is open\n");
  TmuxSession s(BinaryPath("fbrowse") + " " + utf8);
  ASSERT_TRUE(s.WaitForText("first line")) << s.Capture();
  EXPECT_NE(Title(s).find("caf\xC3\xA9.txt"), std::string::npos) << Title(s);
  Search(s, "caf\xC3\xA9");
  EXPECT_TRUE(s.WaitForText("fbrowse 1.0")) << s.Capture();
  ASSERT_TRUE(s.WaitForTextGone("first line")) << s.Capture();
  const std::string found = s.Capture();
  EXPECT_EQ(found.find("\nthe caf\xC3\xA9 is open\n"), found.find('\n')) << found;  // on top

  // 日 is not in the code page: the prompt's text stays as it was.
  s.SendKeys({"f"});
  ASSERT_TRUE(s.WaitForText("\xE2\x95\x94")) << s.Capture();
  const std::string before = s.Capture();
  s.SendText("\xE6\x97\xA5");
  s.SendKeys({"End"});  // a key that changes nothing, to know the character was taken
  EXPECT_EQ(s.Capture(), before);
  s.SendKeys({"Escape"});
  ASSERT_TRUE(s.WaitForTextGone("\xE2\x95\x94")) << s.Capture();
  s.SendKeys({"q"});
  EXPECT_EQ(s.WaitForExit(), 0);

  const std::string cp437 = Write("dos.txt", lines + "the caf\x82 is open\n");
  TmuxSession d(BinaryPath("fbrowse") + " " + cp437);
  ASSERT_TRUE(d.WaitForText("first line")) << d.Capture();
  Search(d, "CAF\xC3\xA9");
  ASSERT_TRUE(d.WaitForTextGone("first line")) << d.Capture();
  EXPECT_TRUE(d.WaitForText("the caf\xC3\xA9 is open")) << d.Capture();
  d.SendKeys({"q"});
  EXPECT_EQ(d.WaitForExit(), 0);
}

TEST_F(EncodingsTerminal, ABidirectionalOverrideInANameIsAStandIn) {
  for (const char* lang : {"C.UTF-8", "C"}) {
    TmuxOptions o;
    o.command = BinaryPath("fbrowse") + " " + Write("a\xE2\x80\xAE" "b.txt", "text\n");
    o.environment = {std::string("LANG=") + lang, std::string("LC_ALL=") + lang};
    TmuxSession s(o);
    ASSERT_TRUE(s.WaitForText("text")) << s.Capture();
    const std::string title = Title(s);
    EXPECT_EQ(title.find("\xE2\x80\xAE"), std::string::npos) << lang << ": " << title;
    EXPECT_NE(title.find("b.txt"), std::string::npos) << lang << ": " << title;
    s.SendKeys({"q"});
    EXPECT_EQ(s.WaitForExit(), 0);
  }
}

TEST_F(EncodingsTerminal, ACharsetIsReadAndAUtf16FileWithItsMarkReadsAsText) {
  const std::string latin1 = Write("latin1.txt", "caf\xE9 na\xEFve \xC6r\xF8sk\xF8" "bing\n");
  TmuxSession s(BinaryPath("fbrowse") + " --charset latin1 " + latin1);
  EXPECT_TRUE(s.WaitForText("caf\xC3\xA9 na\xC3\xAFve \xC3\x86r\xC3\xB8sk\xC3\xB8" "bing"))
      << s.Capture();
  EXPECT_NE(Title(s).find("LATIN1"), std::string::npos) << Title(s);
  s.SendKeys({"q"});
  EXPECT_EQ(s.WaitForExit(), 0);

  std::string utf16 = "\xFF\xFE";
  for (char32_t c : std::u32string(U"Hello, w\u00F6rld\n\u65E5\u672C\tx\n")) {
    utf16 += char(c & 0xFF);
    utf16 += char(c >> 8);
  }
  TmuxSession u(BinaryPath("fbrowse") + " " + Write("utf16.txt", utf16));
  EXPECT_TRUE(u.WaitForText("Hello, w\xC3\xB6rld\n\xE6\x97\xA5\xE6\x9C\xAC    x")) << u.Capture();
  EXPECT_NE(Title(u).find("UTF-16"), std::string::npos) << Title(u);
  u.SendKeys({"q"});
  EXPECT_EQ(u.WaitForExit(), 0);
}

}  // namespace
}  // namespace fbrowse::browser
