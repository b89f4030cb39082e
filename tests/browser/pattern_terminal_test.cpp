// The pattern search and the line commands in a real terminal (tmux), through the built
// program: / and ? with literals, classes, anchors and alternations, n and N both ways, smart
// case and -I, RE2's message for a bad pattern, Up recalling a pattern, a failed search leaving
// the page, every match on the page highlighted, a long paste cut to the field; 4242g on a
// 100,000-line log, 50% on a 1 GiB file, = telling the line and the offset.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "terminal/tmux_session.h"

namespace fbrowse::testing {
namespace {

std::string Row(const std::string& screen, int row) {
  std::istringstream in(screen);
  std::string line;
  for (int r = 0; r <= row && std::getline(in, line); ++r) {
  }
  return line;
}

bool WaitForTopLine(TmuxSession& s, const std::string& text) {
  for (int i = 0; i < 200; ++i) {
    if (Row(s.Capture(), 1) == text) return true;
    usleep(50'000);
  }
  return false;
}

// The runs of text of a captured row that stand in the colours `of` stands in, where `of` is a
// run known to be highlighted: every run drawn in the same colours as it.
std::vector<std::string> RunsLike(const std::string& escaped, const std::string& of) {
  std::vector<std::string> runs;
  std::string colours, text, wanted;
  auto flush = [&] {
    if (!text.empty()) runs.push_back(colours + "|" + text);
    text.clear();
  };
  for (std::size_t i = 0; i < escaped.size();) {
    if (escaped[i] == '\x1b') {
      const std::size_t m = escaped.find('m', i);
      if (m == std::string::npos) break;
      flush();
      const std::string code = escaped.substr(i, m + 1 - i);
      // Keep the colours a run is drawn in: the last foreground and background codes.
      if (code.find("38;") != std::string::npos) {
        colours = code + colours.substr(colours.find('\x1b', 1) == std::string::npos
                                            ? colours.size()
                                            : colours.find('\x1b', 1));
      } else {
        colours = colours.substr(0, colours.find('\x1b', 1)) + code;
      }
      i = m + 1;
      continue;
    }
    text += escaped[i++];
  }
  flush();
  for (const std::string& r : runs)
    if (r.substr(r.find('|') + 1) == of) wanted = r.substr(0, r.find('|'));
  std::vector<std::string> like;
  for (const std::string& r : runs)
    if (!wanted.empty() && r.substr(0, r.find('|')) == wanted)
      like.push_back(r.substr(r.find('|') + 1));
  return like;
}

class PatternTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (TmuxMissing()) GTEST_SKIP() << "tmux is not installed";
    if (BinaryPath("fbrowse").empty()) GTEST_SKIP() << "FBROWSE_BINARY_DIR is not set";
  }
  void TearDown() override {
    for (const std::string& p : paths_) unlink(p.c_str());
  }

  std::string MakeFile(const std::string& content) {
    char name[] = "/tmp/fbrowse_pattern_XXXXXX";
    const int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, content.data(), content.size()), ssize_t(content.size()));
    close(fd);
    paths_.push_back(name);
    return name;
  }

  std::unique_ptr<TmuxSession> Start(const std::string& path, const std::string& options = "") {
    auto s = std::make_unique<TmuxSession>(BinaryPath("fbrowse") + " " + options + " " +
                                           ShellQuote(path));
    EXPECT_TRUE(s->WaitForText("fbrowse 1.0")) << s->Capture();
    return s;
  }

  // Types the prompt's key, the pattern and Enter in one write: what follows / belongs to its
  // prompt.
  static void Search(TmuxSession& s, const std::string& key, const std::string& pattern) {
    s.SendText(key + pattern);
    s.SendKeys({"Enter"});
  }

  std::vector<std::string> paths_;
};

// A log of 300 lines, "line N: ..." with a few special ones.
std::string Log() {
  std::string s;
  for (int i = 1; i <= 300; ++i) {
    s += "line " + std::to_string(i) + ": ";
    if (i == 40)
      s += "ERROR disk full at 2026-12-31";
    else if (i == 90)
      s += "warning: Error later";
    else if (i == 150)
      s += "error again";
    else if (i == 200)
      s += "alpha or omega";
    else
      s += "all is well";
    s += "\n";
  }
  return s;
}

