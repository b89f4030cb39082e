// Data that arrives while the file is browsed: a file appended to or cut short, the page that
// shows the end repainted as more comes, and streams (a real pipe) copied with a bounded
// read-ahead, through the command loop on the in-memory machine.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "browser/command_loop.h"
#include "browser/file_window.h"
#include "browser_rig.h"
#include "platform/key_codes.h"
#include "platform/stream_copy.h"

namespace fbrowse::browser {
namespace {

using testing::MakeRig;
using testing::Rig;

constexpr std::uint16_t kEnd = platform::kKeyEnd, kHome = platform::kKeyHome,
                        kUp = platform::kKeyUp, kPgDn = platform::kKeyPageDown,
                        kQuit = platform::LetterKey('q');
// The last screenful: to the end of what a stream has ready, at most the bound further.
constexpr std::uint16_t kLastScreenful = platform::KeyCode(0, std::uint8_t('>'));

// Lines "line FROM" to "line TO", each ended by a line feed.
std::string Numbered(int from, int to) {
  std::string s;
  for (int i = from; i <= to; ++i) s += "line " + std::to_string(i) + "\n";
  return s;
}

TEST(DataArrival, LinesAppendedAreSeenByEndPgDnAndThePageAtTheEnd) {
  auto r = MakeRig();
  r->Open(Numbered(1, 100));
  platform::MemoryFile& f = *r->vm.dos.File("file.txt");
  std::vector<std::string> tops;
  auto note_top = [&] { tops.push_back(r->Row(1)); };
  auto& keys = r->vm.bios;
  keys.ScriptAction([&] { f.bytes += Numbered(101, 150); });
  keys.ScriptKeys({kEnd, kUp});
  keys.ScriptAction(note_top);
  // The page now shows the end: what is appended shows at once, without a key.
  keys.ScriptAction([&] { f.bytes += Numbered(151, 200); });
  keys.ScriptAction(note_top);
  keys.ScriptKeys({kPgDn});
  keys.ScriptAction(note_top);
  keys.ScriptKeys({kQuit});
  RunCommandLoop(r->b);
  EXPECT_EQ(tops, (std::vector<std::string>{"line 150", "line 150", "line 172"}));
  EXPECT_EQ(r->Row(2), "line 173");
}

TEST(DataArrival, AFileCutShortSettlesOnWhatItHoldsNow) {
  struct Case {
    const char* what;
    std::size_t lines, left;  // lines of 10 bytes at first, bytes left after the cut
    std::uint16_t before, after;
    const char* top;  // the page's first line afterwards
  };
  const Case cases[] = {
      {"End, far from the new end", 10000, 5000, kEnd, kEnd, "line 0"},  // 5,000 = 454 lines + 6
      {"Home, far from the new end", 10000, 5000, kEnd, kHome, "line 00001"},
      {"Home, the whole file in the window", 1000, 30, kHome, kHome, "line 00001"},
      {"End, cut to nothing", 10000, 0, kEnd, kEnd, ""},
      {"End, cut inside a line", 10000, 25, kHome, kEnd, "lin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = MakeRig();
    std::string text;
    for (std::size_t i = 1; i <= c.lines; ++i) {
      char line[16];
      std::snprintf(line, sizeof line, "line %05zu\n", i % 100000);
      text += line;
    }
    r->Open(text);
    platform::MemoryFile& f = *r->vm.dos.File("file.txt");
    r->vm.bios.ScriptKey(c.before);
    r->vm.bios.ScriptAction([&] { f.bytes.resize(c.left); });
    r->vm.bios.ScriptKeys({c.after, kQuit});
    RunCommandLoop(r->b);
    EXPECT_LE(r->TopOffset(), c.left);
    EXPECT_EQ(r->Row(1), c.top);
    // Everything shown is what the file holds now.
    const std::string body = r->Body();
    std::size_t shown = 0;
    for (char ch : body) shown += ch != '\n';
    EXPECT_LE(shown, c.left);
  }
}

// 5,000 lines, End, then the file cut to 2,000 lines or to nothing: the next key sees the new
// end (its size is checked), never what the window held past it.
TEST(DataArrival, TheCommandAfterAShrinkSeesTheNewEnd) {
  struct Case {
    int lines_left;
    std::uint16_t key;
    const char* top;  // the page's first line afterwards
  };
  const Case cases[] = {
      {2000, kUp, "line 2000"},
      {2000, platform::kKeyPageUp, "line 1979"},  // a page up from the new end
      {0, kUp, ""},
      {0, platform::kKeyPageUp, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lines_left) + " lines, key " + std::to_string(c.key));
    auto r = MakeRig();
    r->Open(Numbered(1, 5000));
    platform::MemoryFile& f = *r->vm.dos.File("file.txt");
    r->vm.bios.ScriptKey(kEnd);
    r->vm.bios.ScriptAction([&] { f.bytes.resize(Numbered(1, c.lines_left).size()); });
    r->vm.bios.ScriptKeys({c.key, kQuit});
    RunCommandLoop(r->b);
    EXPECT_EQ(r->Row(1), c.top);
    // Every line shown is one the file still holds.
    std::istringstream body(r->Body());
    for (std::string line; std::getline(body, line);) {
      if (line.rfind("line ", 0) == 0) {
        EXPECT_LE(std::stoi(line.substr(5)), c.lines_left) << line;
      }
    }
  }
}

// A pipe with a writer in a thread, opened as standard input ("-").
class Writer {
 public:
  // `chunk` is written over and over until `total` bytes (0: until the reader goes away).
  Writer(std::string chunk, std::uint64_t total) {
    ::signal(SIGPIPE, SIG_IGN);
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    read_fd_ = fds[0];
    write_fd_ = fds[1];
    thread_ = std::thread([this, chunk, total] {
      std::uint64_t sent = 0;
      while (total == 0 || sent < total) {
        std::size_t n =
            total == 0 ? chunk.size() : std::min<std::uint64_t>(chunk.size(), total - sent);
        ssize_t w = ::write(write_fd_, chunk.data(), n);
        if (w <= 0) break;
        sent += std::uint64_t(w);
        written_ = sent;
      }
      ::close(write_fd_);
    });
  }
  ~Writer() { thread_.join(); }
  int read_fd() const { return read_fd_; }
  std::uint64_t written() const { return written_; }

