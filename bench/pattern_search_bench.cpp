// The pattern search beside `grep -E -m1` on the same 1 GiB file (a real temporary file, read
// through the file window as the browser reads it), the match in the last line: / with a
// literal and with a class-heavy pattern, ? from the end to a match in the first line; going
// to line 4242 and line 1,000,000 from a fresh index; and pathological patterns on a 100 MB
// line of a, with the growth of the process's peak memory. Each search reports its time over
// grep's as the counter `vs_grep`.
//
//   cmake --preset bench && cmake --build --preset bench && build-bench/bench/pattern_search_bench
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "browser/file_window.h"
#include "browser/line_index.h"
#include "browser/regex_pattern.h"
#include "browser/regex_scan.h"
#include "support/test_program.h"

namespace fbrowse::browser {
namespace {

constexpr std::uint64_t kFileSize = std::uint64_t{1} << 30;
constexpr const char* kFirstLine = "the Haystack origin is on line 1\n";
constexpr const char* kLastLine = "and at last the Needle in the haystack, 2026-12-31, is here\n";

// Lines of words from 20 to 100 columns, no digit anywhere; the first and last lines above.
struct BigFile {
  std::string path;
  std::uint64_t last_line = 0;  // offset of the last line

  BigFile() {
    char name[] = "/tmp/fbrowse_pattern_bench_XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) std::abort();
    path = name;
    static const char* const kWords[] = {
        "the", "quick", "brown", "fox", "jumps", "over", "lazy",  "dog",     "needs", "hay",
        "in",  "a",     "stack", "of",  "lines", "with", "words", "needles", "hays"};
    std::string block;
    std::uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    while (block.size() < (1u << 20)) {
      std::string line;
      const std::size_t width = 20 + next() % 80;
      while (line.size() < width) line += std::string(kWords[next() % 19]) + " ";
      block += line + "\n";
    }
    auto put = [fd](const std::string& s) {
      if (write(fd, s.data(), s.size()) != ssize_t(s.size())) std::abort();
    };
    put(kFirstLine);
    std::uint64_t written = std::strlen(kFirstLine);
    const std::uint64_t last = std::strlen(kLastLine);
    while (written + block.size() + last <= kFileSize) {
      put(block);
      written += block.size();
    }
    std::string filler(kFileSize - written - last, 'x');
    for (std::size_t i = 79; i < filler.size(); i += 80) filler[i] = '\n';
    if (!filler.empty()) filler.back() = '\n';
    put(filler);
    written += filler.size();
    last_line = written;
    put(kLastLine);
    close(fd);
  }
  ~BigFile() { unlink(path.c_str()); }
};

BigFile& File() {
  static BigFile file;
  return file;
}

using Program = fbrowse::testing::TestProgram;

std::unique_ptr<Program> Open(const std::string& path) {
  auto p = std::make_unique<Program>();
  p->b.screen_columns = 80;
  p->b.file_handle = *p->vm.dos.Open(path.c_str());
  p->b.top_of_page = LoadFromStart(p->b);
  return p;
}

CompiledPattern Compile(const char* pattern) {
  CompiledPattern c;
  c.Compile({reinterpret_cast<const std::uint8_t*>(pattern), std::strlen(pattern)},
            PatternEncoding::bytes, CaseRule::smart);
  return c;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// grep -E -m1 (with -i when the pattern has no capital, as the search then ignores case) in
// the C locale; its time, or -1 unless it printed the last line. Its output goes to a pipe.
double GrepSeconds(const char* pattern) {
  const bool capital =
      HoldsCapital({reinterpret_cast<const std::uint8_t*>(pattern), std::strlen(pattern)});
  const std::string command = std::string("LC_ALL=C grep -E -m1 ") + (capital ? "" : "-i ") + "'" +
                              pattern + "' " + File().path;
  const auto start = std::chrono::steady_clock::now();
  FILE* out = popen(command.c_str(), "r");
  if (out == nullptr) return -1;
  char line[256] = {};
  const bool read = std::fgets(line, sizeof line, out) != nullptr;
  const int status = pclose(out);
  const double seconds = Seconds(start);
  return read && status == 0 && std::strcmp(line, kLastLine) == 0 ? seconds : -1;
}

void Forward(benchmark::State& state, const char* pattern) {
  BigFile& file = File();
  const CompiledPattern c = Compile(pattern);
  double total = 0;
  for (auto _ : state) {
    auto p = Open(file.path);
    const auto start = std::chrono::steady_clock::now();
    auto found = SearchLinesForward(p->b, c, 0);
    total += Seconds(start);
    if (!found || found->line_start != file.last_line)
      state.SkipWithError("the match was not found in the last line");
  }
  const double ours = total / double(state.iterations());
  const double grep = GrepSeconds(pattern);
  state.counters["grep_s"] = grep;
  state.counters["vs_grep"] = grep > 0 ? ours / grep : 0;
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kFileSize));
}
BENCHMARK_CAPTURE(Forward, literal, "Needle in the haystack")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(Forward, literal_any_case, "needle in the haystack")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(Forward, classes, "[0-9]{4}-[0-9]{2}")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// ? from the end of the file to the first line, beside / from the start to the last line.
void BackwardFromTheEnd(benchmark::State& state) {
  BigFile& file = File();
  const CompiledPattern back = Compile("Haystack origin");
  const CompiledPattern forward = Compile("Needle in the haystack");
  double backward_total = 0, forward_total = 0;
  for (auto _ : state) {
    auto p = Open(file.path);
    auto start = std::chrono::steady_clock::now();
    auto found = SearchLinesBackward(p->b, back, kFileSize);
    backward_total += Seconds(start);
    if (!found || found->line_start != 0) state.SkipWithError("the first line was not found");
    p = Open(file.path);
    start = std::chrono::steady_clock::now();
    found = SearchLinesForward(p->b, forward, 0);
    forward_total += Seconds(start);
  }
  state.counters["vs_forward"] = backward_total / forward_total;
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kFileSize));
}
BENCHMARK(BackwardFromTheEnd)->Unit(benchmark::kMillisecond)->Iterations(5);

