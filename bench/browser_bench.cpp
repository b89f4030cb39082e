// Benchmarks of the browser on real temporary files: a page drawing, PageDown and PageUp per
// key, End on a 1 GiB file and on a 10 GiB sparse file, the keys on a file that is one 100 MB
// line, start-up to the first painted page, and the peak memory of the process.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "browser/file_window.h"
#include "browser/navigation.h"
#include "browser/page_renderer.h"
#include "browser/run_browser.h"
#include "support/test_program.h"

namespace fbrowse::browser {
namespace {

// A temporary file, removed at exit. `write` fills it once.
class TempFile {
 public:
  template <typename Fill>
  TempFile(const char* tag, Fill fill) {
    path_ = std::string("/tmp/fbrowse_bench_") + tag + "_" + std::to_string(getpid());
    int fd = ::open(path_.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
    fill(fd);
    ::close(fd);
  }
  ~TempFile() { ::unlink(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

void WriteAll(int fd, const std::string& s, std::uint64_t times) {
  for (std::uint64_t i = 0; i < times; ++i)
    if (::write(fd, s.data(), s.size()) != ssize_t(s.size())) std::abort();
}

std::string LinesBlock() {  // 1 MiB of lines of 40 to 100 bytes
  std::string s;
  for (int i = 0; s.size() < (1 << 20); ++i) {
    std::string line = "line " + std::to_string(i) + " ";
    line.resize(40 + i * 37 % 60, char('a' + i % 26));
    s += line + '\n';
  }
  s.resize(1 << 20);
  s.back() = '\n';
  return s;
}

const TempFile& GigabyteFile() {
  static TempFile f("1g", [](int fd) { WriteAll(fd, LinesBlock(), 1024); });
  return f;
}
const TempFile& SparseFile() {
  static TempFile f("10g_sparse", [](int fd) {
    if (::ftruncate(fd, (std::int64_t{10} << 30) - 1000) != 0) std::abort();
    ::lseek(fd, 0, SEEK_END);
    WriteAll(fd, "\nthe last lines\nof a sparse file\n", 1);
  });
  return f;
}
const TempFile& OneLineFile() {
  static TempFile f("100m_line", [](int fd) { WriteAll(fd, std::string(1 << 20, 'w'), 100); });
  return f;
}

struct Machine : fbrowse::testing::TestProgram {
  explicit Machine(const std::string& path) {
    b.file_handle = *vm.dos.Open(path.c_str());
    b.screen_columns = 80;
    b.text_attribute = kDefaultTextAttribute;
    b.shift_step = 8;
    b.top_of_page = LoadFromStart(b);
  }
};

void BM_PaintPage(benchmark::State& state) {
  auto m = std::make_unique<Machine>(GigabyteFile().path());
  m->b.top_of_page = PageDown(m->b, m->b.top_of_page);
  for (auto _ : state) {
    PaintPage(m->b);
    benchmark::DoNotOptimize(m->b.page_end);
  }
}
BENCHMARK(BM_PaintPage);

void BM_PageDownKey(benchmark::State& state) {
  auto m = std::make_unique<Machine>(GigabyteFile().path());
  for (auto _ : state) {
    m->b.top_of_page = PageDown(m->b, m->b.top_of_page);
    PaintPage(m->b);
  }
}
BENCHMARK(BM_PageDownKey);

void BM_PageUpKey(benchmark::State& state) {
  auto m = std::make_unique<Machine>(GigabyteFile().path());
  m->b.top_of_page = GoToEnd(m->b, m->b.top_of_page);
  for (auto _ : state) {
    m->b.top_of_page = PageUp(m->b, m->b.top_of_page);
    PaintPage(m->b);
  }
}
BENCHMARK(BM_PageUpKey);

void EndFrom(benchmark::State& state, const TempFile& file, NavigationHandler end = &GoToEnd) {
  auto m = std::make_unique<Machine>(file.path());
  for (auto _ : state) {
    state.PauseTiming();
    m->b.top_of_page = LoadFromStart(m->b);
    state.ResumeTiming();
    m->b.top_of_page = end(m->b, m->b.top_of_page);
    PaintPage(m->b);
  }
}
// G: the last page, from the start of the file.
void BM_LastPageOneGigabyte(benchmark::State& state) {
  EndFrom(state, GigabyteFile(), &LastScreenful);
}
BENCHMARK(BM_LastPageOneGigabyte)->Unit(benchmark::kMicrosecond);
void BM_EndOneGigabyte(benchmark::State& state) {
  EndFrom(state, GigabyteFile());
}
BENCHMARK(BM_EndOneGigabyte)->Unit(benchmark::kMicrosecond);
void BM_EndTenGigabyteSparse(benchmark::State& state) {
  EndFrom(state, SparseFile());
}
BENCHMARK(BM_EndTenGigabyteSparse)->Unit(benchmark::kMicrosecond);

// The keys on one 100 MB line, each with its repaint.
enum LineKey { kOpen, kRight, kPgDn, kEnd, kUp };
void BM_OneHundredMegabyteLine(benchmark::State& state) {
  const auto key = LineKey(state.range(0));
  auto m = std::make_unique<Machine>(OneLineFile().path());
  Browser& b = m->b;
  for (auto _ : state) {
    state.PauseTiming();
    b.top_of_page = LoadFromStart(b);
    if (key == kUp) b.top_of_page = PositionOf(b, 100 << 20);  // the end of the data
    state.ResumeTiming();
    switch (key) {
      case kOpen:
        break;
      case kRight:
        b.top_of_page = ShiftRight(b, b.top_of_page);
        break;
      case kPgDn:
        b.top_of_page = PageDown(b, b.top_of_page);
        break;
      case kEnd:
        b.top_of_page = GoToEnd(b, b.top_of_page);
        break;
      case kUp:
        b.top_of_page = LineUp(b, b.top_of_page);
        break;
    }
    PaintPage(b);
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * (100 << 20));
}
BENCHMARK(BM_OneHundredMegabyteLine)
    ->ArgName("key_open0_right1_pgdn2_end3_up4")
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond);

// From the program's first check to the first painted page, on the 1 GiB file.
void BM_StartUpToFirstPage(benchmark::State& state) {
  for (auto _ : state) {
    auto m = std::make_unique<Machine>(GigabyteFile().path());
    m->vm.dos.SetCommandLine(GigabyteFile().path(), true);
    m->vm.bios.ScriptKey('q');
    RunBrowser(m->b);
    benchmark::DoNotOptimize(m->b.page_end);
  }
}
BENCHMARK(BM_StartUpToFirstPage)->Unit(benchmark::kMicrosecond);

// Peak resident memory after all the above (the whole benchmark process).
void BM_PeakMemory(benchmark::State& state) {
  for (auto _ : state) {
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_KiB"] = double(usage.ru_maxrss);
}
BENCHMARK(BM_PeakMemory)->Iterations(1);

}  // namespace
}  // namespace fbrowse::browser