TEST_F(PatternTerminalTest, SlashAndQuestionFindLiteralsClassesAnchorsAndAlternations) {
  auto s = Start(MakeFile(Log()));
  struct Case {
    const char* key;
    const char* pattern;
    const char* top;  // the top line after the search
  } const cases[] = {
      {"/", "disk full", "line 40: ERROR disk full at 2026-12-31"},  // a literal
      {"/", "[0-9]{4}-[0-9]{2}", "line 40: ERROR disk full at 2026-12-31"},
      {"/", "again$", "line 150: error again"},                             // an anchor
      {"/", "^line 2[0-9]{2}: (alpha|omega)", "line 200: alpha or omega"},  // an alternation
      {"?", "warn|^line 4[0-9]:", "line 90: warning: Error later"},         // backward, nearest
      {"?", "\\d{4}", "line 40: ERROR disk full at 2026-12-31"},
  };
  // The second search starts after line 40 on top: the class is found again only from before.
  bool first = true;
  for (const Case& c : cases) {
    if (!first && std::string(c.pattern) == "[0-9]{4}-[0-9]{2}") s->SendKeys({"g"});
    first = false;
    Search(*s, c.key, c.pattern);
    EXPECT_TRUE(WaitForTopLine(*s, c.top)) << c.key << c.pattern << "\n" << s->Capture();
  }
  s->SendKeys({"q"});
  EXPECT_EQ(s->WaitForExit(), 0);
}

TEST_F(PatternTerminalTest, NAndNGoOnBothWaysAndSmartCaseAndTheCaseOption) {
  auto s = Start(MakeFile(Log()));
  // "error" ignores case: ERROR (40), Error (90), error (150); "Error" holds a capital.
  Search(*s, "/", "error");
  ASSERT_TRUE(WaitForTopLine(*s, "line 40: ERROR disk full at 2026-12-31")) << s->Capture();
  s->SendKeys({"n"});
  ASSERT_TRUE(WaitForTopLine(*s, "line 90: warning: Error later")) << s->Capture();
  s->SendKeys({"n"});
  ASSERT_TRUE(WaitForTopLine(*s, "line 150: error again")) << s->Capture();
  s->SendKeys({"N"});
  ASSERT_TRUE(WaitForTopLine(*s, "line 90: warning: Error later")) << s->Capture();
  // After ?, n goes on backward and N forward.
  Search(*s, "?", "error");
  ASSERT_TRUE(WaitForTopLine(*s, "line 40: ERROR disk full at 2026-12-31")) << s->Capture();
  s->SendKeys({"N"});
  ASSERT_TRUE(WaitForTopLine(*s, "line 90: warning: Error later")) << s->Capture();
  s->SendKeys({"g"});
  Search(*s, "/", "Error");
  ASSERT_TRUE(WaitForTopLine(*s, "line 90: warning: Error later")) << s->Capture();
  s->SendKeys({"q"});
  EXPECT_EQ(s->WaitForExit(), 0);

  auto c = Start(paths_.back(), "-I");
  Search(*c, "/", "error");
  EXPECT_TRUE(WaitForTopLine(*c, "line 150: error again")) << c->Capture();
  c->SendKeys({"q"});
  EXPECT_EQ(c->WaitForExit(), 0);
}

TEST_F(PatternTerminalTest, FailuresSayWhyAndLeaveThePage) {
  auto s = Start(MakeFile(Log()));
  s->SendText("99g");
  ASSERT_TRUE(WaitForTopLine(*s, "line 99: all is well")) << s->Capture();
  const std::string page = Row(s->Capture(), 1);
  // Not found, a pattern that does not compile, Esc in the prompt, an empty first pattern.
  Search(*s, "/", "no such thing");
  EXPECT_TRUE(s->WaitForText("Pattern not found")) << s->Capture();
  EXPECT_EQ(Row(s->Capture(), 1), page);
  Search(*s, "?", "(x+");
  EXPECT_TRUE(s->WaitForText("missing ): (x+")) << s->Capture();
  EXPECT_EQ(Row(s->Capture(), 1), page);
  // n goes on with the last pattern that compiled.
  s->SendKeys({"n"});
  EXPECT_TRUE(s->WaitForText("Pattern not found")) << s->Capture();
  EXPECT_EQ(Row(s->Capture(), 1), page);
  s->SendText("/abc");
  ASSERT_TRUE(s->WaitForText("/abc")) << s->Capture();
  s->SendKeys({"Escape"});
  ASSERT_TRUE(s->WaitForText("F1 Help")) << s->Capture();
  EXPECT_EQ(Row(s->Capture(), 1), page);
  // The next key gives the key-help line back.
  s->SendKeys({"Down"});
  EXPECT_TRUE(s->WaitForTextGone("missing")) << s->Capture();
  s->SendKeys({"q"});
  EXPECT_EQ(s->WaitForExit(), 0);
}

