// The title line and the match hint in a real terminal (tmux), through the built program: the
// name as it was given, its escape characters and bytes from 80h up shown as glyphs and never
// obeyed; the position after the page moves; the hint for a match right of the view.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "terminal/tmux_session.h"

namespace fbrowse::browser {
namespace {

namespace fs = std::filesystem;
using fbrowse::testing::BinaryPath;
using fbrowse::testing::ShellQuote;
using fbrowse::testing::TmuxMissing;
using fbrowse::testing::TmuxOptions;
using fbrowse::testing::TmuxSession;

// A long name whose end holds an escape sequence, a bell and code page 437 letters.
const std::string kName = "a long name that runs on and on \x1B]0;own\x07 \x82t\x82.txt";
// Its end as the glyphs show it.
const std::string kNameEnd = "←]0;own• été.txt";

std::string Row(const std::string& screen, int row) {
  std::istringstream in(screen);
  std::string line;
  for (int r = 0; r <= row && std::getline(in, line); ++r) {
  }
  return line;
}

class TitleLineTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (TmuxMissing()) GTEST_SKIP() << "tmux is not installed";
    if (BinaryPath("fbrowse").empty()) GTEST_SKIP() << "FBROWSE_BINARY_DIR is not set";
    char pattern[] = "/tmp/fbrowse_title_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    // The first line has a match far right of the view.
    std::string text = std::string(490, 'x') + "needle\n";
    for (int i = 2; i <= 100; ++i) text += "row " + std::to_string(i) + "\n";
    std::ofstream(dir_ / kName, std::ios::binary) << text;
    text_ = text;
    first_percent_ = PercentAfter(22);  // the first page of 25 rows
  }
  // The position when the first page shows `lines` lines (R - 3 on R rows).
  std::string PercentAfter(int lines) const {
    std::size_t end = 0;
    for (int line = 0; line < lines; ++line) end = text_.find('\n', end) + 1;
    return std::to_string(end * 100 / text_.size()) + "%";
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  std::unique_ptr<TmuxSession> Start(int columns, int rows) {
    TmuxOptions options;
    options.command = BinaryPath("fbrowse") + " " + ShellQuote(kName);
    options.directory = dir_.string();
    options.columns = columns;
    options.rows = rows;
    auto s = std::make_unique<TmuxSession>(options);
    EXPECT_TRUE(s->WaitForText("row 2")) << s->Capture();
    return s;
  }

  static bool HasPosition(const std::string& row, const std::string& position) {
    const std::string want = " fbrowse 1.0   " + position + " ";
    return row.compare(0, want.size(), want) == 0;
  }
  // Waits until row 0 reads `position` in its place, and gives the row ("" if it never does).
  static std::string TitleWith(TmuxSession& s, const std::string& position) {
    for (int i = 0; i < 200; ++i) {
      const std::string row = Row(s.Capture(), 0);
      if (HasPosition(row, position)) return row;
      usleep(50'000);
    }
    return "";
  }

  fs::path dir_;
  std::string text_;
  std::string first_percent_;
};

TEST_F(TitleLineTerminal, At80x25TheTitleNamesTheFileAndFollowsThePage) {
  auto s = Start(80, 25);
  const std::string pad = std::string(19 - first_percent_.size(), ' ') + std::string(9, ' ');
  EXPECT_EQ(TitleWith(*s, first_percent_),
            " fbrowse 1.0   " + first_percent_ + pad + "a long name that... " + kNameEnd);
  EXPECT_EQ(s->Query("#{pane_title}").find("own"), std::string::npos) << "the name was obeyed";

  for (const auto& [key, position] :
       {std::pair{"End", std::string("100%")}, std::pair{"Right", std::string("100%  col 8")},
        std::pair{"Left", std::string("100%")}, std::pair{"Home", first_percent_}}) {
    s->SendKeys({key});
    const std::string row = TitleWith(*s, position);
    EXPECT_NE(row, "") << key << "\n" << s->Capture();
    EXPECT_EQ(row.substr(43), "a long name that... " + kNameEnd) << key;
  }

  // The search puts the match's line on top, out of view; row 24 says where it is.
  s->SendKeys({"f"});
  ASSERT_TRUE(s->WaitForText("Find text")) << s->Capture();
  ASSERT_TRUE(s->TypeEachKey("needle", "[")) << s->Capture();
  s->SendKeys({"Enter"});
  ASSERT_TRUE(s->WaitForText(" match at col 490 ->")) << s->Capture();
  EXPECT_EQ(Row(s->Capture(), 1), std::string(80, 'x')) << "the view is not shifted";
  s->SendKeys({"Down"});
  EXPECT_TRUE(s->WaitForTextGone("match at col")) << s->Capture();

  s->SendKeys({"q"});
  EXPECT_EQ(s->WaitForExit(), 0);
  EXPECT_EQ(s->Query("#{alternate_on}"), "0");
}

TEST_F(TitleLineTerminal, OnAWideTerminalTheNameAndPositionShowWhole) {
  auto s = Start(132, 40);
  const std::string first_percent = PercentAfter(40 - 3);
  const std::string row = TitleWith(*s, first_percent);
  EXPECT_NE(row.find(kNameEnd), std::string::npos) << s->Capture();
  EXPECT_EQ(row.find("own\x07"), std::string::npos) << "no raw byte of the name";
  EXPECT_EQ(s->Query("#{pane_title}").find("own"), std::string::npos) << "the name was obeyed";
  s->SendKeys({"Right"});
  EXPECT_NE(TitleWith(*s, first_percent + "  col 8").find(kNameEnd), std::string::npos)
      << s->Capture();
  s->SendKeys({"q"});
  EXPECT_EQ(s->WaitForExit(), 0);
}

}  // namespace
}  // namespace fbrowse::browser
