// The file watched between keys, through the command loop on the in-memory machine: a file
// written anew (cut and written again larger, rewritten at the same size) is shown as a fresh
// start at the same place shows it, also while the page follows its end; a file that only grew
// keeps what was read of it and costs one small read for the look.
#include "browser/file_watch.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "browser/command_loop.h"
#include "browser/file_window.h"
#include "browser/known_runs.h"
#include "browser/navigation.h"
#include "browser/page_renderer.h"
#include "browser_rig.h"
#include "platform/key_codes.h"

namespace fbrowse::browser {
namespace {

using testing::MakeRig;
using testing::Rig;

constexpr std::uint16_t kDown = platform::kKeyDown, kUp = platform::kKeyUp,
                        kPgDn = platform::kKeyPageDown, kEnd = platform::kKeyEnd,
                        kHome = platform::kKeyHome, kFollow = platform::LetterKey('G'),
                        kQuit = platform::LetterKey('q');

// Lines "WORD FROM" to "WORD TO".
std::string Lines(const std::string& word, int from, int to) {
  std::string s;
  for (int i = from; i <= to; ++i) s += word + " " + std::to_string(i) + "\n";
  return s;
}

std::string LongLine(char c, std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += char(c + i % 7);
  return s;
}

// The page as the command loop leaves it after `keys`; `change` runs between the keys before and
// those after (and may note where the page stood).
std::string PageAfter(Rig& r, const std::vector<std::uint16_t>& before,
                      const std::function<void()>& change,
                      const std::vector<std::uint16_t>& after) {
  for (std::uint16_t k : before) r.vm.bios.ScriptKey(k);
  r.vm.bios.ScriptAction(change);
  for (std::uint16_t k : after) r.vm.bios.ScriptKey(k);
  std::string shown;
  r.vm.bios.ScriptAction([&] { shown = r.Body(); });
  r.vm.bios.ScriptKey(kQuit);
  RunCommandLoop(r.b);
  return shown;
}

// The file becomes `after` between two keys: the page after the keys that follow is the one a
// fresh start on `after` at the same place (top and sideways offset) shows after the same keys.
TEST(FileWatch, AFileWrittenAnewBetweenKeysShowsWhatAFreshStartThereShows) {
  const std::string lines = Lines("line", 1, 300);
  const std::string long_file =
      Lines("line", 1, 5) + LongLine('a', 100000) + "\n" + Lines("line", 7, 40);
  struct Case {
    const char* what;
    std::string before;
    std::vector<std::uint16_t> keys;  // before the change
    std::string after;
    std::vector<std::uint16_t> then;
  };
  const Case cases[] = {
      {"in the window, cut and written again larger",
       lines,
       {kPgDn},
       Lines("other", 1, 400),
       {kDown}},
      {"in the window, rewritten at the same size", lines, {kPgDn}, Lines("LINE", 1, 300), {kDown}},
      {"past the window, its end never seen",
       Lines("line", 1, 20000),
       {kPgDn, kPgDn},
       Lines("other", 1, 30000),
       {kUp}},
      {"past the window, its end seen before",
       Lines("line", 1, 20000),
       {kEnd, kHome, kPgDn},
       Lines("other", 1, 30000),
       {kUp}},
      {"a line feed written into a long line walked before, and more after it",
       long_file,
       {kEnd, kHome, kDown, kDown, kDown, kDown, kDown},
       Lines("line", 1, 5) + LongLine('a', 50000) + "\n" + LongLine('h', 50000) + "\n" +
           Lines("line", 8, 60),
       {kDown, kDown}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = MakeRig();
    r->Open(c.before);
    platform::MemoryFile& f = *r->vm.dos.File("file.txt");
    std::uint64_t top = 0;
    std::uint16_t hidden = 0;
    const std::string shown = PageAfter(
        *r, c.keys,
        [&] {
          top = r->TopOffset();
          hidden = r->b.horizontal_offset;
          f.bytes = c.after;
        },
        c.then);

    auto fresh = MakeRig();
    fresh->Open(c.after);
    fresh->b.top_of_page = PositionOf(fresh->b, top);
    fresh->b.horizontal_offset = hidden;
    EXPECT_EQ(shown, PageAfter(
                         *fresh, {}, [] {}, c.then));
  }
}

// G on a log that is rotated by copying and cutting while its writer goes on: the page follows
// the new text, whether it is still shorter than the old one or already longer when looked at,
// without a key, as a fresh G on the new file shows it.
TEST(FileWatch, FollowingTheEndShowsALogCutAndWrittenAgain) {
  const std::string log = Lines("old", 1, 100);
  for (const std::string& rotated : {Lines("new", 1, 10), Lines("new", 1, 104)}) {
    SCOPED_TRACE(std::to_string(rotated.size()) + " bytes after the cut");
    auto r = MakeRig();
    r->Open(log);
    platform::MemoryFile& f = *r->vm.dos.File("file.txt");
    const std::string shown = PageAfter(*r, {kFollow}, [&] { f.bytes = rotated; }, {});
    auto fresh = MakeRig();
    fresh->Open(rotated);
    EXPECT_EQ(shown, PageAfter(*fresh, {kFollow}, [] {}, {}));
    EXPECT_EQ(shown.find("old"), std::string::npos) << shown;
  }
}

// One command as the command loop runs it.
void Command(Rig& r, NavigationHandler move) {
  BeginCommand(r.b);
  NoticeFileChanges(r.b);
  r.b.top_of_page = move(r.b, r.b.top_of_page);
  PaintPage(r.b);
}

// Lines appended to a file with a long line walked before: the look reads only the bytes around
// the old and the new end (nothing when nothing changed), the runs and the window stay, and the
// page shows the new lines.
TEST(FileWatch, AnAppendKeepsWhatWasReadAndLooksWithOneSmallRead) {
  const std::string first =
      Lines("line", 1, 5) + LongLine('a', 100000) + "\n" + Lines("line", 7, 40);
  struct Case {
    const char* what;
    std::string more;
    std::size_t look_reads;  // for the look at the next command
    const char* last;
  };
  const Case cases[] = {
      {"a few lines", Lines("more", 1, 3), 1, "more 3"},
      {"more than one read of a look holds", Lines("more", 1, 1000), 2, "more 1000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = MakeRig();
    platform::MemoryFile& f = r->vm.dos.AddFile("f", first);
    r->OpenAdded("f");
    Command(*r, &PageDown);  // walks the long line
    Command(*r, &GoToEnd);   // the window holds the end
    Command(*r, &LineUp);
    ASSERT_NE(RunHolding(r->b.known_runs, 50000), nullptr);
    std::size_t reads = r->vm.dos.reads();
    BeginCommand(r->b);
    NoticeFileChanges(r->b);
    EXPECT_EQ(r->vm.dos.reads(), reads) << "nothing changed";

    f.bytes += c.more;
    const std::uint64_t window = r->b.window.window_position;
    const WindowPosition data_end = r->b.window.data_end;
    reads = r->vm.dos.reads();
    BeginCommand(r->b);
    NoticeFileChanges(r->b);
    EXPECT_EQ(r->vm.dos.reads() - reads, c.look_reads);
    EXPECT_EQ(r->b.window.window_position, window);
    EXPECT_EQ(r->b.window.data_end, data_end);
    EXPECT_NE(RunHolding(r->b.known_runs, 50000), nullptr);
    r->b.top_of_page = LineUp(r->b, GoToEnd(r->b, r->b.top_of_page));
    PaintPage(r->b);
    EXPECT_EQ(r->Row(1), c.last);
  }
}

// What the file holds past the size a look found is read only after the next look, which tells
// whether the file only grew: the window never holds bytes that no look vouches for.
TEST(FileWatch, ACommandReadsNoFurtherThanItsLook) {
  auto r = MakeRig();
  platform::MemoryFile& f = r->vm.dos.AddFile("f", Lines("line", 1, 100));
  r->OpenAdded("f");
  Command(*r, &GoToEnd);
  BeginCommand(r->b);
  NoticeFileChanges(r->b);
  f.bytes += Lines("more", 1, 3);  // after the look
  r->b.top_of_page = LineUp(r->b, GoToEnd(r->b, r->b.top_of_page));
  PaintPage(r->b);
  EXPECT_EQ(r->Row(1), "line 100");
  EXPECT_EQ(r->Row(2), "");
  Command(*r, &LineDown);
  EXPECT_EQ(r->Row(1), "more 1");
}

}  // namespace
}  // namespace fbrowse::browser
