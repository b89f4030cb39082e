// Line numbers: counting line feeds, going to a line and numbering a line through the window,
// from the start or from places counted before, a long count told and stopped by a key.
#include "browser/line_index.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "browser/file_window.h"
#include "support/test_program.h"

namespace fbrowse::browser {
namespace {

TEST(LineIndex, CountLineFeedsCountsExactlyTheLineFeeds) {
  // Bytes next to 0Ah (09h, 0Bh, 8Ah) and runs of it, at every alignment.
  std::mt19937 random(7);
  const std::uint8_t kinds[] = {0x0A, 0x0A, 0x09, 0x0B, 0x8A, 0x00, 0xFF, 'x'};
  std::vector<std::uint8_t> bytes(4096);
  for (auto& c : bytes) c = kinds[random() % 8];
  for (std::size_t from = 0; from < 9; ++from) {
    for (std::size_t n : {0ul, 1ul, 7ul, 8ul, 9ul, 63ul, 4000ul}) {
      std::size_t want = 0;
      for (std::size_t i = from; i < from + n; ++i) want += bytes[i] == 0x0A;
      EXPECT_EQ(CountLineFeeds(bytes.data() + from, n), want) << from << " " << n;
    }
  }
}

TEST(LineIndex, FullIndexKeepsItsOrderAndTheFirstPlace) {
  LineIndex index;
  std::mt19937 random(3);
  for (int i = 0; i < 500; ++i) {
    const std::uint64_t line = 2 + random() % 1'000'000;
    NoteLinePlace(index, {line * 10, line});
  }
  EXPECT_EQ(index.count, kLinePlaces);
  EXPECT_EQ(index.places[0].offset, 0u);
  for (std::size_t i = 1; i < index.count; ++i)
    EXPECT_LT(index.places[i - 1].offset, index.places[i].offset);
  EXPECT_EQ(PlaceAtOrBefore(index, 5).line, 1u);
  EXPECT_LE(PlaceForLine(index, 77'777).line, 77'777u);
}

// Line k (from 1) is k % 50 bytes of x and a line feed; no final line feed after the last.
struct Lines : fbrowse::testing::TestProgram {
  std::vector<std::uint64_t> starts;
  explicit Lines(std::uint64_t count) {
    std::string s;
    for (std::uint64_t k = 1; k <= count; ++k) {
      starts.push_back(s.size());
      s += std::string(k % 50 == 0 ? 40'000 : k % 50, 'x');  // now and then a long line
      if (k < count) s += '\n';
    }
    vm.dos.AddFile("f", s);
    b.screen_columns = 80;
    b.file_handle = *vm.dos.Open("f");
    b.top_of_page = LoadFromStart(b);
  }
};

TEST(LineIndex, GoesToEveryLineAndNumbersItInAnyOrder) {
  auto f = std::make_unique<Lines>(3000);
  LineIndex index;
  std::mt19937 random(11);
  for (int i = 0; i < 300; ++i) {
    const std::uint64_t line = 1 + random() % 3000;
    const CountResult to = FindLine(f->b, index, line, {});
    ASSERT_EQ(to.outcome, CountOutcome::done) << line;
    ASSERT_EQ(to.place.offset, f->starts[line - 1]) << line;
    const std::uint64_t other = 1 + random() % 3000;
    const CountResult number = CountLinesTo(f->b, index, f->starts[other - 1], {});
    ASSERT_EQ(number.outcome, CountOutcome::done);
    ASSERT_EQ(number.place.line, other);
  }
  EXPECT_EQ(FindLine(f->b, index, 3001, {}).outcome, CountOutcome::ended);
  EXPECT_EQ(FindLine(f->b, index, 1'000'000, {}).outcome, CountOutcome::ended);
}

int begun = 0;
int asked = 0;
int taken = 0;

TEST(LineIndex, ALongCountIsToldAndAKeyStopsIt) {
  auto p = std::make_unique<fbrowse::testing::TestProgram>();
  const std::uint64_t size = kQuietCountBytes * 2;
  p->vm.dos.AddGeneratedFile("big", size, [](std::uint64_t at, std::span<std::uint8_t> out) {
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = (at + i) % 100 == 99 ? '\n' : 'x';
  });
  p->b.file_handle = *p->vm.dos.Open("big");
  LoadFromStart(p->b);
  LineIndex index;
  begun = asked = taken = 0;
  // A key waits from the third look on: it stops the count only once the user has been told.
  const CountWatch watch{[](Browser&) { ++begun; }, [](Browser&) { return ++asked >= 3; },
                         [](Browser&) { ++taken; }};
  const CountResult r = FindLine(p->b, index, size, watch);
  EXPECT_EQ(r.outcome, CountOutcome::stopped);
  EXPECT_EQ(begun, 1);
  EXPECT_EQ(taken, 1);
  // The keyboard was looked at all along, a step at a time; the places noted on the way hold.
  EXPECT_GE(asked, int(kQuietCountBytes / kCountStepBytes) - 1);
  EXPECT_GE(r.place.offset, kQuietCountBytes);
  EXPECT_LT(r.place.offset, kQuietCountBytes + 2 * kCountStepBytes);
  const LinePlace known = PlaceForLine(index, size);
  EXPECT_GT(known.line, 1u);
  EXPECT_EQ(known.offset, (known.line - 1) * 100);
  // Without a watch the count goes to the end; a short count is never told.
  EXPECT_EQ(FindLine(p->b, index, size / 100, {}).place.offset, (size / 100 - 1) * 100);
  begun = taken = 0;
  EXPECT_EQ(CountLinesTo(p->b, index, 100 * 50, watch).place.line, 51u);
  EXPECT_EQ(begun, 0);
  EXPECT_EQ(taken, 0);
}

}  // namespace
}  // namespace fbrowse::browser
