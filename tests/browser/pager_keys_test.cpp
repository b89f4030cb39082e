// The pager keys through the command loop on the in-memory machine: where each moves the page,
// Space as a key of its own, the match forgotten by a new command, G following data that
// arrives until another command (a file that grows, a stream that never ends held to its
// bound), and the key list, which gives the page back.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "browser/command_loop.h"
#include "browser/file_window.h"
#include "browser/run_browser.h"
#include "browser_rig.h"
#include "platform/key_codes.h"
#include "platform/stream_copy.h"

namespace fbrowse::browser {
namespace {

using platform::AltKey;
using platform::CtrlKey;
using platform::LetterKey;
using testing::MakeRig;
using testing::Rig;

constexpr std::uint16_t kSpace = platform::kKeySpace, kDown = platform::kKeyDown,
                        kPgDn = platform::kKeyPageDown, kEnd = platform::kKeyEnd,
                        kWheelDown = platform::kKeyWheelDown, kWheelUp = platform::kKeyWheelUp;
constexpr std::uint16_t Character(char c) {
  return platform::KeyCode(0, std::uint8_t(c));
}
const std::uint16_t kQuit = LetterKey('q');

std::string Numbered(int from, int to) {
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

// 100 numbered lines on 80 x 25 (22 lines a page, half a page 11 lines): from the page at
// line 45, each key, then q.
TEST(PagerKeys, EachKeyMovesThePageAsItsRowSays) {
  struct Case {
    std::uint16_t key;
    const char* row1;  // after the key
  };
  const Case cases[] = {
      {kSpace, "line 67"},          {CtrlKey('F'), "line 67"},   {CtrlKey('V'), "line 67"},
      {LetterKey('b'), "line 23"},  {LetterKey('B'), "line 23"}, {CtrlKey('B'), "line 23"},
      {AltKey('V'), "line 23"},     {LetterKey('j'), "line 46"}, {LetterKey('J'), "line 46"},
      {CtrlKey('N'), "line 46"},    {CtrlKey('E'), "line 46"},   {LetterKey('k'), "line 44"},
      {LetterKey('K'), "line 44"},  {CtrlKey('P'), "line 44"},   {CtrlKey('Y'), "line 44"},
      {LetterKey('d'), "line 56"},  {LetterKey('D'), "line 56"}, {CtrlKey('D'), "line 56"},
      {LetterKey('u'), "line 34"},  {LetterKey('U'), "line 34"}, {CtrlKey('U'), "line 34"},
      {LetterKey('g'), "line 1"},   {Character('<'), "line 1"},  {LetterKey('G'), "line 79"},
      {Character('>'), "line 79"},  {kWheelDown, "line 48"},     {kWheelUp, "line 42"},
  };
  for (const Case& c : cases) {
    auto r = MakeRig();
    r->vm.dos.AddFile("f.txt", Numbered(1, 100));
    r->vm.dos.SetCommandLine("f.txt");
    r->vm.bios.ScriptKeys({kPgDn, kPgDn, c.key, kQuit});
    EXPECT_EQ(RunToExit(*r), -1) << std::hex << c.key;
    EXPECT_EQ(r->Row(1), c.row1) << std::hex << c.key;
    EXPECT_EQ(r->vm.bios.ScriptedLeft(), 0u) << std::hex << c.key;
  }
}

// Space is a key of its own: the key after it is read as a key, not as a scan code.
TEST(PagerKeys, SpaceIsOnePageDownAndTheKeyAfterItActs) {
  auto r = MakeRig();
  r->vm.dos.AddFile("f.txt", Numbered(1, 100));
  r->vm.dos.SetCommandLine("f.txt");
  r->vm.bios.ScriptBurst({kSpace, kQuit, kDown});
  EXPECT_EQ(RunToExit(*r), -1);
  EXPECT_EQ(r->Row(1), "line 23");
  EXPECT_EQ(r->vm.bios.ScriptedLeft(), 0u);
  // 300 in one burst: 300 pages, none lost.
  auto many = MakeRig();
  many->vm.dos.AddFile("f.txt", Numbered(1, 300 * 22 + 50));
  many->vm.dos.SetCommandLine("f.txt");
  many->vm.bios.ScriptBurst(std::vector<std::uint16_t>(300, kSpace));
  many->vm.bios.ScriptKey(kQuit);
  EXPECT_EQ(RunToExit(*many), -1);
  EXPECT_EQ(many->Row(1), "line " + std::to_string(300 * 22 + 1));
}

// A new command forgets the match first: after j, N searches afresh from the page.
TEST(PagerKeys, ANewCommandForgetsTheMatch) {
  auto r = MakeRig();
  r->vm.dos.AddFile("f.txt", Numbered(1, 100));
  r->vm.dos.SetCommandLine("f.txt");
  r->vm.bios.ScriptKeys({LetterKey('f'), Character('4'), Character('0'), platform::kKeyEnter});
  r->vm.bios.ScriptAction([&] { EXPECT_TRUE(r->b.match_recorded); });
  r->vm.bios.ScriptKeys({LetterKey('j')});
  r->vm.bios.ScriptAction([&] { EXPECT_FALSE(r->b.match_recorded); });
  r->vm.bios.ScriptKey(kQuit);
  EXPECT_EQ(RunToExit(*r), -1);
  EXPECT_EQ(r->Row(1), "line 41");
}

// G on a file that grows: each arrival moves the page so that the last line is on the last row
// of text (row 22); k ends it, and what comes later leaves the page where k put it.
TEST(PagerKeys, GFollowsAFileThatGrowsUntilAnotherCommand) {
  auto r = MakeRig();
  r->Open(Numbered(1, 100));
  platform::MemoryFile& f = *r->vm.dos.File("file.txt");
  std::vector<std::string> last_rows, top_rows;
  auto note = [&] {
    last_rows.push_back(r->Row(22));
    top_rows.push_back(r->Row(1));
  };
  auto& keys = r->vm.bios;
  keys.ScriptKey(LetterKey('G'));
  keys.ScriptAction(note);
  for (int n = 101; n <= 103; ++n) {
    keys.ScriptAction([&f, n] { f.bytes += Numbered(n, n); });
    keys.ScriptAction(note);
  }
  keys.ScriptAction([&f] { f.bytes += Numbered(104, 150); });
  keys.ScriptAction(note);
  keys.ScriptKey(LetterKey('k'));
  keys.ScriptAction([&f] { f.bytes += Numbered(151, 160); });
  keys.ScriptAction(note);
  keys.ScriptKey(kQuit);
  RunCommandLoop(r->b);
  EXPECT_EQ(last_rows, (std::vector<std::string>{"line 100", "line 101", "line 102", "line 103",
                                                 "line 150", "line 149"}));
  EXPECT_EQ(top_rows.back(), "line 128");
}

// Every command that moves the page ends the following; the help page and the key list do
// not, and what arrived meanwhile shows when they close.
TEST(PagerKeys, OnlyACommandThatMovesThePageEndsTheFollowing) {
  struct Case {
    std::vector<std::uint16_t> keys;  // after G
    bool following;
  };
  const std::uint16_t esc = platform::kKeyEsc;
  const Case cases[] = {
      {{LetterKey('j')}, false},          {{kSpace}, false},
      {{platform::kKeyHome}, false},      {{kEnd}, false},
      {{platform::kKeyRight}, false},     {{platform::kKeyEnter}, false},
      {{LetterKey('f'), esc}, false},     {{LetterKey('n')}, false},
      {{LetterKey('G')}, true},           {{platform::kKeyF1, Character('x')}, true},
      {{LetterKey('h'), Character('x')}, true}, {{Character('a')}, true},
  };
  for (const Case& c : cases) {
    auto r = MakeRig();
    r->Open(Numbered(1, 100));
    platform::MemoryFile& f = *r->vm.dos.File("file.txt");
    std::string last_row;
    r->vm.bios.ScriptKey(LetterKey('G'));
    for (std::uint16_t k : c.keys) r->vm.bios.ScriptKey(k);
    r->vm.bios.ScriptAction([&f] { f.bytes += Numbered(101, 110); });
    r->vm.bios.ScriptAction([&] { last_row = r->Row(22); });
    r->vm.bios.ScriptKey(kQuit);
    RunCommandLoop(r->b);
    EXPECT_EQ(r->b.following, c.following) << std::hex << c.keys[0];
    if (c.following) {
      EXPECT_EQ(last_row, "line 110") << std::hex << c.keys[0];
    } else {
      EXPECT_NE(last_row, "line 110") << std::hex << c.keys[0];
    }
  }
}

// A display that grows while the page follows: the last page of the new size.
TEST(PagerKeys, FollowingTheLastPageFitsANewDisplaySize) {
  auto r = MakeRig();
  r->vm.dos.AddFile("f.txt", Numbered(1, 100));
  r->vm.dos.SetCommandLine("f.txt");
  r->vm.bios.ScriptKey(LetterKey('G'));
  r->vm.bios.ScriptResize({80, 30});
  r->vm.bios.ScriptKey(kQuit);
  EXPECT_EQ(RunToExit(*r), -1);
  EXPECT_EQ(r->Row(1), "line 74");
  EXPECT_EQ(r->Row(27), "line 100");
}

// `yes | fbrowse` and G: the page follows what the copy takes in, but the copy stops one bound
// past what the last key reached, and stays there until another key; the page then shows the
// last screenful of what was copied. A key ends it at once.
TEST(PagerKeys, GOnAStreamThatNeverEndsStaysWithinTheBound) {
  constexpr std::uint64_t kBound = 1 << 20;
  ::signal(SIGPIPE, SIG_IGN);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  std::atomic<bool> stop{false};
  std::thread yes([&] {
    const std::string chunk = std::string(100, 'y') + "\n";
    while (!stop && ::write(fds[1], chunk.data(), chunk.size()) > 0) {
    }
  });
  {
    auto r = MakeRig();
    r->vm.dos.SetStandardInput(fds[0]);
    r->vm.dos.SetStreamReadAhead(kBound);
    r->OpenAdded("-");
    std::vector<std::uint64_t> copied;
    auto& keys = r->vm.bios;
    keys.ScriptKey(LetterKey('G'));
    for (int i = 0; i < 100; ++i) {
      keys.ScriptAction([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        copied.push_back(r->vm.dos.Stream(r->b.file_handle)->copied());
      });
    }
    keys.ScriptKey(kQuit);
    RunCommandLoop(r->b);
    const std::uint64_t held = r->vm.dos.Stream(r->b.file_handle)->copied();
    // It followed up to the bound, and then stood there.
    EXPECT_GE(held, kBound);
    EXPECT_LE(held, 2 * kBound + kWindowSize);
    EXPECT_EQ(copied[copied.size() - 20], held);
    // The page is the last screenful of what was copied: its last row of text ends there.
    EXPECT_EQ(FileOffsetOf(r->b, r->b.page_end), held);
    EXPECT_FALSE(r->Row(22).empty());  // the copy may have stopped inside a line
    EXPECT_EQ(r->Row(22).find_first_not_of('y'), std::string::npos);
    r->vm.dos.Close(r->b.file_handle);
  }
  stop = true;
  ::close(fds[0]);
  yes.join();
  ::close(fds[1]);
}

// h shows the key list; the key sent with h closes it (the list is the screen h asked for), and
// the page comes back exactly; F1 still shows the help page.
TEST(PagerKeys, HShowsTheKeyListAndGivesThePageBack) {
  auto r = MakeRig();
  r->vm.dos.AddFile("f.txt", Numbered(1, 100));
  r->vm.dos.SetCommandLine("f.txt");
  std::vector<std::uint8_t> page, list, after;
  const auto video = [&r] {
    const auto& v = r->vm.bios.video().video_memory;
    return std::vector<std::uint8_t>(v.begin(), v.begin() + 80 * 25 * 2);
  };
  r->vm.bios.ScriptKey(kDown);
  r->vm.bios.ScriptAction([&] { page = video(); });
  r->vm.bios.ScriptKey(LetterKey('h'));
  r->vm.bios.ScriptAction([&] { list = video(); });
  r->vm.bios.ScriptKey(Character('x'));
  r->vm.bios.ScriptAction([&] { after = video(); });
  r->vm.bios.ScriptBurst({LetterKey('H'), Character('x')});
  r->vm.bios.ScriptKey(platform::kKeyF1);
  r->vm.bios.ScriptAction([&] { EXPECT_NE(r->Row(1).find("Help"), std::string::npos) << r->Row(1); });
  r->vm.bios.ScriptKeys({Character('x'), kQuit});
  EXPECT_EQ(RunToExit(*r), -1);
  EXPECT_NE(list, page);
  EXPECT_EQ(after, page);
  EXPECT_EQ(r->Row(1), "line 2");
  EXPECT_EQ(r->vm.bios.ScriptedLeft(), 0u);
}

}  // namespace
}  // namespace fbrowse::browser
