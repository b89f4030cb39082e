// Long lines known across keys: the set of line-feed-free runs on its own, then the browser
// over a file with long lines, where a key after the one that read a long line does not read it
// again, every page is the page a fresh start at the same place draws, and a file that is cut
// short, grows or is rewritten is read as it is.
#include "browser/known_runs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "browser/file_watch.h"
#include "browser/file_window.h"
#include "browser/line_walks.h"
#include "browser/navigation.h"
#include "browser/page_renderer.h"
#include "browser_rig.h"

namespace fbrowse::browser {
namespace {

using testing::MakeRig;
using testing::Rig;

constexpr std::uint64_t kLong = 100000;  // well past kShortestKnownRun

std::string Describe(const KnownRuns& k) {
  std::vector<std::string> runs;
  for (std::size_t i = 0; i < k.count; ++i) {
    const LineFeedFreeRun& r = k.runs[i];
    runs.push_back(std::string(r.line_start_at_from ? "[" : "(") + std::to_string(r.from) + "," +
                   std::to_string(r.to) + (r.line_feed_at_to ? "]" : ")"));
  }
  std::sort(runs.begin(), runs.end());
  std::string s;
  for (const std::string& r : runs) s += (s.empty() ? "" : " ") + r;
  return s;
}

// "[" a line start at `from`, "]" a line feed at `to`.
LineFeedFreeRun Stretch(std::uint64_t from, std::uint64_t to, bool start = false, bool lf = false) {
  return {.from = from, .to = to, .line_feed_at_to = lf, .line_start_at_from = start};
}

TEST(KnownRuns, LearningJoinsCutsAndDropsWhatTheFileNoLongerSays) {
  struct Case {
    const char* what;
    std::vector<LineFeedFreeRun> learned;
    std::uint64_t cut_at;  // ~0: no cut
    std::string runs;
  };
  constexpr std::uint64_t kNoCut = ~std::uint64_t{0};
  const Case cases[] = {
      {"a short run is not kept", {Stretch(0, kShortestKnownRun - 1, true, true)}, kNoCut, ""},
      {"runs that meet are one, the ends keep what they knew",
       {Stretch(1000, 20000, true), Stretch(20000, 50000, false, true)},
       kNoCut,
       "[1000,50000]"},
      {"an overlapping run widens it",
       {Stretch(10000, 50000), Stretch(5000, 20000, true)},
       kNoCut,
       "[5000,50000)"},
      {"apart, both are kept",
       {Stretch(0, 10000), Stretch(10001, 30000)},
       kNoCut,
       "(0,10000) (10001,30000)"},
      {"a run across the other's line feed replaces it",
       {Stretch(0, 10000, true, true), Stretch(5000, 30000)},
       kNoCut,
       "(5000,30000)"},
      {"a run that ends at a line feed inside the other replaces it",
       {Stretch(0, 30000, true), Stretch(5000, 10000, false, true)},
       kNoCut,
       "(5000,10000]"},
      {"cut inside: the line feed is no longer known",
       {Stretch(1000, 50000, true, true)},
       30000,
       "[1000,30000)"},
      {"cut at the line feed", {Stretch(1000, 50000, true, true)}, 50000, "[1000,50000)"},
      {"cut past the line feed keeps it",
       {Stretch(1000, 50000, true, true)},
       50001,
       "[1000,50000]"},
      {"cut before: gone", {Stretch(1000, 50000, true, true), Stretch(60000, 70000)}, 1000, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KnownRuns k;
    for (const LineFeedFreeRun& r : c.learned) LearnRun(k, r);
    if (c.cut_at != kNoCut) CutRunsAt(k, c.cut_at);
    EXPECT_EQ(Describe(k), c.runs);
  }
}

TEST(KnownRuns, WhenFullTheRunUsedLongestAgoGivesWay) {
  KnownRuns k;
  auto nth = [](std::uint64_t i) { return Stretch(i * 2 * kLong, i * 2 * kLong + kLong); };
  for (std::uint64_t i = 0; i < kKnownRuns; ++i) LearnRun(k, nth(i));
  ASSERT_NE(RunHolding(k, 0), nullptr);  // the first one learned is used again
  LearnRun(k, nth(kKnownRuns));
  EXPECT_EQ(k.count, kKnownRuns);
  EXPECT_NE(RunHolding(k, 0), nullptr);
  EXPECT_EQ(RunHolding(k, 2 * kLong), nullptr);  // the second one learned was used longest ago
  EXPECT_NE(RunHolding(k, kKnownRuns * 2 * kLong), nullptr);
}

// The test files: short lines around long ones.
std::string Short(int first, int count) {
  std::string s;
  for (int i = first; i < first + count; ++i) s += "line " + std::to_string(i) + "\n";
  return s;
}
std::string LongLine(char c, std::uint64_t n = kLong) {
  std::string s;
  for (std::uint64_t i = 0; i < n; ++i) s += char(c + i % 7);
  return s;
}

// One command as the command loop runs it.
void Command(Rig& r, NavigationHandler move) {
  BeginCommand(r.b);
  NoticeFileChanges(r.b);
  r.b.top_of_page = move(r.b, r.b.top_of_page);
  PaintPage(r.b);
}

// Where the page stands and what it shows.
std::string Shown(const Rig& r) {
  return "top " + std::to_string(r.TopOffset()) + ", " + std::to_string(r.b.horizontal_offset) +
         " columns hidden\n" + r.Body() + "page end " +
         std::to_string(FileOffsetOf(r.b, r.b.page_end));
}

struct Outcome {
  std::string shown;
  std::string fresh;  // the same move from a fresh start at the same place
};

// Runs `move` as one command on r, and on a fresh start at r's place (top and sideways offset)
// on the file as it is now, `bytes`, that knows nothing of the lines met before.
Outcome CommandBesideAFreshStart(Rig& r, const std::string& bytes, NavigationHandler move) {
  auto fresh = MakeRig();
  fresh->Open(bytes);
  fresh->b.wrap = r.b.wrap;
  fresh->b.view = r.b.view;
  fresh->b.terminal_text = r.b.terminal_text;
  fresh->b.top_of_page = PositionOf(fresh->b, r.TopOffset());
  fresh->b.horizontal_offset = r.b.horizontal_offset;
  Command(*fresh, move);
  Command(r, move);
  return {Shown(r), Shown(*fresh)};
}

struct Key {
  const char* name;
  NavigationHandler move;
};
const Key kKeys[] = {{"Down", &LineDown}, {"Up", &LineUp},        {"PgDn", &PageDown},
                     {"PgUp", &PageUp},   {"Right", &ShiftRight}, {"Left", &ShiftLeft},
                     {"Home", &Home},     {"End", &GoToEnd}};

// Files with long lines at the start, in the middle, two in a row, at the end without a line
// feed; every key from every line start near them goes where a fresh start there goes and draws
// what it draws.
TEST(KnownRuns, EveryPageIsThePageAFreshStartDraws) {
  const std::vector<std::pair<const char*, std::string>> files = {
      {"long first line", LongLine('a') + "\n" + Short(2, 30)},
      {"long line among short ones", Short(1, 10) + LongLine('a') + "\n" + Short(12, 30)},
      {"two long lines in a row",
       Short(1, 3) + LongLine('a') + "\n" + LongLine('h', 3 * kLong) + "\n" + Short(6, 30)},
      {"long last line without a line feed", Short(1, 5) + LongLine('a')},
      {"long line of tabs and carriage returns",
       Short(1, 3) + std::string(kLong, '\t') + "\r\n" + Short(5, 30)},
      {"long lines of two-byte characters and of styled text",
       [] {
         std::string styled;
         while (styled.size() < kLong) styled += "\x1b[1mbold\x1b[0m \xc3\xa9t\xc3\xa9 ";
         std::string two_byte;
         while (two_byte.size() < kLong) two_byte += "\xc3\xa9";
         return Short(1, 4) + two_byte + "\n" + styled + "\n" + Short(7, 30);
       }()},
  };
  struct View {
    const char* name;
    TextView view;
    bool terminal_text;
  };
  const View views[] = {{"code page 437", TextView::code_page_437, false},
                        {"UTF-8", TextView::utf8, false},
                        {"terminal text", TextView::utf8, true}};
  for (const View& view : views) {
    for (bool wrap : {false, true}) {
      for (const auto& [what, bytes] : files) {
        SCOPED_TRACE(std::string(what) + ", " + view.name + (wrap ? ", wrap mode" : ""));
        auto r = MakeRig();
        r->Open(bytes);
        r->b.wrap = wrap;
        r->b.view = view.view;
        r->b.terminal_text = view.terminal_text;
        PaintPage(r->b);
        // A walk that visits every key from every place around the long lines.
        const char* walk[] = {"Right", "Down", "Down", "Down",  "Right", "PgDn", "Up",   "Up",
                              "Down",  "Left", "End",  "PgUp",  "Up",    "Up",   "Home", "PgDn",
                              "PgDn",  "PgUp", "Down", "Right", "Down",  "Down", "Up",   "End"};
        std::string done;
        for (const char* name : walk) {
          const Key* key = std::find_if(std::begin(kKeys), std::end(kKeys),
                                        [&](const Key& k) { return std::string(k.name) == name; });
          done += std::string(" ") + name;
          const Outcome o = CommandBesideAFreshStart(*r, bytes, key->move);
          ASSERT_EQ(o.shown, o.fresh) << "after" << done;
        }
      }
    }
  }
}

// Once a key has read a long line, the keys after it read only the few window loads around the
// page, never the line (1,000,000 bytes: 61 halves of the window). End is left out: it reads on
// to the end of the data as repeated paging would, whatever lies on the way.
TEST(KnownRuns, ALongLineReadByOneKeyIsNotReadAgainByTheNext) {
  const std::string bytes = Short(1, 10) + LongLine('a', 1000000) + "\n" + Short(12, 30);
  for (const Key& key : kKeys) {
    if (key.move == &GoToEnd) continue;
    SCOPED_TRACE(key.name);
    auto r = MakeRig();
    r->Open(bytes);
    PaintPage(r->b);
    // From the top: the page holds the long line; from the line after it.
    for (std::uint64_t top : {std::uint64_t{0}, std::uint64_t(Short(1, 10).size() + 1000001)}) {
      Command(*r, &Home);
      r->b.top_of_page = PositionOf(r->b, top);
      Command(*r, &LineUp);
      Command(*r, &LineDown);  // the line is known now, whichever way it was met
      const std::size_t reads = r->vm.dos.reads();
      const Outcome o = CommandBesideAFreshStart(*r, bytes, key.move);
      EXPECT_LE(r->vm.dos.reads() - reads, 8u) << "from " << top;
      EXPECT_EQ(o.shown, o.fresh) << "from " << top;
    }
  }
}

// The file changes between keys.
TEST(KnownRuns, AFileCutShortGrownOrRewrittenIsReadAsItIs) {
  const std::string before = Short(1, 5);
  const std::uint64_t line_start = before.size();
  const std::string file = before + LongLine('a', 300000) + "\n" + Short(7, 30);
  struct Case {
    const char* what;
    std::string bytes;  // the file, as it is before the second key
  };
  const Case cases[] = {
      {"cut inside the long line", file.substr(0, line_start + 150000)},
      {"cut before the long line", file.substr(0, line_start - 3)},
      {"cut at its line feed", file.substr(0, line_start + 300000)},
      {"cut and a line feed written inside, still shorter",
       file.substr(0, line_start + 100000) + "\nnew\n"},
      {"rewritten in place with a line feed inside",
       [&] {
         std::string s = file;
         s[line_start + 200000] = '\n';
         return s;
       }()},
  };
  for (const Case& c : cases) {
    for (const Key& key : kKeys) {
      SCOPED_TRACE(std::string(c.what) + ", then " + key.name);
      auto r = MakeRig();
      platform::MemoryFile& f = r->vm.dos.AddFile("f", file);
      r->OpenAdded("f");
      PaintPage(r->b);
      Command(*r, &PageDown);  // walks the long line
      Command(*r, &LineUp);    // back onto it
      f.bytes = c.bytes;
      for (NavigationHandler move : {key.move, &LineUp, &GoToEnd, &LineUp}) {
        const Outcome o = CommandBesideAFreshStart(*r, c.bytes, move);
        EXPECT_EQ(o.shown, o.fresh);
      }
    }
  }
}

// A last line without a line feed that grows after it was walked, in a file and in a stream:
// the line now ends where the data says, not where it ended before.
TEST(KnownRuns, ALastLineThatGrowsEndsWhereItNowEnds) {
  const std::string first = Short(1, 3) + LongLine('a', 40000);
  const std::string more = LongLine('h', 20000) + "\n" + Short(5, 40);
  for (bool stream : {false, true}) {
    for (bool wrap : {false, true}) {
      SCOPED_TRACE(std::string(stream ? "stream" : "file") + (wrap ? ", wrap mode" : ""));
      auto r = MakeRig();
      int pipe_ends[2] = {-1, -1};
      platform::MemoryFile* f = nullptr;
      if (stream) {
        // Both parts fit in the pipe, so the writes never wait for the reader.
        ASSERT_EQ(::pipe(pipe_ends), 0);
        ASSERT_EQ(::write(pipe_ends[1], first.data(), first.size()), ssize_t(first.size()));
        r->vm.dos.SetStandardInput(pipe_ends[0]);
        r->OpenAdded("-");
      } else {
        f = &r->vm.dos.AddFile("f", first);
        r->OpenAdded("f");
      }
      r->b.wrap = wrap;
      Command(*r, &GoToEnd);  // walks back over the last line
      Command(*r, &Home);
      Command(*r, &PageDown);
      if (stream) {
        ASSERT_EQ(::write(pipe_ends[1], more.data(), more.size()), ssize_t(more.size()));
        ::close(pipe_ends[1]);
      } else {
        f->bytes += more;
      }
      for (NavigationHandler move : {&PageDown, &LineDown, &PageDown, &LineUp, &PageUp}) {
        const Outcome o = CommandBesideAFreshStart(*r, first + more, move);
        EXPECT_EQ(o.shown, o.fresh);
      }
      if (!wrap) {
        Command(*r, &Home);
        for (int i = 0; i < 4; ++i) Command(*r, &LineDown);
        EXPECT_EQ(r->Row(1), "line 5");
      }
      if (stream) ::close(pipe_ends[0]);
    }
  }
}

}  // namespace
}  // namespace fbrowse::browser