 private:
  int read_fd_ = -1, write_fd_ = -1;
  std::atomic<std::uint64_t> written_{0};
  std::thread thread_;
};

std::unique_ptr<Rig> OpenStream(int fd, std::uint64_t read_ahead) {
  auto r = MakeRig();
  r->vm.dos.SetStandardInput(fd);
  r->vm.dos.SetStreamReadAhead(read_ahead);
  r->OpenAdded("-");
  return r;
}

// `yes | fbrowse`: the last screenful moves on by at most the read-ahead bound a press, the copy
// never runs more than the bound past what has been reached, and nothing waits for the writer.
TEST(Streams, AStreamThatNeverEndsMovesOneBoundAPress) {
  constexpr std::uint64_t kBound = 1 << 20;
  Writer yes(std::string(4096, 'y') + "\n", 0);
  {
    auto r = OpenStream(yes.read_fd(), kBound);
    ::close(yes.read_fd());  // the rig's copy holds its own descriptor
    std::vector<std::uint64_t> tops;
    // The writer runs in its own thread: before each End, let it fill the pipe again, so that
    // the End finds data ready (what is not ready is not waited for).
    auto let_the_writer_write = [&yes] {
      const std::uint64_t from = yes.written();
      for (int i = 0; i < 2000 && yes.written() < from + (256 << 10); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    let_the_writer_write();
    for (int i = 0; i < 10; ++i) {
      r->vm.bios.ScriptKey(kLastScreenful);
      r->vm.bios.ScriptAction([&] {
        let_the_writer_write();
        tops.push_back(r->TopOffset());
        const platform::StreamCopy* copy = r->vm.dos.Stream(r->b.file_handle);
        ASSERT_NE(copy, nullptr);
        EXPECT_LE(copy->copied(), r->TopOffset() + 2 * kBound + kWindowSize);
      });
    }
    r->vm.bios.ScriptKey(kQuit);
    RunCommandLoop(r->b);
    ASSERT_EQ(tops.size(), 10u);
    for (std::size_t i = 1; i < tops.size(); ++i) {
      EXPECT_GT(tops[i], tops[i - 1]) << i;
      EXPECT_LE(tops[i] - tops[i - 1], 2 * kBound + kWindowSize) << i;
    }
    r->vm.dos.Close(r->b.file_handle);
  }
}

// End on a stream reads it on past the bound to its end, the title counting the bytes; then the
// page is its last page.
TEST(Streams, EndReadsAStreamOnToItsEnd) {
  constexpr std::uint64_t kBound = 64 << 10;
  const std::string lines = Numbered(1, 100000);  // about 1 MB
  Writer writer(lines, lines.size());
  auto r = OpenStream(writer.read_fd(), kBound);
  ::close(writer.read_fd());
  r->vm.bios.ScriptKey(kEnd);
  r->vm.bios.ScriptAction([&] {
    const platform::StreamCopy* copy = r->vm.dos.Stream(r->b.file_handle);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->ended());
    EXPECT_EQ(copy->copied(), lines.size());
    EXPECT_EQ(r->TopOffset(), lines.size());  // after the last line feed, as on a file
    EXPECT_EQ(r->Row(24).substr(0, 18), " -- End of file --");
    EXPECT_NE(r->Row(0).find("100%"), std::string::npos) << r->Row(0);
  });
  r->vm.bios.ScriptKey(kQuit);
  RunCommandLoop(r->b);
}

// `yes | fbrowse`, End: it reads on while the writer writes, far past the bound, and a key stops
// it where it is: the page shows the end of what came, and the next key is the command loop's.
TEST(Streams, AKeyStopsEndOnAStreamThatNeverEnds) {
  constexpr std::uint64_t kBound = 64 << 10;
  Writer yes(std::string(4096, 'y') + "\n", 0);
  {
    auto r = OpenStream(yes.read_fd(), kBound);
    ::close(yes.read_fd());
    // The writer fills the pipe before End: End finds far more ready than the bound.
    for (int i = 0; i < 2000 && yes.written() < (std::uint64_t{1} << 20); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    r->vm.bios.ScriptKeys({kEnd, kQuit});
    RunCommandLoop(r->b);
    const platform::StreamCopy* copy = r->vm.dos.Stream(r->b.file_handle);
    ASSERT_NE(copy, nullptr);
    EXPECT_GT(copy->copied(), 4 * kBound);
    EXPECT_GE(r->TopOffset() + 24 * 4097, copy->copied()) << "the page shows what came last";
    r->vm.dos.Close(r->b.file_handle);
  }
}

// `fbrowse /dev/zero` with no key pressed: the line never ends and data keeps coming, but the
// page repainted for what came moves no bound: the copy stops at the bound and stays there.
TEST(Streams, ALineThatNeverEndsCannotMoveTheBound) {
  constexpr std::uint64_t kBound = 1 << 20;
  Writer zeros(std::string(65536, '\0'), 0);
  {
    auto r = OpenStream(zeros.read_fd(), kBound);
    ::close(zeros.read_fd());
    std::uint64_t most = 0;
    for (int i = 0; i < 30; ++i) {
      r->vm.bios.ScriptAction([&] {
        const std::uint64_t from = zeros.written();
        for (int j = 0; j < 100 && zeros.written() < from + (256 << 10); ++j)
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const platform::StreamCopy* copy = r->vm.dos.Stream(r->b.file_handle);
        ASSERT_NE(copy, nullptr);
        most = std::max(most, copy->copied());
      });
    }
    r->vm.bios.ScriptKey(kQuit);
    RunCommandLoop(r->b);
    EXPECT_EQ(most, kBound);
    r->vm.dos.Close(r->b.file_handle);
  }
}

TEST(Streams, AWriterThatDiesMidLineLeavesThePartialLine) {
  auto r = MakeRig();
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const std::string text = Numbered(1, 30) + "the last line has no end";
  ASSERT_EQ(::write(fds[1], text.data(), text.size()), ssize_t(text.size()));
  ::close(fds[1]);
  r->vm.dos.SetStandardInput(fds[0]);
  r->OpenAdded("-");
  ::close(fds[0]);
  r->vm.bios.ScriptKeys({kEnd, kQuit});
  RunCommandLoop(r->b);
  EXPECT_EQ(r->Row(1), "the last line has no end");
  EXPECT_EQ(r->TopOffset(), text.size() - 24);
}

// The temporary file can take only 20,000 bytes (a file size limit stands in for a full disk):
// what was copied is browsed, and at its end the last row says the input was cut.
TEST(Streams, ACopyThatCannotGrowShowsWhatItHasAndSaysSo) {
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const std::string text = Numbered(1, 5000);  // 43,894 bytes
  ASSERT_EQ(::write(fds[1], text.data(), 40000), 40000);
  auto r = MakeRig();
  r->vm.dos.SetStandardInput(fds[0]);
  rlimit small = before;
  small.rlim_cur = 20000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  r->OpenAdded("-");
  r->vm.bios.ScriptKeys({kEnd, kQuit});
  RunCommandLoop(r->b);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &before), 0);
  ::close(fds[0]);
  ::close(fds[1]);
  const std::size_t last_line = text.rfind('\n', 20000 - 1) + 1;
  EXPECT_EQ(r->TopOffset(), last_line);
  EXPECT_EQ(r->Row(1), text.substr(last_line, 20000 - last_line));
  EXPECT_EQ(r->Row(24).substr(0, 18), " Input was cut off");
}

TEST(Streams, DevNullIsAnEmptyStreamAndTheCopyLeavesNoFileBehind) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "fbrowse-tmpdir-test";
  std::filesystem::create_directories(dir);
  const char* old = std::getenv("TMPDIR");
  const std::string saved = old ? old : "";
  ::setenv("TMPDIR", dir.c_str(), 1);
  auto r = MakeRig();
  r->OpenAdded("/dev/null");
  ASSERT_NE(r->vm.dos.Stream(r->b.file_handle), nullptr);
  EXPECT_TRUE(std::filesystem::is_empty(dir)) << "the temporary file is unlinked from the start";
  r->vm.bios.ScriptKeys({kEnd, kQuit});
  RunCommandLoop(r->b);
  EXPECT_EQ(r->Body(), std::string(23, '\n'));
  EXPECT_EQ(r->Row(24).substr(0, 18), " -- End of file --");
  if (old) {
    ::setenv("TMPDIR", saved.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  std::filesystem::remove_all(dir);
}

TEST(Streams, WhatCannotBeOpenedSaysWhyOnStandardError) {
  auto r = MakeRig();
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  EXPECT_FALSE(r->vm.dos.Open(dir.c_str()));
  EXPECT_FALSE(r->vm.dos.Open("no-such-file.txt"));
  EXPECT_FALSE(r->vm.dos.Open("-"));  // no standard input to stand for
  EXPECT_EQ(r->vm.dos.errors(),
            (std::vector<std::string>{"fbrowse: " + dir.string() + ": Is a directory\n",
                                      "fbrowse: no-such-file.txt: No such file or directory\n",
                                      "fbrowse: -: Bad file descriptor\n"}));
}

}  // namespace
}  // namespace fbrowse::browser
