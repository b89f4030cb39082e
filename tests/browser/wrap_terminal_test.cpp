// Wrap mode in a real terminal (tmux), through the built program, at 80 x 25 and 132 x 43, on
// lines of 0, 79, 80, 81, 300 and 100,000 characters with tabs and wide characters at the row
// ends: the rows as folded, the row moves through them and back to the same top row, G, a
// search that lands inside the long line, = with the row, w back to the cut lines at the same
// line, Right's message; and G following a file that grows.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "terminal/tmux_session.h"

namespace fbrowse::browser {
namespace {

namespace fs = std::filesystem;
using fbrowse::testing::BinaryPath;
using fbrowse::testing::ShellQuote;
using fbrowse::testing::TmuxMissing;
using fbrowse::testing::TmuxSession;
using namespace std::chrono_literals;

const std::string kWide = "\xE6\xBC\xA2";  // two columns
const std::string kNeedle = "NEEDLE";

std::string Letters(std::size_t n, std::size_t from = 0) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += char('a' + (from + i) % 26);
  return s;
}

// The file: each line a piece of text (ASCII, tabs and the wide character only).
std::vector<std::string> Lines() {
  std::string huge = Letters(100000);
  huge.replace(50003, kNeedle.size(), kNeedle);
  return {"",
          Letters(79),
          Letters(80, 1),
          Letters(81, 2),
          Letters(300, 3),
          std::string(77, 'x') + "\tT",
          std::string(79, 'e') + kWide + kWide + "f",
          std::string(130, 'g') + "\t" + std::string(20, 'h') + kWide,
          huge,
          "the last line"};
}

// The rows of a line as the terminal shows them at `columns`, trailing blanks cut.
std::vector<std::string> Fold(const std::string& line, std::size_t columns) {
  std::vector<std::string> rows(1);
  std::size_t column = 0;
  for (std::size_t i = 0; i < line.size();) {
    const bool wide = line.compare(i, kWide.size(), kWide) == 0;
    const std::size_t needs = wide ? 2 : 1;
    if (column > 0 && column + needs > columns) {
      rows.emplace_back();
      column = 0;
    }
    if (wide) {
      rows.back() += kWide;
      column += 2;
      i += kWide.size();
    } else if (line[i] == '\t') {
      const std::size_t to = std::min(columns, column + 8 - column % 8);
      rows.back().append(to - column, ' ');
      column = to;
      ++i;
    } else {
      rows.back() += line[i++];
      ++column;
    }
  }
  for (std::string& r : rows) r.erase(r.find_last_not_of(' ') + 1);
  return rows;
}

// Every row of the file, and the index of the row each line starts at.
struct Rows {
  std::vector<std::string> text;
  std::vector<std::size_t> line_start;
  Rows(const std::vector<std::string>& lines, std::size_t columns) {
    for (const std::string& line : lines) {
      line_start.push_back(text.size());
      for (std::string& r : Fold(line, columns)) text.push_back(std::move(r));
    }
  }
  // The page from row `top`: page_rows rows, blank past the end.
  std::vector<std::string> Page(std::size_t top, std::size_t page_rows) const {
    std::vector<std::string> page;
    for (std::size_t i = top; i < top + page_rows; ++i) page.push_back(i < text.size() ? text[i] : "");
    return page;
  }
};

std::vector<std::string> CaptureRows(TmuxSession& s) {
  std::vector<std::string> rows;
  std::istringstream in(s.Capture());
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  return rows;
}

bool WaitForPage(TmuxSession& s, const std::vector<std::string>& want,
                 std::chrono::milliseconds timeout = 5s) {
  for (auto until = std::chrono::steady_clock::now() + timeout;;) {
    std::vector<std::string> rows = CaptureRows(s);
    rows.resize(want.size() + 1);
    if (std::equal(want.begin(), want.end(), rows.begin() + 1)) return true;
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(20ms);
  }
}

class WrapTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (TmuxMissing()) GTEST_SKIP() << "tmux is not installed";
    if (BinaryPath("fbrowse").empty()) GTEST_SKIP() << "FBROWSE_BINARY_DIR is not set";
    char pattern[] = "/tmp/fbrowse_wrap_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  std::string Write(const std::vector<std::string>& lines) const {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    std::ofstream(dir_ / "lines.txt", std::ios::binary) << text;
    return (dir_ / "lines.txt").string();
  }

  fs::path dir_;
};

struct Size {
  std::size_t columns, rows;
};

