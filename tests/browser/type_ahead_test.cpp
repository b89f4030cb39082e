// Type-ahead in the whole program on the in-memory machine: keys sent with the key that opens
// a prompt belong to the prompt; keys that arrive while a prompt waits are all kept, however
// many come at once, also after a popup of a field check, whose own type-ahead is dropped; a
// paste ends with the screen it was sent to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/run_browser.h"
#include "browser_rig.h"
#include "platform/key_codes.h"

namespace fbrowse::browser {
namespace {

using testing::MakeRig;
using testing::Rig;

constexpr std::uint16_t kEsc = platform::kKeyEsc, kEnter = platform::kKeyEnter,
                        kDown = platform::kKeyDown, kHome = platform::kKeyHome,
                        kDel = platform::kKeyDel, kRight = platform::kKeyRight;
constexpr std::uint16_t Key(char c) {
  return std::uint16_t(std::uint8_t(c));
}
std::vector<std::uint16_t> Keys(const std::string& text, std::vector<std::uint16_t> after = {}) {
  std::vector<std::uint16_t> keys;
  for (char c : text) keys.push_back(Key(c));
  keys.insert(keys.end(), after.begin(), after.end());
  return keys;
}

std::string NumberedLines(int from, int to) {
  std::string s;
  for (int i = from; i <= to; ++i) s += "line " + std::to_string(i) + "\n";
  return s;
}

// RunBrowser on f.txt: -1 when it returned (a quit), the code when it ended the process.
int RunToExit(Rig& r) {
  try {
    RunBrowser(r.b);
    return -1;
  } catch (const platform::Terminated& t) {
    return t.code;
  }
}

std::string SearchText(const Rig& r) {
  const auto& t = r.data.search_text.text;
  std::string s(t.begin(), t.end());
  return s.substr(0, s.find('\0'));
}

// Each case scripts what arrives, burst by burst, after "f.txt" is open; then Esc quits.
TEST(TypeAhead, KeysSentToThePromptAreAllKeptAndKeysSentBeforeItAreDropped) {
  struct Case {
    const char* what;
    std::vector<std::vector<std::uint16_t>> bursts;  // each arrives whole at one wait
    std::string search_text;                         // as searched: upper case
  };
  const std::vector<Case> cases = {
      {"a burst into the prompt", {{Key('f')}, Keys("hello world", {kEnter})}, "HELLO WORLD"},
      {"keys sent with F belong to its prompt", {Keys("fxyz"), Keys("abc", {kEnter})}, "XYZABC"},
      {"F and its search in one burst", {Keys("flazy", {kEnter})}, "LAZY"},
      {"five Del in one burst",
       {{Key('f')}, Keys("abcdefgh"), {kHome, kDel, kDel, kDel, kDel, kDel, kEnter}},
       "FGH"},
      {"five Right in one burst",
       {{Key('f')},
        Keys("abcdefgh"),
        {kHome, kRight, kRight, kRight, kRight, kRight, kDel},
        {kEnter}},
       "ABCDEGH"},
      // Enter on the empty field brings the required-field popup: what came with that Enter
      // was sent before the popup showed. The popup's key closes it; the prompt then takes
      // every key of the next burst.
      {"across the popup of a field check",
       {{Key('f')}, {kEnter, Key('x'), Key('y')}, {Key('z')}, Keys("abc", {kEnter})},
       "ABC"},
  };
  for (const Case& c : cases) {
    auto r = MakeRig();
    r->vm.dos.AddFile("f.txt", NumberedLines(1, 3));
    r->vm.dos.SetCommandLine("f.txt");
    for (const auto& burst : c.bursts) r->vm.bios.ScriptBurst(burst);
    r->vm.bios.ScriptKey(kEsc);
    EXPECT_EQ(RunToExit(*r), -1) << c.what;
    EXPECT_EQ(r->vm.bios.ScriptedLeft(), 0u) << c.what;
    EXPECT_EQ(SearchText(*r), c.search_text) << c.what;
  }
}

// The help page that F1 opens takes the key sent with F1 as the one that closes it; a paste
// that holds an f opens the prompt, but the rest of that paste is not the prompt's.
TEST(TypeAhead, AScreenAKeyOpensTakesWhatCameAfterTheKeyButNotItsPaste) {
  auto r = MakeRig();
  r->vm.dos.AddFile("f.txt", NumberedLines(1, 40));
  r->vm.dos.SetCommandLine("f.txt");
  r->vm.bios.ScriptBurst({platform::kKeyF1, Key('x'), kDown});
  r->vm.bios.ScriptPaste(Keys("fxyz"));
  r->vm.bios.ScriptBurst(Keys("abc", {kEnter}));
  r->vm.bios.ScriptKey(kEsc);
  EXPECT_EQ(RunToExit(*r), -1);
  EXPECT_EQ(r->vm.bios.ScriptedLeft(), 0u);
  EXPECT_EQ(SearchText(*r), "ABC");
}

TEST(TypeAhead, AFileNameSentInOneBurstOpensTheFile) {
  auto r = MakeRig();
  r->vm.dos.AddFile("named.txt", "the named file\n");
  r->vm.dos.SetCommandLine("");
  r->vm.bios.ScriptBurst(Keys("named.txt", {kEnter}));
  r->vm.bios.ScriptKey(kEsc);
  EXPECT_EQ(RunToExit(*r), -1);
  EXPECT_EQ(r->Row(1), "the named file");
}

// A 40-character paste into the 32-character search field fills it, the field is left and
// the prompt closes; the rest of the paste ("q" among it) never reaches the command loop.
// A paste sent to the command loop itself is its own: there "q" quits.
TEST(TypeAhead, APasteEndsWithTheScreenItWasSentTo) {
  auto r = MakeRig();
  r->vm.dos.AddFile("f.txt", NumberedLines(1, 40));
  r->vm.dos.SetCommandLine("f.txt");
  r->vm.bios.ScriptKey(Key('f'));
  r->vm.bios.ScriptPaste(Keys(std::string(32, 'w') + "xxxxxxxq"));
  r->vm.bios.ScriptKey(kDown);
  r->vm.bios.ScriptPaste(Keys("aq"));
  r->vm.bios.ScriptKey(kEsc);
  EXPECT_EQ(RunToExit(*r), -1);
  EXPECT_EQ(SearchText(*r), std::string(32, 'W'));
  // Left: the Esc. Down and the second paste were read, so the first paste's q never was.
  EXPECT_EQ(r->vm.bios.ScriptedLeft(), 1u);
}

}  // namespace
}  // namespace fbrowse::browser
