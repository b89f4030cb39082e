// -F on the in-memory machine: which inputs fit on the first page and are shown at once (the
// rows handed to the terminal's own screen, nothing presented, no key read), which are browsed,
// and a stream that is waited for until it ends or fills the page.
#include "browser/quit_if_one_screen.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "browser/program_entry.h"
#include "browser/run_browser.h"
#include "platform/key_codes.h"
#include "platform/virtual_machine.h"

namespace fbrowse::browser {
namespace {

using Rows = std::vector<std::string>;

std::string Lines(int n, const std::string& last_end = "\n") {
  std::string s;
  for (int i = 1; i <= n; ++i) s += "line " + std::to_string(i) + (i < n ? "\n" : last_end);
  return s;
}

Rows LineRows(int n) {
  Rows rows;
  for (int i = 1; i <= n; ++i) rows.push_back("line " + std::to_string(i));
  return rows;
}

// Runs the whole program with -F on `vm` (keys scripted beforehand); its exit code.
int RunWithQuitIfOneScreen(platform::VirtualMachine& vm) {
  try {
    ProgramEntry(vm.dos, vm.bios, ViewRequest::by_content, TerminalTextRequest::by_input, true);
  } catch (const platform::Terminated& t) {
    return t.code;
  }
  return -1;
}

TEST(QuitIfOneScreen, AnInputThatFitsIsShownAtOnceAndOneThatDoesNotIsBrowsed) {
  struct Case {
    const char* what;
    std::string bytes;
    Rows shown;  // empty with `browsed`
    bool browsed = false;
    platform::DisplaySize size{};
  };
  const std::string wide(80, 'w');
  const std::vector<Case> cases = {
      {"three lines", "one\ntwo\nthree\n", {"one", "two", "three"}},
      {"the last line without its line feed", "one\ntwo", {"one", "two"}},
      {"blank lines and carriage returns", "a\r\n\n\r\nb\r\n", {"a", "", "", "b"}},
      {"a tab", "\tx\n", {"        x"}},
      {"nothing at all", "", {}},
      {"as many lines as the page shows", Lines(22), LineRows(22)},
      {"and one more", Lines(23), {}, true},
      {"the page's lines, the last without a line feed", Lines(22, ""), LineRows(22)},
      {"and a blank line more", Lines(22) + "\n", {}, true},
      {"a line as wide as the screen", wide + "\n", {wide}},
      {"a line one column wider", wide + "w\n", {}, true},
      {"blanks beyond the right edge are nothing cut off", wide + "    \t\n", {wide}},
      {"a larger display holds more", Lines(27), LineRows(27), false, {100, 30}},
      {"but not more than its page", Lines(28), {}, true, {100, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::VirtualMachine vm;
    vm.bios.SetDisplaySize(c.size);
    vm.dos.AddFile("f.txt", c.bytes);
    vm.dos.SetCommandLine("f.txt", true);
    vm.bios.ScriptKeys({platform::kKeyEsc});
    EXPECT_EQ(RunWithQuitIfOneScreen(vm), 0);
    EXPECT_EQ(vm.bios.printed(), c.shown);
    // Shown at once: nothing drawn on the program's screen, no key read; else browsed as usual.
    EXPECT_EQ(vm.bios.waits() == 0, !c.browsed);
    EXPECT_EQ(vm.bios.ScriptedLeft(), c.browsed ? 0u : 1u);
    EXPECT_EQ(vm.dos.open_files(), 0);
  }
}

// Browsed after all: the first page is the one the program always shows, bars and all.
TEST(QuitIfOneScreen, ALongerInputIsBrowsedFromItsFirstPage) {
  platform::VirtualMachine with, without;
  for (platform::VirtualMachine* vm : {&with, &without}) {
    vm->dos.AddFile("f.txt", Lines(40));
    vm->dos.SetCommandLine("f.txt", true);
    vm->bios.ScriptKeys({platform::kKeyEnter, platform::kKeyEsc});
  }
  EXPECT_EQ(RunWithQuitIfOneScreen(with), 0);
  try {
    ProgramEntry(without.dos, without.bios);
  } catch (const platform::Terminated&) {
  }
  EXPECT_EQ(with.bios.waits(), without.bios.waits());
  EXPECT_EQ(with.bios.video().video_memory, without.bios.video().video_memory);
}

// A stream is waited for: lines that come later are shown with the first ones once it ends;
// a stream that fills the page before it ends is browsed.
TEST(QuitIfOneScreen, AStreamIsWaitedForUntilItEndsOrFillsThePage) {
  struct Case {
    const char* what;
    std::string first, later;
    Rows shown;
  };
  for (const Case& c : {Case{"ends with few lines", "a\nb\n", "c\n", {"a", "b", "c"}},
                        Case{"fills the page", Lines(5), Lines(30), {}}}) {
    SCOPED_TRACE(c.what);
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    ASSERT_EQ(::write(pipe_ends[1], c.first.data(), c.first.size()), ssize_t(c.first.size()));
    std::thread writer([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      EXPECT_EQ(::write(pipe_ends[1], c.later.data(), c.later.size()), ssize_t(c.later.size()));
      ::close(pipe_ends[1]);
    });
    platform::VirtualMachine vm;
    vm.dos.SetStandardInput(pipe_ends[0]);
    vm.dos.SetCommandLine("-", true);
    vm.bios.ScriptKeys({platform::kKeyEsc});
    EXPECT_EQ(RunWithQuitIfOneScreen(vm), 0);
    writer.join();
    ::close(pipe_ends[0]);
    EXPECT_EQ(vm.bios.printed(), c.shown);
    EXPECT_EQ(vm.bios.waits() == 0, !c.shown.empty());
  }
}

}  // namespace
}  // namespace fbrowse::browser
