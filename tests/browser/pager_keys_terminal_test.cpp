// The pager keys in a real terminal (tmux), through the built program, at 80 x 25 and 132 x 43:
// each key of the key table moves the page as its row says, held to the line rules applied to
// the whole file; Space then q quits; G follows a file that grows and a slow FIFO until another
// command; h lists every row of the table and gives the page back; keys held down are all
// taken.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "browser/key_table.h"
#include "browser/records/key_list.h"
#include "terminal/tmux_session.h"

namespace fbrowse::browser {
namespace {

namespace fs = std::filesystem;
using fbrowse::testing::BinaryPath;
using fbrowse::testing::ShellQuote;
using fbrowse::testing::TmuxMissing;
using fbrowse::testing::TmuxSession;
using namespace std::chrono_literals;

std::vector<std::string> Rows(const std::string& capture) {
  std::vector<std::string> rows;
  std::istringstream in(capture);
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  return rows;
}

// The line rules over the whole file, on file offsets, and the page they show.
struct Model {
  const std::string& s;
  int page_lines;  // body_rows - 1
  int body_rows;
  int columns;
  std::size_t top = 0;
  std::size_t hidden = 0;  // columns shifted out at the left

  std::size_t WalkBack(std::size_t p) const {
    for (;;) {
      if (p == 0) return 0;
      if (s[--p] == '\n') return p + 1;
    }
  }
  std::size_t LineUp(std::size_t p) const { return p == 0 ? p : WalkBack(p - 1); }
  std::size_t LineDown(std::size_t p) const {
    if (p >= s.size()) return p;
    ++p;
    for (;;) {
      if (p >= s.size()) return WalkBack(p);
      if (s[p++] == '\n') return p;
    }
  }
  std::size_t Up(std::size_t p, int n) const {
    while (n-- > 0) p = LineUp(p);
    return p;
  }
  std::size_t Down(std::size_t p, int n) const {
    while (n-- > 0) p = LineDown(p);
    return p;
  }
  std::size_t End(std::size_t p) const {
    for (std::size_t q = Down(p, page_lines); q != p; q = Down(q, page_lines)) p = q;
    return p;
  }

  // Moves as the key table says the key named `key` (a tmux key name) moves the page.
  void Press(const std::string& key) {
    auto is = [&key](std::initializer_list<const char*> names) {
      for (const char* n : names)
        if (key == n) return true;
      return false;
    };
    if (is({"Down", "j", "J", "C-n", "C-e"})) {
      top = LineDown(top);
    } else if (is({"Up", "k", "K", "C-p", "C-y"})) {
      top = LineUp(top);
    } else if (is({"NPage", "Space", "C-f", "C-v", "Enter", "-"})) {
      top = Down(top, page_lines);
    } else if (is({"PPage", "b", "B", "C-b", "M-v"})) {
      top = Up(top, page_lines);
    } else if (is({"d", "D", "C-d"})) {
      top = Down(top, body_rows / 2);
    } else if (is({"u", "U", "C-u"})) {
      top = Up(top, body_rows / 2);
    } else if (is({"Home", "g", "<"})) {
      top = 0;
      hidden = 0;
    } else if (is({"End"})) {
      top = End(top);
    } else if (is({"G", ">"})) {
      top = Up(s.size(), page_lines);
    } else if (is({"Right"})) {
      hidden += 8;
    } else if (is({"Left"})) {
      hidden = 0;
    } else {
      ADD_FAILURE() << "no model for " << key;
    }
  }