void GoToLine(benchmark::State& state) {
  BigFile& file = File();
  for (auto _ : state) {
    auto p = Open(file.path);
    LineIndex index;
    const CountResult r = FindLine(p->b, index, std::uint64_t(state.range(0)), {});
    if (r.outcome != CountOutcome::done) state.SkipWithError("the line was not reached");
  }
}
BENCHMARK(GoToLine)->Arg(4242)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// A 100 MB line of a (generated in memory as it is read): RE2 takes one pass whatever the
// pattern, and the memory stays the window's and RE2's bounded cache.
void PathologicalOnALongLine(benchmark::State& state, const char* pattern) {
  constexpr std::uint64_t kLine = 100'000'000;
  const long before = PeakKilobytes();
  const CompiledPattern c = Compile(pattern);
  for (auto _ : state) {
    auto p = std::make_unique<Program>();
    p->vm.dos.AddGeneratedFile("a", kLine + 1, [](std::uint64_t at, std::span<std::uint8_t> out) {
      for (std::size_t i = 0; i < out.size(); ++i) out[i] = at + i == kLine ? '\n' : 'a';
    });
    p->b.file_handle = *p->vm.dos.Open("a");
    LoadFromStart(p->b);
    if (SearchLinesForward(p->b, c, 0)) state.SkipWithError("found in a line of a");
  }
  state.counters["peak_growth_kB"] = double(PeakKilobytes() - before);
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kLine));
}
BENCHMARK_CAPTURE(PathologicalOnALongLine, nested_star, "(a*)*b")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(PathologicalOnALongLine, nested_plus, "(x+x+)+y")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
}  // namespace fbrowse::browser
