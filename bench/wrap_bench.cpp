// Benchmarks of wrap mode on a file that is one 1 GiB line: Down and PgUp from a row in the
// middle of the line, each with its repaint (in the code page 437 view, and in the UTF-8 view
// on a line of wide characters), and G from the start, which reads the whole line once.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "browser/file_window.h"
#include "browser/navigation.h"
#include "browser/page_renderer.h"
#include "support/test_program.h"

namespace fbrowse::browser {
namespace {

constexpr std::uint64_t kLineBytes = std::uint64_t{1} << 30;

// A temporary file of one line, removed at exit.
class LineFile {
 public:
  LineFile(const char* tag, const std::string& piece) {
    path_ = std::string("/tmp/fbrowse_wrap_bench_") + tag + "_" + std::to_string(getpid());
    const int fd = ::open(path_.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
    std::string block;
    while (block.size() + piece.size() <= (1 << 20)) block += piece;
    for (std::uint64_t written = 0; written + block.size() <= kLineBytes; written += block.size())
      if (::write(fd, block.data(), block.size()) != ssize_t(block.size())) std::abort();
    ::close(fd);
  }
  ~LineFile() { ::unlink(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

const LineFile& PlainLine() {
  static LineFile f("plain", "w");
  return f;
}
const LineFile& WideLine() {  // U+6F22, three bytes and two columns each
  static LineFile f("wide", "\xE6\xBC\xA2");
  return f;
}

struct Machine : fbrowse::testing::TestProgram {
  Machine(const std::string& path, TextView view) {
    b.file_handle = *vm.dos.Open(path.c_str());
    b.screen_columns = 80;
    b.text_attribute = kDefaultTextAttribute;
    b.view = view;
    b.wrap = true;
    b.top_of_page = LoadFromStart(b);
  }
};

// The middle of the line: a row start, 512 MiB rounded down to a whole number of rows.
std::uint64_t MiddleRow(std::uint64_t row_bytes) {
  return (kLineBytes / 2) / row_bytes * row_bytes;
}

void Keys(benchmark::State& state, const LineFile& file, TextView view, std::uint64_t row_bytes,
          NavigationHandler key) {
  auto m = std::make_unique<Machine>(file.path(), view);
  Browser& b = m->b;
  b.top_of_page = PositionOf(b, MiddleRow(row_bytes));
  for (auto _ : state) {
    b.top_of_page = key(b, b.top_of_page);
    PaintPage(b);
  }
  benchmark::DoNotOptimize(b.page_end);
}

void BM_WrapDownGigabyteLine(benchmark::State& state) {
  Keys(state, PlainLine(), TextView::code_page_437, 80, &LineDown);
}
BENCHMARK(BM_WrapDownGigabyteLine)->Unit(benchmark::kMicrosecond);
void BM_WrapPageUpGigabyteLine(benchmark::State& state) {
  Keys(state, PlainLine(), TextView::code_page_437, 80, &PageUp);
}
BENCHMARK(BM_WrapPageUpGigabyteLine)->Unit(benchmark::kMicrosecond);
void BM_WrapDownGigabyteWideLine(benchmark::State& state) {
  Keys(state, WideLine(), TextView::utf8, 40 * 3, &LineDown);
}
BENCHMARK(BM_WrapDownGigabyteWideLine)->Unit(benchmark::kMicrosecond);
void BM_WrapPageUpGigabyteWideLine(benchmark::State& state) {
  Keys(state, WideLine(), TextView::utf8, 40 * 3, &PageUp);
}
BENCHMARK(BM_WrapPageUpGigabyteWideLine)->Unit(benchmark::kMicrosecond);

// G from the start: the last row's start is read forward from the line's start.
void BM_WrapLastScreenfulGigabyteLine(benchmark::State& state) {
  auto m = std::make_unique<Machine>(PlainLine().path(), TextView::code_page_437);
  Browser& b = m->b;
  for (auto _ : state) {
    state.PauseTiming();
    b.top_of_page = LoadFromStart(b);
    state.ResumeTiming();
    b.top_of_page = LastScreenful(b, b.top_of_page);
    PaintPage(b);
  }
}
BENCHMARK(BM_WrapLastScreenfulGigabyteLine)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace fbrowse::browser
