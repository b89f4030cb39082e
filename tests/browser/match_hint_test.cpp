// The hint for a match out of view: after a search whose match has no cell on the page, the
// message place of row 24 says where it is and which way, in the not-found message's colours,
// until the next command that moves the page; the page and the sideways offset stay as the
// search left them.
#include "browser/match_hint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "browser/run_browser.h"
#include "browser_rig.h"
#include "platform/key_codes.h"

namespace fbrowse::browser {
namespace {

using testing::MakeRig;
using testing::Rig;

constexpr std::uint16_t kEnter = platform::kKeyEnter, kEsc = platform::kKeyEsc,
                        kDown = platform::kKeyDown, kPgDn = platform::kKeyPageDown,
                        kRight = platform::kKeyRight, kF1 = platform::kKeyF1;
constexpr std::uint16_t Key(char c) {
  return std::uint16_t(std::uint8_t(c));
}

// F, "needle", Enter.
std::vector<std::uint16_t> FindNeedle() {
  std::vector<std::uint16_t> keys = {Key('f')};
  for (char c : std::string("needle")) keys.push_back(Key(c));
  keys.push_back(kEnter);
  return keys;
}

// RunBrowser on f.txt holding `file`: `before`, the search, `after`, then q.
void RunSession(Rig& r, const std::string& file, const std::vector<std::uint16_t>& before,
                const std::vector<std::uint16_t>& after) {
  r.vm.dos.AddFile("f.txt", file);
  r.vm.dos.SetCommandLine("f.txt");
  for (std::uint16_t k : before) r.vm.bios.ScriptKey(k);
  for (std::uint16_t k : FindNeedle()) r.vm.bios.ScriptKey(k);
  for (std::uint16_t k : after) r.vm.bios.ScriptKey(k);
  r.vm.bios.ScriptKey(Key('q'));
  RunBrowser(r.b);
}

// The message place: the left 22 cells of row 24, trailing blanks cut.
std::string Message(const Rig& r) {
  std::string s = r.Row(24).substr(0, 22);
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

std::string Lines(int n, const std::string& text) {
  std::string s;
  for (int i = 0; i < n; ++i) s += text + "\n";
  return s;
}

struct HintCase {
  const char* what;
  std::string file;
  std::vector<std::uint16_t> before;
  std::string hint;  // "" when the match is in view
};

TEST(MatchHint, PointsAtAMatchWithNoCellInView) {
  const std::vector<HintCase> cases = {
      {"in view", "abc needle\n", {}, ""},
      {"starts in the last visible column", std::string(79, 'x') + "needle\n", {}, ""},
      {"right of the view", std::string(80, 'x') + "needle\n", {}, " match at col 80 ->"},
      {"far right", std::string(490, 'x') + "needle\n", {}, " match at col 490 ->"},
      {"tabs widen and a CR takes no column",
       std::string(12, '\t') + "\rneedle\n",
       {},
       " match at col 96 ->"},
      {"a million columns in", std::string(1000000, 'x') + "needle\n", {}, " match col 1000000 ->"},
      {"left of the view", "a needle\n", {kRight}, " <- match at col 2"},
      {"partly in view", "abcde needle\n", {kRight}, ""},
      {"on the line just read above the page",
       Lines(21, "l") + std::string(490, 'x') + "needle\n" + Lines(40, "l"),
       {kPgDn},
       " match at col 490 ->"},
  };
  for (const HintCase& c : cases) {
    auto r = MakeRig();
    RunSession(*r, c.file, c.before, {});
    ASSERT_TRUE(r->b.match_recorded) << c.what;
    EXPECT_EQ(Message(*r), c.hint) << c.what;
    const auto rights = std::count(c.before.begin(), c.before.end(), kRight);
    EXPECT_EQ(r->b.horizontal_offset, 8 * rights) << c.what << ": the search shifts nothing";
    if (c.hint.empty()) {
      EXPECT_EQ(r->Attribute(24, 1), 0x87) << c.what << ": the message-clear bar";
    } else {
      EXPECT_EQ(r->Attribute(24, 0), 0x8E) << c.what;
      for (int col = 1; col < 22; ++col) EXPECT_EQ(r->Attribute(24, col), 0x8F) << c.what;
      EXPECT_EQ(r->Attribute(24, 22), 0x1B) << c.what << ": the key-help line is left alone";
    }
  }
}

// The column is counted as the page draws the line: a byte a column in the code page 437 view,
// a character a column (two for a wide one) in the UTF-8 view.
TEST(MatchHint, CountsColumnsAsTheViewDrawsThem) {
  struct Case {
    const char* what;
    std::string line;
    bool utf8_locale;
    std::string hint;
  };
  std::string accented, wide;
  for (int i = 0; i < 100; ++i) accented += "\xC3\xA9";  // U+00E9, one column
  for (int i = 0; i < 50; ++i) wide += "\xE4\xB8\xAD";   // U+4E2D, two columns
  for (const Case& c :
       {Case{"code page 437: a column a byte", accented, false, " match at col 200 ->"},
        Case{"UTF-8", accented, true, " match at col 100 ->"},
        Case{"UTF-8, wide characters", wide, true, " match at col 100 ->"},
        Case{"UTF-8, in view", "\xC3\xA9 needle", true, ""}}) {
    auto r = MakeRig();
    r->vm.bios.video().utf8_locale = c.utf8_locale;
    RunSession(*r, c.line + "needle\n", {}, {});
    EXPECT_EQ(r->b.view, c.utf8_locale ? TextView::utf8 : TextView::code_page_437) << c.what;
    EXPECT_EQ(Message(*r), c.hint) << c.what;
  }
}

TEST(MatchHint, StaysUntilTheNextMoveOfThePage) {
  struct Case {
    const char* what;
    std::vector<std::uint16_t> after;
    std::string message;
    std::uint8_t attribute;  // of cell 1
  };
  const std::string file = std::string(490, 'x') + "needle\n" + Lines(60, "l");
  const std::vector<Case> cases = {
      {"Down", {kDown}, "", 0x87},
      {"Enter", {kEnter}, "", 0x87},
      {"F and Esc", {Key('f'), kEsc}, "", 0x87},
      {"N finds no other", {Key('n')}, " Text not found", 0x8F},
      {"Enter on to the end", {kEnter, kEnter, kEnter}, " -- End of file --", 0x8F},
      {"F1 and a key", {kF1, Key('z')}, " match at col 490 ->", 0x8F},
      {"a key that moves nothing", {Key('z')}, " match at col 490 ->", 0x8F},
  };
  for (const Case& c : cases) {
    auto r = MakeRig();
    RunSession(*r, file, {}, c.after);
    EXPECT_EQ(Message(*r), c.message) << c.what;
    EXPECT_EQ(r->Attribute(24, 1), c.attribute) << c.what;
  }
}

TEST(MatchHint, WordingShortensToKeepTheColumnWhole) {
  struct Case {
    std::uint64_t column;
    bool right;
    const char* hint;
  };
  for (Case c :
       {Case{80, true, "match at col 80 ->"}, Case{99999, true, "match at col 99999 ->"},
        Case{100000, true, "match col 100000 ->"}, Case{99999999, true, "match col 99999999 ->"},
        Case{100000000, true, "col 100000000 ->"}, Case{0, false, "<- match at col 0"},
        Case{65534, false, "<- match at col 65534"}}) {
    std::array<char, kMatchHintWidth> out;
    FormatMatchHint(c.column, c.right, out);
    std::string s(out.begin(), out.end());
    EXPECT_EQ(s.substr(0, s.find_last_not_of(' ') + 1), c.hint) << c.column;
  }
}

}  // namespace
}  // namespace fbrowse::browser