  // Rows 1 to page_lines as the terminal shows them (the lines hold no tabs or controls).
  std::vector<std::string> Page() const {
    std::vector<std::string> rows;
    std::size_t p = top;
    for (int r = 0; r < page_lines; ++r) {
      std::string line;
      if (p < s.size()) {
        std::size_t lf = s.find('\n', p);
        const std::size_t end = lf == std::string::npos ? s.size() : lf;
        line = s.substr(p, end - p);
        p = lf == std::string::npos ? s.size() : lf + 1;
      }
      rows.push_back(line.size() > hidden ? line.substr(hidden, std::size_t(columns)) : "");
    }
    return rows;
  }
};

// Waits until rows `from` to `from + want.size() - 1` read `want`.
bool WaitForRows(TmuxSession& s, int from, const std::vector<std::string>& want,
                 std::chrono::milliseconds timeout = 5s) {
  for (auto until = std::chrono::steady_clock::now() + timeout;;) {
    std::vector<std::string> rows = Rows(s.Capture());
    rows.resize(std::size_t(from) + want.size());
    if (std::equal(want.begin(), want.end(), rows.begin() + from)) return true;
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(20ms);
  }
}
bool WaitForRow(TmuxSession& s, int row, const std::string& text,
                std::chrono::milliseconds timeout = 5s) {
  return WaitForRows(s, row, {text}, timeout);
}

// Lines of every length from 0 to 150, and some far longer than the widest screen, in an order
// that puts short and long lines side by side.
std::string EveryLength(bool final_line_feed) {
  std::vector<std::size_t> lengths;
  for (std::size_t n = 0; n <= 150; ++n) lengths.push_back((n * 37) % 151);
  for (std::size_t n : {300, 1000, 0, 0, 1, 0}) lengths.push_back(n);
  std::string s;
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    for (std::size_t k = 0; k < lengths[i]; ++k) s += char('!' + (i * 7 + k) % 90);
    if (i + 1 < lengths.size() || final_line_feed) s += '\n';
  }
  return s;
}

class PagerKeysTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (TmuxMissing()) GTEST_SKIP() << "tmux is not installed";
    if (BinaryPath("fbrowse").empty()) GTEST_SKIP() << "FBROWSE_BINARY_DIR is not set";
    char pattern[] = "/tmp/fbrowse_pager_keys_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  std::string Write(const char* name, const std::string& text) const {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return (dir_ / name).string();
  }
  std::string Program(const std::string& path) const {
    return BinaryPath("fbrowse") + " " + ShellQuote(path);
  }

  fs::path dir_;
};

struct Size {
  int columns, rows;
};
constexpr Size kSizes[] = {{80, 25}, {132, 43}};

// Every key of the table that moves the page, some twice and in both cases, from places all
// over the file: the page after each is the one the line rules give.
TEST_F(PagerKeysTerminal, EachKeyMovesThePageAsItsRowSays) {
  const std::vector<std::string> keys = {
      "NPage", "Space", "C-f", "C-v",   "Enter", "-",   "j",     "J",     "Down", "C-n",
      "C-e",   "d",     "D",   "C-d",   "k",     "K",   "Up",    "C-p",   "C-y",  "u",
      "U",     "C-u",   "b",   "B",     "PPage", "C-b", "M-v",   "Space", "d",    "Right",
      "Right", "Left",  "G",   "k",     "j",     ">",   "Up",    "g",     "End",  "Up",
      "Down",  "Down",  "<",   "Space", "Home",  "G",   "PPage", "u",     "C-d",  "Right",
      "g",     "Space", "d",   "d",     "C-u",   "End", "b"};
  for (bool final_line_feed : {true, false}) {
    const std::string text = EveryLength(final_line_feed);
    const std::string path = Write("every_length.txt", text);
    for (const Size& size : kSizes) {
      SCOPED_TRACE(std::to_string(size.columns) + " x " + std::to_string(size.rows) +
                   (final_line_feed ? ", final line feed" : ", no final line feed"));
      Model m{text, size.rows - 3, size.rows - 2, size.columns};
      TmuxSession s(Program(path), size.columns, size.rows);
      ASSERT_TRUE(WaitForRows(s, 1, m.Page())) << s.Capture();
      for (const std::string& key : keys) {
        const std::size_t before = m.top;
        m.Press(key);
        s.SendKeys({key.c_str()});
        ASSERT_TRUE(WaitForRows(s, 1, m.Page()))
            << key << " from offset " << before << " to " << m.top << "\n"
            << s.Capture();
      }
      s.SendKeys({"q"});
      EXPECT_EQ(s.WaitForExit(), 0);
    }
  }
}