TEST_F(PatternTerminalTest, UpRecallsEarlierPatternsAndAnEmptyOneRepeatsTheLast) {
  auto s = Start(MakeFile(Log()));
  Search(*s, "/", "omega");
  ASSERT_TRUE(WaitForTopLine(*s, "line 200: alpha or omega")) << s->Capture();
  Search(*s, "?", "disk");
  ASSERT_TRUE(WaitForTopLine(*s, "line 40: ERROR disk full at 2026-12-31")) << s->Capture();
  // Up twice brings back "omega", Down once "disk".
  s->SendKeys({"/"});
  ASSERT_TRUE(s->WaitForText("\n/")) << s->Capture();
  s->SendKeys({"Up"});
  ASSERT_TRUE(s->WaitForText("/disk")) << s->Capture();
  s->SendKeys({"Up"});
  ASSERT_TRUE(s->WaitForText("/omega")) << s->Capture();
  s->SendKeys({"Enter"});
  ASSERT_TRUE(WaitForTopLine(*s, "line 200: alpha or omega")) << s->Capture();
  // An empty pattern searches for the last one again: there is no later omega.
  s->SendText("?");
  s->SendKeys({"Enter"});
  EXPECT_TRUE(s->WaitForText("Pattern not found")) << s->Capture();
  s->SendKeys({"q"});
  EXPECT_EQ(s->WaitForExit(), 0);
}

