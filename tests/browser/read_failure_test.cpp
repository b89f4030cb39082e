// Read failures answered with Cancel: each command asks at most once per failing place, the data
// ends there for the rest of that command, and the next command asks again. End is held to
// repeated PageDown with the same failures, dialog for dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "browser/command_loop.h"
#include "browser/file_window.h"
#include "browser/navigation.h"
#include "browser/page_renderer.h"
#include "browser/search.h"
#include "browser_rig.h"
#include "platform/key_codes.h"

namespace fbrowse::browser {
namespace {

using testing::MakeRig;
using testing::Rig;

constexpr int kForEver = 1 << 30;

// Stands in for the Retry/Cancel dialog: answers Cancel and notes the command that asked.
struct Dialogs {
  const Browser* b = nullptr;
  std::vector<CommandNumber> asked_by;

  static int Answer(void* self, std::uint8_t, std::uint8_t) {
    auto& d = *static_cast<Dialogs*>(self);
    d.asked_by.push_back(d.b->command);
    return platform::kCriticalFail;
  }
  int In(CommandNumber command) const {
    int n = 0;
    for (CommandNumber c : asked_by) n += c == command;
    return n;
  }
};

struct Failure {
  std::uint64_t offset;
  std::uint64_t length = 1;
  int count = kForEver;
  bool every_other = false;
};

// A rig on `file` whose reads touching the failing bytes fail, every dialog answered Cancel.
struct FailingRig {
  std::unique_ptr<Rig> r = MakeRig();
  Dialogs dialogs;