// Space no longer makes the next key a scan code: Space then q, in one write, pages and quits.
TEST_F(PagerKeysTerminal, SpaceThenQQuits) {
  std::string text;
  for (int i = 1; i <= 100; ++i) text += "line " + std::to_string(i) + "\n";
  TmuxSession s(Program(Write("lines.txt", text)));
  ASSERT_TRUE(WaitForRow(s, 1, "line 1")) << s.Capture();
  s.SendText(" q");
  EXPECT_EQ(s.WaitForExit(), 0) << s.Capture();
}

// Keys held down: 300 Space presses in one write move the page 300 pages, none lost.
TEST_F(PagerKeysTerminal, ThreeHundredSpacesInOneWriteMoveThreeHundredPages) {
  std::string text;
  for (int i = 1; i <= 300 * 22 + 100; ++i) text += "line " + std::to_string(i) + "\n";
  TmuxSession s(Program(Write("lines.txt", text)));
  ASSERT_TRUE(WaitForRow(s, 1, "line 1")) << s.Capture();
  s.SendText(std::string(300, ' '));
  EXPECT_TRUE(WaitForRow(s, 1, "line " + std::to_string(300 * 22 + 1), 20s)) << s.Capture();
  s.SendKeys({"q"});
  EXPECT_EQ(s.WaitForExit(), 0);
}

// G keeps the last line written on the last row of text (row body_rows - 1) while lines come
// in every 0.2 s for 3 s; another command (k) stops it: the page then stays as lines come.
// `append` writes line n.
template <typename Append>
void FollowAndStop(TmuxSession& s, int last_row, Append append) {
  for (int n = 1; n <= 3; ++n) append(n);
  s.SendKeys({"G"});
  ASSERT_TRUE(WaitForRow(s, last_row, "written 3")) << s.Capture();
  int n = 3;
  for (auto until = std::chrono::steady_clock::now() + 3s; std::chrono::steady_clock::now() < until;) {
    std::this_thread::sleep_for(200ms);
    append(++n);
    ASSERT_TRUE(WaitForRow(s, last_row, "written " + std::to_string(n)))
        << s.Capture();
  }
  s.SendKeys({"k"});
  ASSERT_TRUE(WaitForRow(s, last_row, "written " + std::to_string(n - 1)))
      << s.Capture();
  const std::string page = s.Capture();
  for (int k = 0; k < 3; ++k) {
    std::this_thread::sleep_for(200ms);
    append(++n);
  }
  std::this_thread::sleep_for(400ms);
  EXPECT_EQ(Rows(s.Capture())[1], Rows(page)[1]) << s.Capture();
}


// 40 lines first, so that the file is longer than a page at both sizes.
std::string Start() {
  std::string text;
  for (int i = 1; i <= 40; ++i) text += "start " + std::to_string(i) + "\n";
  return text;
}

TEST_F(PagerKeysTerminal, GFollowsAFileThatGrowsUntilAnotherCommand) {
  for (const Size& size : kSizes) {
    SCOPED_TRACE(std::to_string(size.columns) + " x " + std::to_string(size.rows));
    const std::string path = Write("log.txt", Start());
    TmuxSession s(Program(path), size.columns, size.rows);
    ASSERT_TRUE(WaitForRow(s, 1, "start 1")) << s.Capture();
    std::ofstream log(path, std::ios::app);
    FollowAndStop(s, size.rows - 3, [&log](int n) {
      log << "written " << n << "\n" << std::flush;
    });
    s.SendKeys({"q"});
    EXPECT_EQ(s.WaitForExit(), 0);
  }
}

