// What a key costs with one long line on the page, for lines of 10 MiB, 100 MiB and 1 GiB: the
// move and its repaint, as the command loop runs them, over the in-memory machine (the file is
// generated as it is read, so nothing is written to disk). The file is ten short lines, the
// long line (row 11 of a page from the top) and sixty short lines; each key starts from the
// same place every time:
//   Right, Left  the page from the top, the long line on row 11 (sideways shift and repaint)
//   Down         the long line on top: the move walks it
//   PgDn         from the top: the move walks it among 22 lines
//   Up           from the line after it: the move walks back over it
//   Home         from the line after it
// The figures should not grow with the line. Run:
//   cmake --preset bench && cmake --build --preset bench -j 8 --target long_line_bench &&
//   build-bench/bench/long_line_bench
// The same file on disk, for the whole program in a pseudo-terminal (bench/terminal_keys.cpp):
//   python3 -c 'import sys; n = 1 << 30; o = open(sys.argv[1], "wb")
//   o.write("".join(f"short line {i}\n" for i in range(1, 11)).encode())
//   [o.write(b"x" * min(1 << 20, n - k)) for k in range(0, n, 1 << 20)]
//   o.write(b"\n" + "".join(f"short line {i}\n" for i in range(12, 72)).encode())' /tmp/line
//   build-bench/bench/terminal_keys --key Right --presses 20 /tmp/line OLD/fbrowse NEW/fbrowse
// (Down --presses 10, PgDn --presses 1 --rounds 5, Home --before End --presses 1 --rounds 5).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "browser/file_watch.h"
#include "browser/file_window.h"
#include "browser/navigation.h"
#include "browser/page_renderer.h"
#include "support/test_program.h"

namespace fbrowse::browser {
namespace {

std::string ShortLines(int first, int count) {
  std::string s;
  for (int i = first; i < first + count; ++i) s += "short line " + std::to_string(i) + "\n";
  return s;
}

struct LongLineFile {
  std::string before = ShortLines(1, 10);
  std::uint64_t line = 0;  // bytes of the long line, its line feed not counted
  std::string after = ShortLines(12, 60);

  std::uint64_t LineStart() const { return before.size(); }
  std::uint64_t LineAfter() const { return before.size() + line + 1; }
  std::uint64_t Size() const { return LineAfter() + after.size(); }
  void Fill(std::uint64_t at, std::span<std::uint8_t> out) const {
    for (std::size_t i = 0; i < out.size();) {
      const std::uint64_t o = at + i;
      if (o < LineStart()) {
        out[i++] = std::uint8_t(before[o]);
      } else if (o < LineStart() + line) {
        const std::size_t n =
            std::size_t(std::min<std::uint64_t>(out.size() - i, LineStart() + line - o));
        std::fill_n(out.begin() + std::ptrdiff_t(i), n, std::uint8_t('x'));
        i += n;
      } else if (o == LineStart() + line) {
        out[i++] = '\n';
      } else {
        out[i++] = std::uint8_t(after[o - LineAfter()]);
      }
    }
  }
};

struct Machine : fbrowse::testing::TestProgram {
  LongLineFile file;
  explicit Machine(std::uint64_t line_bytes) {
    file.line = line_bytes;
    vm.dos.AddGeneratedFile(
        "long", file.Size(),
        [this](std::uint64_t at, std::span<std::uint8_t> out) { file.Fill(at, out); });
    b.file_handle = *vm.dos.Open("long");
    b.file.size = file.Size();
    b.screen_columns = 80;
    b.text_attribute = kDefaultTextAttribute;
    b.shift_step = 8;
    b.top_of_page = LoadFromStart(b);
    PaintPage(b);
  }
};

enum class From { top, long_line, line_after };

void Key(benchmark::State& state, NavigationHandler key, From from,
         std::uint16_t horizontal_offset = 0) {
  auto m = std::make_unique<Machine>(std::uint64_t(state.range(0)) << 20);
  Browser& b = m->b;
  const std::uint64_t start = from == From::top         ? 0
                              : from == From::long_line ? m->file.LineStart()
                                                        : m->file.LineAfter();
  for (auto _ : state) {
    BeginCommand(b);
    NoticeFileChanges(b);
    b.top_of_page = PositionOf(b, start);
    b.horizontal_offset = horizontal_offset;
    b.top_of_page = key(b, b.top_of_page);
    PaintPage(b);
  }
  benchmark::DoNotOptimize(b.page_end);
}

void BM_RightLongLine(benchmark::State& state) {
  Key(state, &ShiftRight, From::top);
}
void BM_LeftLongLine(benchmark::State& state) {
  Key(state, &ShiftLeft, From::top, 8);
}
void BM_DownLongLine(benchmark::State& state) {
  Key(state, &LineDown, From::long_line);
}
void BM_PgDnLongLine(benchmark::State& state) {
  Key(state, &PageDown, From::top);
}
void BM_UpLongLine(benchmark::State& state) {
  Key(state, &LineUp, From::line_after);
}
void BM_HomeLongLine(benchmark::State& state) {
  Key(state, &Home, From::line_after);
}

// The line's size in MiB.
void LineSizes(benchmark::internal::Benchmark* b) {
  b->Arg(10)->Arg(100)->Arg(1024)->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_RightLongLine)->Apply(LineSizes);
BENCHMARK(BM_LeftLongLine)->Apply(LineSizes);
BENCHMARK(BM_DownLongLine)->Apply(LineSizes);
BENCHMARK(BM_PgDnLongLine)->Apply(LineSizes);
BENCHMARK(BM_UpLongLine)->Apply(LineSizes);
BENCHMARK(BM_HomeLongLine)->Apply(LineSizes);

}  // namespace
}  // namespace fbrowse::browser