  FailingRig(const std::string& file, Failure f, std::uint8_t body_rows = 23) {
    platform::MemoryFile& m = r->vm.dos.AddFile("file.txt", file);
    m.fail_offset = f.offset;
    m.fail_length = f.length;
    m.failures_left = f.count;
    m.fail_every_other = f.every_other;
    dialogs.b = &r->b;
    r->vm.dos.SetCriticalErrorHandler(&Dialogs::Answer, &dialogs);
    r->OpenAdded("file.txt", body_rows);
  }
  Browser& b() { return r->b; }
  // One command as the command loop runs it: the move, then the repaint.
  void Command(NavigationHandler move) {
    BeginCommand(b());
    b().top_of_page = move(b(), b().top_of_page);
    PaintPage(b());
  }
  int DialogsOfLastCommand() const { return dialogs.In(r->b.command); }
};

// End taken literally: PageDown until it gives back the file byte it was given.
WindowPosition RepeatedPageDown(Browser& b, WindowPosition p) {
  for (;;) {
    WindowPosition q = PageDown(b, p);
    if (FileOffsetOf(b, q) == FileOffsetOf(b, p)) return q;
    p = q;
  }
}

// Lines of varied lengths, one in `long_every` (0: none) longer than half the window, with or
// without a last line feed.
std::string MakeLines(std::size_t size, unsigned seed, bool final_lf, unsigned long_every = 7) {
  std::string s;
  unsigned x = seed;
  while (s.size() < size) {
    x = x * 1103515245u + 12345u;
    const bool long_line = long_every != 0 && (x >> 16) % long_every == 0;
    std::size_t length = long_line ? 17000 + (x >> 8) % 9000 : (x >> 12) % 300;
    for (std::size_t k = 0; k < length && s.size() + 1 < size; ++k) s += char('a' + k % 26);
    s += '\n';
  }
  s.resize(size);
  if (!final_lf && s.back() == '\n') s.back() = 'z';
  return s;
}

TEST(ReadFailures, EndSettlesWhereRepeatedPageDownSettlesWithTheSameDialogs) {
  const std::vector<std::string> files = {MakeLines(40000, 1, true), MakeLines(100000, 2, false),
                                          MakeLines(300000, 3, true), MakeLines(70000, 4, false),
                                          // far enough for End to jump near the end first
                                          MakeLines(1200000, 5, true, 0)};
  for (std::size_t fi = 0; fi < files.size(); ++fi) {
    const std::string& file = files[fi];
    const std::uint64_t size = file.size();
    // Around the 16 KB and 32 KB boundaries, before, inside and past the last window.
    std::vector<std::uint64_t> places = {16383, 16384, 32767, 32768, 49151, 49152, 65536};
    for (std::uint64_t back : {40000, 20000, 16385, 16384, 3000, 1}) {
      if (back < size) places.push_back(size - back);
    }
    places.push_back(size + 10);
    if (size > kEndRun + kWindowSize) {  // in either half of the window End jumps to
      places.push_back(size - kEndRun + 1);
      places.push_back(size - kEndRun + 20000);
    }
    for (std::uint64_t place : places) {
      // End reads only the last stretch of a large file as the walk would: a failing place
      // further back is left to the commands that reach it.
      if (place + kEndRun < size) continue;
      for (int count : {1, kForEver}) {
        for (int setup : {0, 1, 3}) {
          SCOPED_TRACE(::testing::Message() << "file " << fi << " size " << size << " place "
                                            << place << " count " << count << " setup " << setup);
          FailingRig walk(file, {place, 1, count});
          FailingRig end(file, {place, 1, count});
          for (int i = 0; i < setup; ++i) {
            walk.Command(&PageDown);
            end.Command(&PageDown);
          }
          ASSERT_EQ(walk.r->TopOffset(), end.r->TopOffset());
          ASSERT_EQ(walk.dialogs.asked_by, end.dialogs.asked_by);
          // End twice: the second time the next command may ask again.
          for (int k = 0; k < 2; ++k) {
            walk.Command(&RepeatedPageDown);
            end.Command(&GoToEnd);
            EXPECT_EQ(end.r->TopOffset(), walk.r->TopOffset()) << "End " << k;
            EXPECT_EQ(end.DialogsOfLastCommand(), walk.DialogsOfLastCommand()) << "End " << k;
            EXPECT_LE(end.DialogsOfLastCommand(), 1) << "End " << k;
            EXPECT_EQ(end.r->Body(), walk.r->Body()) << "End " << k;
          }
        }
      }
    }
  }
}

// 100 lines of 1,000 bytes: "L0000 xxx...\n", line n at offset 1000 n.
std::string Lines() {
  std::string s;
  for (int i = 0; i < 100; ++i) {
    char head[16];
    std::snprintf(head, sizeof head, "L%04d ", i);
    s += head + std::string(1000 - 7, 'x') + '\n';
  }
  return s;
}

std::string Head(const Rig& r, int row) {
  return r.Row(row).substr(0, 5);
}

struct CommandCase {
  const char* what;
  std::uint64_t place;                    // fails for ever from the start
  std::vector<NavigationHandler> before;  // commands run first
  NavigationHandler command;              // run twice: the second run asks again
  const char* top[2];                     // the page's first line after each run
  const char* last[2];                    // and its last line
};

TEST(ReadFailures, EachCommandAsksOncePerFailingPlaceAndTheNextOneAsksAgain) {
  const std::string file = Lines();
  const std::vector<CommandCase> cases = {
      // The repaint after PgDn slides over 32,768, where the data then ends (inside line 32).
      {"PgDn past 32 KB", 40000, {}, &PageDown, {"L0022", "L0032"}, {"L0032", "L0032"}},
      {"End, failing near the end", 97000, {}, &GoToEnd, {"L0081", "L0081"}, {"L0081", "L0081"}},
      {"End, failing at 32 KB", 32768, {}, &GoToEnd, {"L0032", "L0032"}, {"L0032", "L0032"}},
      {"End, failing at 48 KB", 49152, {}, &GoToEnd, {"L0049", "L0049"}, {"L0049", "L0049"}},
      {"End, failing before 48 KB", 49151, {}, &GoToEnd, {"L0032", "L0032"}, {"L0032", "L0032"}},
      {"Down, the page reaching the failing half",
       40000,
       {&PageDown},
       &LineDown,
       {"L0023", "L0024"},
       {"L0032", "L0032"}},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.what);
    FailingRig s(file, {c.place});
    for (NavigationHandler h : c.before) s.Command(h);
    for (int run = 0; run < 2; ++run) {
      s.Command(c.command);
      EXPECT_EQ(s.DialogsOfLastCommand(), 1) << "run " << run;
      EXPECT_EQ(Head(*s.r, 1), c.top[run]) << "run " << run;
      int last = 1;
      while (last < 23 && !s.r->Row(last + 1).empty()) ++last;
      EXPECT_EQ(Head(*s.r, last), c.last[run]) << "run " << run;
    }
  }
}

TEST(ReadFailures, StartUpAndHomeFailingShowAnEmptyPageOnce) {
  const std::string file = Lines();
  FailingRig s(file, {10000});
  EXPECT_EQ(s.dialogs.In(0), 1);  // the first load, at start-up
  PaintPage(s.b());               // the first repaint belongs to start-up too
  EXPECT_EQ(s.dialogs.In(0), 1);
  EXPECT_EQ(s.r->Body(), std::string(23, '\n'));
  // Every command's repaint reaches the end of the data, where it reads again.
  for (NavigationHandler h : {&PageDown, &GoToEnd, &Home, &LineDown, &LineUp}) {
    s.Command(h);
    EXPECT_EQ(s.DialogsOfLastCommand(), 1);
    EXPECT_EQ(s.r->Body(), std::string(23, '\n'));
    EXPECT_EQ(s.r->TopOffset(), 0u);
  }
}

// PgUp walks back across the window's start; the half before it fails. The page after PgUp
// spans more than half the window, so the window has slid on past the page's top.
TEST(ReadFailures, PageUpAcrossAFailingSlideAsksOnce) {
  const std::string file = Lines();
  FailingRig s(file, {0, 1, 0});
  s.Command(&GoToEnd);
  s.Command(&PageUp);  // from 100,000 to line 78
  ASSERT_EQ(s.r->TopOffset(), 78000u);
  ASSERT_EQ(s.b().window.window_position, 81920u);
  platform::MemoryFile& m = *s.r->vm.dos.File("file.txt");
  m.fail_offset = 70000;  // in the half before the window
  m.failures_left = kForEver;
  for (int run = 0; run < 2; ++run) {
    s.Command(&PageUp);
    EXPECT_EQ(s.DialogsOfLastCommand(), 1) << run;
    // What lies before the window reads as the start: the page begins at the window's first
    // byte, inside line 81, and shows the file's bytes from there.
    EXPECT_EQ(s.r->TopOffset(), 81920u) << run;
    EXPECT_EQ(s.r->Row(1), std::string(79, 'x')) << run;
    EXPECT_EQ(Head(*s.r, 2), "L0082") << run;
  }
  m.failures_left = 0;  // the disk is back
  s.Command(&PageUp);
  EXPECT_EQ(s.DialogsOfLastCommand(), 0);
  EXPECT_EQ(Head(*s.r, 1), "L0060");
}

TEST(ReadFailures, SearchAsksOnceAndEndsNotFoundAtTheFailingPlace) {
  const std::string file = Lines();
  FailingRig s(file, {40000});
  Browser& b = s.b();
  auto search = [&](const char* text) {
    BeginCommand(b);
    std::fill(b.data.search_text.text.begin(), b.data.search_text.text.end(), 0);
    std::copy_n(text, std::strlen(text), b.data.search_text.text.begin());
    b.top_of_page = FindNext(b, b.page_end);
    PaintPage(b);
  };
  PaintPage(b);
  search("L0005");  // inside what can be read
  EXPECT_EQ(s.DialogsOfLastCommand(), 0);
  ASSERT_TRUE(b.match_recorded);
  EXPECT_EQ(Head(*s.r, 1), "L0005");
  for (int run = 0; run < 2; ++run) {
    search("L0060");  // beyond the failing place: N and F alike
    EXPECT_EQ(s.DialogsOfLastCommand(), 1) << run;
    EXPECT_TRUE(b.search_failed) << run;
    EXPECT_EQ(s.r->TopOffset(), 32768u) << run;
  }
}

// A place that fails every other read, failures on the first read, a file whose every read
// fails: never more than one dialog per command, and the commands always end.
TEST(ReadFailures, FlakyAndTotalFailuresAskAtMostOncePerCommand) {
  const std::string file = Lines();
  const std::vector<Failure> failures = {
      {40000, 1, kForEver, true}, {0, 1, kForEver, true},  {0, 1, kForEver},
      {0, file.size(), kForEver}, {97000, 3000, kForEver}, {30000, 40000, kForEver, true}};
  const NavigationHandler commands[] = {&PageDown, &GoToEnd, &PageUp,   &Home,   &LineDown,
                                        &GoToEnd,  &LineUp,  &PageDown, &GoToEnd};
  for (std::size_t i = 0; i < failures.size(); ++i) {
    SCOPED_TRACE(i);
    FailingRig s(file, failures[i]);
    for (NavigationHandler h : commands) {
      s.Command(h);
      EXPECT_LE(s.DialogsOfLastCommand(), 1);
      // The page holds the file's own bytes from the top on, never stale ones.
      const std::uint64_t top = s.r->TopOffset();
      const std::string row1 = s.r->Row(1);
      EXPECT_EQ(file.compare(top, row1.size(), row1), 0) << top;
    }
  }
}

// Through the command loop: each key is a command of its own.
TEST(ReadFailures, TheCommandLoopCountsEveryKeyAsACommand) {
  FailingRig s(Lines(), {40000});
  s.r->vm.bios.ScriptKeys({platform::kKeyPageDown, platform::kKeyPageDown, platform::kKeyEnd,
                           platform::LetterKey('q')});  // PgDn, PgDn, End, q
  RunCommandLoop(s.b());
  EXPECT_EQ(s.dialogs.asked_by, (std::vector<CommandNumber>{1, 2, 3}));
  EXPECT_EQ(Head(*s.r, 1), "L0032");
}

}  // namespace
}  // namespace fbrowse::browser