TEST_F(WrapTerminal, RowsMovesGSearchAndBackToCutLines) {
  const std::vector<std::string> lines = Lines();
  const std::string path = Write(lines);
  for (const Size size : {Size{80, 25}, Size{132, 43}}) {
    SCOPED_TRACE(std::to_string(size.columns) + " x " + std::to_string(size.rows));
    const Rows rows(lines, size.columns);
    const std::size_t page_rows = size.rows - 3;
    const std::size_t last = rows.text.size();  // the end, after the final line feed
    TmuxSession s(BinaryPath("fbrowse") + " --wrap " + ShellQuote(path), int(size.columns),
                  int(size.rows));
    std::size_t top = 0;
    ASSERT_TRUE(WaitForPage(s, rows.Page(top, page_rows))) << s.Capture();
    EXPECT_NE(CaptureRows(s)[0].find("%  wrap"), std::string::npos) << s.Capture();

    // Down, Up, PgDn, PgUp, Space and b through the folded lines and back to the first row.
    struct Move {
      const char* key;
      int rows;
    };
    const int page = int(page_rows);  // the body's rows less one: the rows a page shows
    const std::vector<Move> moves = {
        {"Down", 1},      {"Down", 1},       {"j", 1},      {"NPage", page}, {"Down", 1},
        {"Up", -1},       {"k", -1},         {"Space", page}, {"NPage", page}, {"Down", 1},
        {"PPage", -page}, {"b", -page},      {"Up", -1},    {"PPage", -page}, {"Up", -1},
        {"Up", -1}};
    for (const Move& m : moves) {
      top = std::size_t(std::clamp<long>(long(top) + m.rows, 0, long(last)));
      s.SendKeys({m.key});
      ASSERT_TRUE(WaitForPage(s, rows.Page(top, page_rows)))
          << m.key << " to row " << top << "\n" << s.Capture();
    }
    EXPECT_EQ(top, 0u);

    // G: the last screenful of rows.
    s.SendKeys({"G"});
    top = last - page_rows;
    ASSERT_TRUE(WaitForPage(s, rows.Page(top, page_rows))) << "G\n" << s.Capture();
    s.SendKeys({"Up"});
    ASSERT_TRUE(WaitForPage(s, rows.Page(--top, page_rows))) << "Up after G\n" << s.Capture();

    // A search from the start lands on the row of the match, inside the long line.
    s.SendKeys({"g"});
    ASSERT_TRUE(WaitForPage(s, rows.Page(0, page_rows))) << s.Capture();
    s.SendText("/" + kNeedle);
    s.SendKeys({"Enter"});
    const std::size_t match_row = rows.line_start[8] + 50003 / size.columns;
    ASSERT_TRUE(WaitForPage(s, rows.Page(match_row, page_rows))) << "/\n" << s.Capture();
    s.SendKeys({"Down"});
    ASSERT_TRUE(WaitForPage(s, rows.Page(match_row + 1, page_rows))) << s.Capture();

    // = tells the line and the row within it.
    s.SendKeys({"="});
    const std::string place =
        "line 9  row " + std::to_string(match_row + 1 - rows.line_start[8] + 1) + "  byte";
    ASSERT_TRUE(s.WaitForText(place)) << place << "\n" << s.Capture();

    // Right says once that it does nothing here.
    s.SendKeys({"Right"});
    ASSERT_TRUE(s.WaitForText("Right and Left do nothing")) << s.Capture();
    ASSERT_TRUE(WaitForPage(s, rows.Page(match_row + 1, page_rows))) << s.Capture();

    // w: the cut lines again, from the start of the line that held the top row.
    s.SendKeys({"w"});
    std::vector<std::string> cut;
    for (std::size_t i = 8; i < 8 + page_rows; ++i)
      cut.push_back(i < lines.size() ? Fold(lines[i], size.columns)[0] : "");
    ASSERT_TRUE(WaitForPage(s, cut)) << "w\n" << s.Capture();
    EXPECT_EQ(CaptureRows(s)[0].find("%  wrap"), std::string::npos) << s.Capture();
    s.SendKeys({"Right"});  // shifts again
    cut[0] = Letters(size.columns, 8);
    ASSERT_TRUE(WaitForPage(s, {cut[0]})) << "Right\n" << s.Capture();
    s.SendKeys({"q"});
    EXPECT_EQ(s.WaitForExit(), 0);
  }
}

// G in wrap mode on a file that grows: its last row stays on the last row of the page as long
// lines are added, until another key.
TEST_F(WrapTerminal, GFollowsAGrowingFileByRows) {
  std::vector<std::string> lines;
  for (int i = 0; i < 30; ++i) lines.push_back("line " + std::to_string(i) + " " + Letters(150));
  const std::string path = Write(lines);
  TmuxSession s(BinaryPath("fbrowse") + " " + ShellQuote(path));
  ASSERT_TRUE(s.WaitForText("line 0")) << s.Capture();
  s.SendKeys({"w"});
  s.SendKeys({"G"});
  for (int n = 0; n < 5; ++n) {
    std::this_thread::sleep_for(200ms);
    const std::string added = "added " + std::to_string(n) + " " + Letters(100) + "-end";
    std::ofstream(path, std::ios::app | std::ios::binary) << added << "\n";
    const std::vector<std::string> folded = Fold(added, 80);
    bool shown = false;
    for (auto until = std::chrono::steady_clock::now() + 5s;
         !shown && std::chrono::steady_clock::now() < until;
         std::this_thread::sleep_for(20ms)) {
      const std::vector<std::string> rows = CaptureRows(s);
      shown = rows.size() > 22 && rows[21] == folded[0] && rows[22] == folded[1];
    }
    ASSERT_TRUE(shown) << added << "\n" << s.Capture();
  }
  s.SendKeys({"q"});
  EXPECT_EQ(s.WaitForExit(), 0);
}

}  // namespace
}  // namespace fbrowse::browser