// G on a log rotated by copying and cutting while its writer goes on: cut and written shorter,
// the page shows the new lines at once, without a key; written again longer than it was, the
// last screenful of the new text, never a line of the old one.
TEST_F(PagerKeysTerminal, GFollowsALogCutAndWrittenAgain) {
  const std::string path = Write("log.txt", Start());
  TmuxSession s(Program(path));
  ASSERT_TRUE(WaitForRow(s, 1, "start 1")) << s.Capture();
  s.SendKeys({"G"});
  ASSERT_TRUE(WaitForRow(s, 22, "start 40")) << s.Capture();
  // The last 22 lines of `word` 1 to n, on rows 1 to 22.
  auto last_screenful = [](const char* word, int n) {
    std::vector<std::string> rows;
    for (int i = n - 21; i <= n; ++i) rows.push_back(std::string(word) + " " + std::to_string(i));
    return rows;
  };
  const struct {
    const char* word;
    int lines;
  } rewrites[] = {{"rotated", 30}, {"written again", 25}};  // 321 bytes, then 420
  for (const auto& rewrite : rewrites) {
    SCOPED_TRACE(rewrite.word);
    {
      std::ofstream log(path, std::ios::binary | std::ios::trunc);
      for (int i = 1; i <= rewrite.lines; ++i) log << rewrite.word << " " << i << "\n";
    }
    EXPECT_TRUE(WaitForRows(s, 1, last_screenful(rewrite.word, rewrite.lines))) << s.Capture();
  }
  s.SendKeys({"q"});
  EXPECT_EQ(s.WaitForExit(), 0);
}

