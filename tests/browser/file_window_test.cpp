// The FileWindow: loads, slides both ways, Home, kept positions moving with the data, positions
// beyond the window, read failures, a file over 4 GiB.
#include "browser/file_window.h"

#include <gtest/gtest.h>

#include <string>

#include "browser_rig.h"

namespace fbrowse::browser {
namespace {

using testing::MakeRig;

// Byte i of a generated file: a letter that says where it lies.
std::string Pattern(std::size_t n) {
  std::string s(n, 'x');
  for (std::size_t i = 0; i < n; ++i) s[i] = char('a' + (i * 7 + i / 16384) % 26);
  return s;
}

TEST(FileWindow, EmptyFileIsBothEndAndStart) {
  auto r = MakeRig();
  r->Open("");
  EXPECT_EQ(r->b.window.data_end, 0);
  WindowPosition p = 0;
  EXPECT_FALSE(NextByte(r->b, p));
  EXPECT_FALSE(PrevByte(r->b, p));
  EXPECT_EQ(p, 0);
}

TEST(FileWindow, SmallFileLoadsOnceAndNeverSlides) {
  auto r = MakeRig();
  const std::string text = Pattern(10000);
  r->Open(text);
  EXPECT_EQ(r->b.window.data_end, 10000);
  WindowPosition p = 0;
  std::string seen;
  while (auto c = NextByte(r->b, p)) seen += char(*c);
  EXPECT_EQ(seen, text);
  EXPECT_EQ(p, 10000);
  EXPECT_EQ(r->b.window.window_position, 0u);
  EXPECT_EQ(r->vm.dos.reads(), 1u);
}

TEST(FileWindow, FullWindowFileSlidesOntoTheEnd) {
  auto r = MakeRig();
  r->Open(Pattern(32768));
  EXPECT_EQ(r->b.window.data_end, kFull);
  WindowPosition p = 32768;
  EXPECT_FALSE(NextByte(r->b, p));
  EXPECT_EQ(p, 16384);
  EXPECT_EQ(r->b.window.data_end, 16384);
  EXPECT_EQ(r->b.window.window_position, 16384u);
}

TEST(FileWindow, ReadingToTheEndAndBackSlidesOnceEachWay) {
  auto r = MakeRig();
  const std::string text = Pattern(40000);
  r->Open(text);
  WindowPosition p = 0;
  std::string seen;
  while (auto c = NextByte(r->b, p)) seen += char(*c);
  EXPECT_EQ(seen, text);
  EXPECT_EQ(r->b.window.window_position, 16384u);
  EXPECT_EQ(r->b.window.data_end, 23616);

  p = 0;
  auto c = PrevByte(r->b, p);
  ASSERT_TRUE(c);
  EXPECT_EQ(char(*c), text[16383]);
  EXPECT_EQ(p, 16383);
  EXPECT_EQ(r->b.window.window_position, 0u);
  EXPECT_EQ(r->b.window.data_end, kFull);
  std::string back(1, char(*c));
  while (auto d = PrevByte(r->b, p)) back.insert(back.begin(), char(*d));
  EXPECT_EQ(back, text.substr(0, 16384));
}

TEST(FileWindow, HomeReadsOnlyWhenTheWindowHasMoved) {
  auto r = MakeRig();
  r->Open(Pattern(40000));
  const std::size_t reads = r->vm.dos.reads();
  r->b.horizontal_offset = 16;
  EXPECT_EQ(LoadFromStart(r->b), 0);
  EXPECT_EQ(r->vm.dos.reads(), reads);
  EXPECT_EQ(r->b.horizontal_offset, 0);

  WindowPosition p = 32768;
  ASSERT_TRUE(NextByte(r->b, p));  // slides
  r->b.horizontal_offset = 16;
  EXPECT_EQ(LoadFromStart(r->b), 0);
  EXPECT_EQ(r->vm.dos.reads(), reads + 2);
  EXPECT_EQ(r->b.window.window_position, 0u);
  EXPECT_EQ(r->b.window.data_end, kFull);
  EXPECT_EQ(r->b.horizontal_offset, 0);
}

TEST(FileWindow, SlidesMoveEveryKeptPositionWithTheData) {
  auto r = MakeRig();
  r->Open(Pattern(100000));
  Browser& b = r->b;
  b.top_of_page = 20000;
  b.page_end = 30000;
  b.match_recorded = true;
  b.match_start = 32000;
  b.match_end = 32010;
  b.search_line_start = 31000;
  auto offsets = [&] {
    return std::array{FileOffsetOf(b, b.top_of_page), FileOffsetOf(b, b.page_end),
                      FileOffsetOf(b, b.match_start), FileOffsetOf(b, b.match_end),
                      FileOffsetOf(b, b.search_line_start)};
  };
  const auto before = offsets();
  WindowPosition p = 32768;
  ASSERT_TRUE(NextByte(b, p));
  EXPECT_EQ(b.top_of_page, 20000 - 16384);
  EXPECT_EQ(b.match_start, 32000 - 16384);
  EXPECT_EQ(offsets(), before);
  p = 0;
  ASSERT_TRUE(PrevByte(b, p));
  EXPECT_EQ(b.top_of_page, 20000);
  EXPECT_EQ(offsets(), before);
}

// A position the window has slid away from still names its byte: the window is reloaded
// around it, and the kept positions move along.
TEST(FileWindow, PositionsOutsideTheWindowReloadAroundThem) {
  auto r = MakeRig();
  const std::string text = Pattern(200000);
  r->Open(text);
  Browser& b = r->b;
  b.top_of_page = 1000;
  WindowPosition p = 0;
  for (int i = 0; i < 150000; ++i) ASSERT_TRUE(NextByte(b, p));
  EXPECT_LT(b.top_of_page, 0);
  EXPECT_EQ(FileOffsetOf(b, b.top_of_page), 1000u);

  WindowPosition q = b.top_of_page;
  auto c = NextByte(b, q);
  ASSERT_TRUE(c);
  EXPECT_EQ(char(*c), text[1000]);
  EXPECT_EQ(FileOffsetOf(b, b.top_of_page), 1000u);
  EXPECT_GE(b.top_of_page, 0);

  WindowPosition far = PositionOf(b, 180000);
  ASSERT_GT(far, kWindowEnd);
  auto d = PrevByte(b, far);
  ASSERT_TRUE(d);
  EXPECT_EQ(char(*d), text[179999]);
  EXPECT_EQ(FileOffsetOf(b, b.top_of_page), 1000u);
}

TEST(FileWindow, FailedReadEndsTheDataWhereItWasToBegin) {
  auto r = MakeRig();
  platform::MemoryFile& f = r->vm.dos.AddFile("bad.txt", Pattern(50000));
  f.fail_offset = 40000;
  f.failures_left = 1;
  r->OpenAdded("bad.txt");
  WindowPosition p = 0;
  std::size_t n = 0;
  while (NextByte(r->b, p)) ++n;
  EXPECT_EQ(n, 32768u);  // the slide's read at 32,768 failed: no handler answers retry
  EXPECT_EQ(r->b.window.data_end, 16384);
}

// A failed read of the half before the window leaves the window as it was, and what lies
// before it reads as the start: a reader never sees the old lower half again as file data.
TEST(FileWindow, FailedBackwardReadKeepsTheWindowAndReadsAsTheStart) {
  auto r = MakeRig();
  const std::string text = Pattern(80000);
  platform::MemoryFile& f = r->vm.dos.AddFile("bad.txt", text);
  r->OpenAdded("bad.txt");
  WindowPosition p = 0;
  while (NextByte(r->b, p)) {
  }
  ASSERT_EQ(r->b.window.window_position, 49152u);
  const std::uint64_t top = 60000;
  r->b.top_of_page = WindowPosition(top - r->b.window.window_position);
  f.fail_offset = 40000;  // in the half before the window
  f.failures_left = 1;
  p = 0;
  EXPECT_FALSE(PrevByte(r->b, p));
  EXPECT_EQ(p, 0);
  EXPECT_EQ(r->b.window.window_position, 49152u);
  EXPECT_EQ(r->TopOffset(), top);
  EXPECT_EQ(r->b.window.data_end, WindowPosition(80000 - 49152));
  for (WindowPosition q = 0; q < r->b.window.data_end; ++q)
    ASSERT_EQ(r->b.window.bytes[std::size_t(q)], std::uint8_t(text[std::size_t(49152 + q)])) << q;
  // The same command does not read there again; the next one does, and once the failure is
  // over it slides back as usual.
  const std::size_t reads = r->vm.dos.reads();
  EXPECT_FALSE(PrevByte(r->b, p));
  EXPECT_EQ(r->vm.dos.reads(), reads);
  BeginCommand(r->b);
  EXPECT_TRUE(PrevByte(r->b, p));
  EXPECT_EQ(r->b.window.window_position, 32768u);
  EXPECT_EQ(r->TopOffset(), top);
}

// Bytes already in the window stay as they were read; whatever is read afresh is what the file
// holds now, and no walk runs away or touches memory outside the window.
TEST(FileWindow, FileThatShrinksOrGrowsWhileOpenIsReadAsItIs) {
  auto r = MakeRig();
  platform::MemoryFile& f = r->vm.dos.AddFile("live.txt", Pattern(100000));
  r->OpenAdded("live.txt");
  auto read_all_from_start = [&] {
    WindowPosition p = 0;
    MoveWindowTo(r->b, 1 << 20, p);  // away from the data, so that all of it is read afresh
    std::string seen;
    while (auto c = NextByte(r->b, p)) seen += char(*c);
    return seen;
  };
  WindowPosition p = 0;
  for (int i = 0; i < 60000; ++i) ASSERT_TRUE(NextByte(r->b, p));
  f.bytes.resize(20000);
  std::size_t n = 0;
  while (NextByte(r->b, p)) ++n;
  EXPECT_LE(n, kWindowSize);
  n = 0;
  while (PrevByte(r->b, p)) ++n;
  EXPECT_LE(n, 100000u);
  EXPECT_TRUE(read_all_from_start() == f.bytes);
  f.bytes = Pattern(300000);
  EXPECT_TRUE(read_all_from_start() == f.bytes);
}

TEST(FileWindow, OffsetsPastFourGigabytesNameTheRightBytes) {
  auto r = MakeRig();
  constexpr std::uint64_t kSize = (std::uint64_t{5} << 30) + 12345;
  auto byte_at = [](std::uint64_t o) { return std::uint8_t('a' + (o / 4096 + o) % 26); };
  r->vm.dos.AddGeneratedFile("big", kSize, [&](std::uint64_t at, std::span<std::uint8_t> out) {
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = byte_at(at + i);
  });
  r->OpenAdded("big");
  ReadToDataEnd(r->b);
  EXPECT_EQ(FileOffsetOf(r->b, r->b.window.data_end), kSize);
  for (std::uint64_t at : {(std::uint64_t{1} << 32) - 1, std::uint64_t{1} << 32, kSize - 1}) {
    WindowPosition p = PositionOf(r->b, at);
    auto c = NextByte(r->b, p);
    ASSERT_TRUE(c) << at;
    EXPECT_EQ(*c, byte_at(at)) << at;
    EXPECT_EQ(FileOffsetOf(r->b, p), at + 1);
  }
  WindowPosition end = PositionOf(r->b, kSize);
  EXPECT_FALSE(NextByte(r->b, end));
}

}  // namespace
}  // namespace fbrowse::browser
