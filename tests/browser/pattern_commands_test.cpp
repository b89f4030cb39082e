// The pattern and line commands through the command loop on the in-memory machine: each new key
// forgets F's match as every command does, a count holds for the next key only, and a search
// that finds nothing, or a pattern that does not compile, leaves the page.
#include <gtest/gtest.h>

#include <string>

#include "browser/run_browser.h"
#include "browser_rig.h"
#include "platform/key_codes.h"

namespace fbrowse::browser {
namespace {

using platform::CtrlKey;
using platform::LetterKey;
using testing::MakeRig;
using testing::Rig;

constexpr std::uint16_t Character(char c) {
  return platform::KeyCode(0, std::uint8_t(c));
}
const std::uint16_t kQuit = LetterKey('q');

std::string Numbered(int from, int to) {
  std::string s;
  for (int i = from; i <= to; ++i) s += "line " + std::to_string(i) + "\n";
  return s;
}

int RunToExit(Rig& r) {
  try {
    RunBrowser(r.b);
    return -1;
  } catch (const platform::Terminated& t) {
    return t.code;
  }
}

void Type(Rig& r, const std::string& keys) {
  for (char c : keys) r.vm.bios.ScriptKey(Character(c));
}

TEST(PatternCommands, EachNewKeyForgetsTheMatch) {
  // "/" then Enter: an empty pattern with none before it, said on the message line.
  for (const char* keys : {"3", "=", "/", "12g", "50%"}) {
    auto r = MakeRig();
    r->vm.dos.AddFile("f.txt", Numbered(1, 100));
    r->vm.dos.SetCommandLine("f.txt");
    r->vm.bios.ScriptKeys({LetterKey('f'), Character('4'), Character('0'), platform::kKeyEnter});
    r->vm.bios.ScriptAction([&] { EXPECT_TRUE(r->b.match_recorded); });
    Type(*r, keys);
    if (keys[0] == '/') r->vm.bios.ScriptKey(platform::kKeyEnter);
    r->vm.bios.ScriptAction([&] { EXPECT_FALSE(r->b.match_recorded) << keys; });
    r->vm.bios.ScriptKey(kQuit);
    EXPECT_EQ(RunToExit(*r), -1);
  }
}

TEST(PatternCommands, ACountHoldsForTheNextKeyOnly) {
  auto r = MakeRig();
  r->vm.dos.AddFile("f.txt", Numbered(1, 100));
  r->vm.dos.SetCommandLine("f.txt");
  Type(*r, "40g");
  r->vm.bios.ScriptAction([&] { EXPECT_EQ(r->Row(1), "line 40"); });
  Type(*r, "7");
  r->vm.bios.ScriptKey(platform::kKeyDown);  // the count is dropped
  Type(*r, "g");                             // the first line, not line 7
  r->vm.bios.ScriptAction([&] { EXPECT_EQ(r->Row(1), "line 1"); });
  Type(*r, "0g");  // line 0 counts as line 1
  r->vm.bios.ScriptAction([&] { EXPECT_EQ(r->Row(1), "line 1"); });
  Type(*r, "100G");  // the last line, on top of the page
  r->vm.bios.ScriptAction([&] { EXPECT_EQ(r->Row(1), "line 100"); });
  r->vm.bios.ScriptKey(CtrlKey('G'));
  r->vm.bios.ScriptAction(
      [&] { EXPECT_EQ(r->Row(24).substr(0, 39), " f.txt  line 100  byte 783 of 792  100%"); });
  r->vm.bios.ScriptKey(kQuit);
  EXPECT_EQ(RunToExit(*r), -1);
}

}  // namespace
}  // namespace fbrowse::browser