TEST_F(PagerKeysTerminal, GFollowsASlowFifoUntilAnotherCommand) {
  for (const Size& size : kSizes) {
    SCOPED_TRACE(std::to_string(size.columns) + " x " + std::to_string(size.rows));
    const std::string fifo = (dir_ / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opened for reading and writing, the FIFO has a writer before the program opens it.
    const int writer = ::open(fifo.c_str(), O_RDWR);
    ASSERT_GE(writer, 0);
    const std::string start = Start();
    ASSERT_EQ(::write(writer, start.data(), start.size()), ssize_t(start.size()));
    TmuxSession s(Program(fifo), size.columns, size.rows);
    ASSERT_TRUE(WaitForRow(s, 1, "start 1")) << s.Capture();
    FollowAndStop(s, size.rows - 3, [writer](int n) {
      const std::string line = "written " + std::to_string(n) + "\n";
      ASSERT_EQ(::write(writer, line.data(), line.size()), ssize_t(line.size()));
    });
    s.SendKeys({"q"});
    EXPECT_EQ(s.WaitForExit(), 0);
    ::close(writer);
    fs::remove(fifo);
  }
}

// What the key list shows in its two columns: every name (the names of an entry are parted by
// ", ", and wrap after a comma), and the labels of each column run together (a label wraps
// between words).
struct ListedKeys {
  std::vector<std::string> names;
  std::string labels;
};
// The list is an 80 x 25 window, placed on a larger display as the runtime places windows: its
// title, at its top left, tells where.
constexpr const char* kKeyListTitle = " fbrowse: every key";
ListedKeys ReadKeyList(const std::string& capture) {
  using namespace records;
  std::vector<std::string> all = Rows(capture);
  std::size_t top = 0, left = std::string::npos;
  for (; top < all.size() && left == std::string::npos; ++top) left = all[top].find(kKeyListTitle);
  if (left == std::string::npos) return {};
  --top;
  std::vector<std::string> rows;
  for (std::size_t r = top; r < all.size(); ++r) rows.push_back(all[r].substr(std::min(left, all[r].size())));
  rows.resize(kKeyListLastRow + 1);
  auto trimmed = [](std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text.substr(std::min(text.size(), text.find_first_not_of(' ')));
  };
  ListedKeys listed;
  for (std::size_t column : {kKeyListLeftColumn, kKeyListRightColumn}) {
    for (std::size_t r = kKeyListFirstRow; r <= kKeyListLastRow; ++r) {
      std::string row = rows[r];
      row.resize(column + kKeyListNameWidth + kKeyListLabelGap + kKeyListLabelWidth, ' ');
      const std::string names = trimmed(row.substr(column, kKeyListNameWidth));
      const std::string label =
          trimmed(row.substr(column + kKeyListNameWidth + kKeyListLabelGap, kKeyListLabelWidth));
      if (!label.empty()) listed.labels += label + " ";
      for (std::size_t at = 0; at < names.size();) {
        std::size_t comma = names.find(',', at);
        if (comma == std::string::npos) comma = names.size();
        listed.names.push_back(trimmed(names.substr(at, comma - at)));
        at = comma + 1;
      }
    }
    listed.labels += "| ";
  }
  return listed;
}

// h lists every row of the key table that has a label, each key's name and its label; any key
// closes it and the page is as it was, cell for cell.
TEST_F(PagerKeysTerminal, HListsEveryKeyAndGivesThePageBack) {
  std::string text;
  for (int i = 1; i <= 100; ++i) text += "line " + std::to_string(i) + "\n";
  const std::string path = Write("lines.txt", text);
  for (const Size& size : kSizes) {
    SCOPED_TRACE(std::to_string(size.columns) + " x " + std::to_string(size.rows));
    TmuxSession s(Program(path), size.columns, size.rows);
    ASSERT_TRUE(WaitForRow(s, 1, "line 1")) << s.Capture();
    s.SendKeys({"Space", "j"});
    const std::string top = "line " + std::to_string(size.rows - 1);  // a page and a line on
    ASSERT_TRUE(WaitForRow(s, 1, top)) << s.Capture();
    const std::string page = s.CaptureWithEscapes();
    s.SendKeys({"h"});
    ASSERT_TRUE(s.WaitForText(kKeyListTitle)) << s.Capture();
    const std::string list = s.Capture();
    const ListedKeys listed = ReadKeyList(list);
    for (const KeyRow& row : KeyTable()) {
      if (row.label.empty()) continue;
      EXPECT_NE(std::find(listed.names.begin(), listed.names.end(), row.name), listed.names.end())
          << row.name << "\n" << list;
      EXPECT_NE(listed.labels.find(std::string(row.label)), std::string::npos)
          << row.label << "\n" << list;
    }
    s.SendKeys({"x"});
    ASSERT_TRUE(WaitForRow(s, 1, top)) << s.Capture();
    EXPECT_EQ(s.CaptureWithEscapes(), page);
    s.SendKeys({"q"});
    EXPECT_EQ(s.WaitForExit(), 0);
  }
}

// --mouse asks the terminal for mouse reports (SGR form), and a notch of the wheel moves three
// lines; the terminal's modes are given back on quit. Without it no mouse mode is asked for.
TEST_F(PagerKeysTerminal, TheWheelMovesThreeLinesOnlyWithMouse) {
  std::string text;
  for (int i = 1; i <= 100; ++i) text += "line " + std::to_string(i) + "\n";
  const std::string path = Write("lines.txt", text);
  const std::string kFlags = "#{mouse_standard_flag} #{mouse_sgr_flag}";
  {
    TmuxSession s(BinaryPath("fbrowse") + " --mouse " + ShellQuote(path) + "; sleep 5");
    ASSERT_TRUE(WaitForRow(s, 1, "line 1")) << s.Capture();
    EXPECT_EQ(s.Query(kFlags), "1 1");
    s.SendBytes("\x1b[<65;10;5M\x1b[<65;10;5m");  // down, and its release
    ASSERT_TRUE(WaitForRow(s, 1, "line 4")) << s.Capture();
    s.SendBytes("\x1b[<64;10;5M\x1b[<0;10;5M\x1b[<0;10;5m");  // up, then a click
    ASSERT_TRUE(WaitForRow(s, 1, "line 1")) << s.Capture();
    s.SendKeys({"j"});
    ASSERT_TRUE(WaitForRow(s, 1, "line 2")) << s.Capture();
    s.SendKeys({"q"});
    ASSERT_TRUE(s.WaitForTextGone("line 2")) << s.Capture();
    EXPECT_EQ(s.Query(kFlags), "0 0");
  }
  TmuxSession s(Program(path));
  ASSERT_TRUE(WaitForRow(s, 1, "line 1")) << s.Capture();
  EXPECT_EQ(s.Query(kFlags), "0 0");
  s.SendKeys({"q"});
  EXPECT_EQ(s.WaitForExit(), 0);
}

}  // namespace
}  // namespace fbrowse::browser