TEST_F(PatternTerminalTest, EveryMatchOnThePageIsHighlighted) {
  std::string text = "start\n";
  for (int i = 0; i < 10; ++i) text += "one beta two beta three\n";
  auto s = Start(MakeFile(text));
  Search(*s, "/", "beta");
  ASSERT_TRUE(WaitForTopLine(*s, "one beta two beta three")) << s->Capture();
  int highlighted = 0;
  for (int row = 1; row <= 10; ++row) {
    const std::vector<std::string> runs = RunsLike(Row(s->CaptureWithEscapes(), row), "beta");
    for (const std::string& r : runs) {
      EXPECT_EQ(r, "beta") << row;
      ++highlighted;
    }
  }
  EXPECT_EQ(highlighted, 20);
  // F keeps its one highlight.
  s->SendKeys({"f"});
  ASSERT_TRUE(s->WaitForText("Find text")) << s->Capture();
  s->SendText("beta");
  s->SendKeys({"Enter"});
  ASSERT_TRUE(s->WaitForText("F1 Help")) << s->Capture();
  usleep(300'000);
  int f_highlighted = 0;
  for (int row = 1; row <= 10; ++row)
    f_highlighted += int(RunsLike(Row(s->CaptureWithEscapes(), row), "beta").size());
  EXPECT_EQ(f_highlighted, 1);
  s->SendKeys({"q"});
  EXPECT_EQ(s->WaitForExit(), 0);
}

TEST_F(PatternTerminalTest, ALongPasteIsCutToTheFieldAndSaysSo) {
  auto s = Start(MakeFile(Log()));
  s->SendKeys({"/"});
  ASSERT_TRUE(s->WaitForText("\n/")) << s->Capture();
  // The field takes 78 characters; full, it ends the prompt, and the search runs with them.
  s->SendBytes("\x1b[200~");
  for (int i = 0; i < 10; ++i) s->SendBytes(std::string(1'000, 'w'));  // tmux takes it in parts
  s->SendBytes("\x1b[201~");
  EXPECT_TRUE(s->WaitForText("Pattern not found; it was cut to the field's 78 characters"))
      << s->Capture();
  // The rest of the paste went nowhere: the next search is typed as usual.
  Search(*s, "/", "omega");
  EXPECT_TRUE(WaitForTopLine(*s, "line 200: alpha or omega")) << s->Capture();
  s->SendKeys({"q"});
  EXPECT_EQ(s->WaitForExit(), 0);
  EXPECT_EQ(s->Capture().find("www"), std::string::npos);  // nothing of it reached the page
}

TEST_F(PatternTerminalTest, CountsGoToALineOrAPercentAndEqualsTellsWhere) {
  std::string log;
  for (int i = 1; i <= 100'000; ++i) log += "log line " + std::to_string(i) + "\n";
  auto s = Start(MakeFile(log));
  s->SendText("4242g");
  ASSERT_TRUE(WaitForTopLine(*s, "log line 4242")) << s->Capture();
  s->SendKeys({"="});
  // "log line N\n" is 10 bytes and the digits.
  const std::string offset = std::to_string(9 * 11 + 90 * 12 + 900 * 13 + 3242 * 14);
  EXPECT_TRUE(s->WaitForText("line 4242  byte " + offset + " of " + std::to_string(log.size())))
      << s->Capture();
  s->SendText("1000000g");  // past the end: the last screenful
  EXPECT_TRUE(s->WaitForText("log line 100000\n")) << s->Capture();
  EXPECT_EQ(Row(s->Capture(), 22), "log line 100000");  // the page's last line
  s->SendText("50%");
  // Byte 744,447 of 1,488,895: lines 1 to 9999 take 138,879 bytes, then 15 bytes a line.
  EXPECT_TRUE(WaitForTopLine(*s, "log line 50371")) << s->Capture();
  s->SendKeys({"q"});
  EXPECT_EQ(s->WaitForExit(), 0);
}

TEST_F(PatternTerminalTest, HalfOfAOneGibibyteFileIsFoundAtOnce) {
  // Sparse: a line in the middle, holding the byte at 512 MiB, and short lines after it.
  const std::string path = MakeFile("");
  const int fd = open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, off_t(1) << 30), 0);
  std::string middle = "\nMIDDLE OF THE FILE\n";
  for (int i = 0; i < 30; ++i) middle += "after the middle\n";
  ASSERT_EQ(pwrite(fd, middle.data(), middle.size(), (off_t(1) << 29) - 5), ssize_t(middle.size()));
  close(fd);
  auto s = Start(path);
  s->SendText("50%");
  EXPECT_TRUE(WaitForTopLine(*s, "MIDDLE OF THE FILE")) << s->Capture();
  s->SendKeys({"="});
  EXPECT_TRUE(s->WaitForText("byte " + std::to_string((1 << 29) - 4) + " of 1073741824"))
      << s->Capture();
  s->SendKeys({"q"});
  EXPECT_EQ(s->WaitForExit(), 0);
}

TEST_F(PatternTerminalTest, ALongCountSaysSoAndAKeyStopsIt) {
  // 8 GiB, sparse: short lines at the start (the first page is quick), then 4 GiB of blanks in
  // one line, then lines again at 4 GiB, so 50% is quick and = counts 4 GiB.
  std::string head;
  for (int i = 0; i < 30; ++i) head += "before the middle\n";
  const std::string path = MakeFile(head);
  const int fd = open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, off_t(8) << 30), 0);
  std::string middle = "\nthe middle\n";
  for (int i = 0; i < 30; ++i) middle += "after the middle\n";
  ASSERT_EQ(pwrite(fd, middle.data(), middle.size(), (off_t(4) << 30) - 1), ssize_t(middle.size()));
  close(fd);
  auto s = Start(path);
  s->SendText("50%");
  ASSERT_TRUE(WaitForTopLine(*s, "the middle")) << s->Capture();
  s->SendKeys({"="});
  ASSERT_TRUE(s->WaitForText("Counting lines")) << s->Capture();
  s->SendKeys({"Space"});  // stops the count, and is taken by it: the page stays
  EXPECT_TRUE(s->WaitForText("  byte 4294967296 of 8589934592")) << s->Capture();
  EXPECT_EQ(s->Capture().find("  line "), std::string::npos) << s->Capture();
  EXPECT_EQ(Row(s->Capture(), 1), "the middle");
  s->SendKeys({"q"});
  EXPECT_EQ(s->WaitForExit(), 0);
}

}  // namespace
}  // namespace fbrowse::testing
