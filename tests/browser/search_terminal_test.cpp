// The search in a real terminal (tmux), through the built program: F, a typed text and Enter
// find and highlight; N finds the next; a blank entry is refused with the required-field popup
// and any key brings the prompt back as it was; a pasted text arrives whole.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "terminal/tmux_session.h"

namespace fbrowse::testing {
namespace {

// 60 numbered lines, "here is the Target text", 10 more, "another target line", 20 more.
class SearchTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (TmuxMissing()) GTEST_SKIP() << "tmux is not installed";
    if (BinaryPath("fbrowse").empty()) GTEST_SKIP() << "FBROWSE_BINARY_DIR is not set";
    char name[] = "/tmp/fbrowse_search_XXXXXX";
    int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    path_ = name;
    std::ofstream out(path_);
    for (int i = 1; i <= 60; ++i) out << "line " << i << " of the file\n";
    out << "here is the Target text\n";
    for (int i = 61; i <= 70; ++i) out << "line " << i << "\n";
    out << "another target line\n";
    for (int i = 71; i <= 90; ++i) out << "line " << i << "\n";
  }
  void TearDown() override {
    if (!path_.empty()) unlink(path_.c_str());
  }

  std::unique_ptr<TmuxSession> Start() {
    auto s = std::make_unique<TmuxSession>(BinaryPath("fbrowse") + " " + ShellQuote(path_));
    EXPECT_TRUE(s->WaitForText("line 1 of the file")) << s->Capture();
    return s;
  }

  static std::string Row(const std::string& screen, int row) {
    std::istringstream in(screen);
    std::string line;
    for (int r = 0; r <= row && std::getline(in, line); ++r) {
    }
    return line;
  }

  // Waits until the page's top row (screen row 1) reads `text`.
  static bool WaitForTopLine(TmuxSession& s, const std::string& text) {
    for (int i = 0; i < 200; ++i) {
      if (Row(s.Capture(), 1) == text) return true;
      usleep(50'000);
    }
    return false;
  }

  // Opens the prompt and types `text` a key at a time: the prompt drops keys typed ahead of its
  // wait, as a keyboard's type-ahead is dropped.
  static void FindAndType(TmuxSession& s, const std::string& text) {
    s.SendKeys({"f"});
    ASSERT_TRUE(s.WaitForText("Find text")) << s.Capture();
    ASSERT_TRUE(s.TypeEachKey(text, "[")) << s.Capture();
  }

  std::string path_;
};

TEST_F(SearchTerminalTest, FindHighlightsTheMatchOnTopAndNextFindsTheNext) {
  auto s = Start();
  FindAndType(*s, "target");
  s->SendKeys({"Enter"});
  ASSERT_TRUE(WaitForTopLine(*s, "here is the Target text")) << s->Capture();
  // The match stands in an attribute of its own: the colour changes just before and after it.
  EXPECT_NE(Row(s->CaptureWithEscapes(), 1).find("mTarget\x1b["), std::string::npos)
      << Row(s->CaptureWithEscapes(), 1);

  s->SendKeys({"n"});
  ASSERT_TRUE(WaitForTopLine(*s, "another target line")) << s->Capture();
  EXPECT_NE(Row(s->CaptureWithEscapes(), 1).find("mtarget\x1b["), std::string::npos)
      << Row(s->CaptureWithEscapes(), 1);

  // No further occurrence: the page goes to the end of the data, a blank body, and the
  // not-found message stands in row 24 over the end-of-file message of the repaint.
  s->SendKeys({"n"});
  ASSERT_TRUE(s->WaitForText("Text not found")) << s->Capture();
  EXPECT_EQ(Row(s->Capture(), 1), "");
  EXPECT_EQ(s->Capture().find("End of file"), std::string::npos) << s->Capture();
  // The next move clears the message; the end of the data shows its own message again.
  s->SendKeys({"Down"});
  ASSERT_TRUE(s->WaitForText("End of file")) << s->Capture();
  s->SendKeys({"q"});
  EXPECT_EQ(s->WaitForExit(), 0);
}

TEST_F(SearchTerminalTest, BlankEntryShowsTheRequiredPopupAndAnyKeyBringsThePromptBack) {
  auto s = Start();
  s->SendKeys({"f"});
  ASSERT_TRUE(s->WaitForText("Find text")) << s->Capture();
  const std::string prompt = s->Capture();
  s->SendKeys({"Enter"});
  ASSERT_TRUE(s->WaitForText("Cannot be empty")) << s->Capture();
  s->SendKeys({"x"});
  ASSERT_TRUE(s->WaitForTextGone("Cannot be empty")) << s->Capture();
  EXPECT_EQ(s->Capture(), prompt);
  // Esc cancels: the page moves on to the line after the last one shown.
  s->SendKeys({"Escape"});
  EXPECT_TRUE(WaitForTopLine(*s, "line 23 of the file")) << s->Capture();
  s->SendKeys({"q"});
  EXPECT_EQ(s->WaitForExit(), 0);
}

TEST_F(SearchTerminalTest, PastedSearchTextArrivesWhole) {
  auto s = Start();
  s->SendKeys({"f"});
  ASSERT_TRUE(s->WaitForText("Find text")) << s->Capture();
  s->SendBytes("\x1b[200~another\x1b[201~");
  ASSERT_TRUE(s->WaitForText("[another ")) << s->Capture();
  s->SendKeys({"Enter"});
  EXPECT_TRUE(WaitForTopLine(*s, "another target line")) << s->Capture();
  s->SendKeys({"q"});
  EXPECT_EQ(s->WaitForExit(), 0);
}

}  // namespace
}  // namespace fbrowse::testing
