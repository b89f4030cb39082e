// Search speed: a text found in the last line of a 1 GiB file (a real temporary file, read
// through the file window as the browser reads it), with `grep -c -F -i` on the same file in the
// same run. The search benchmark reports its time over grep's as the counter `vs_grep`.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>

#include "browser/browser_state.h"
#include "browser/file_window.h"
#include "browser/search.h"
#include "support/test_program.h"

namespace fbrowse::browser {
namespace {

constexpr std::uint64_t kFileSize = std::uint64_t{1} << 30;
constexpr const char* kNeedle = "Needle in the haystack";
constexpr const char* kSearchText = "NEEDLE IN THE HAYSTACK";

// Ordinary text: lines of words from 20 to 100 columns; the needle only in the last line.
struct BigFile {
  std::string path;
  std::uint64_t needle_offset = 0;

  BigFile() {
    char name[] = "/tmp/fbrowse_search_bench_XXXXXX";
    int fd = mkstemp(name);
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
      std::size_t width = 20 + next() % 80;
      while (line.size() < width) line += std::string(kWords[next() % 19]) + " ";
      block += line + "\n";
    }
    const std::string last = "and at last the " + std::string(kNeedle) + " is here\n";
    std::uint64_t written = 0;
    while (written + block.size() + last.size() <= kFileSize) {
      if (write(fd, block.data(), block.size()) != ssize_t(block.size())) std::abort();
      written += block.size();
    }
    std::string filler(kFileSize - written - last.size(), 'x');
    for (std::size_t i = 79; i < filler.size(); i += 80) filler[i] = '\n';
    if (!filler.empty()) filler.back() = '\n';
    if (write(fd, filler.data(), filler.size()) != ssize_t(filler.size())) std::abort();
    written += filler.size();
    needle_offset = written + last.find(kNeedle);
    if (write(fd, last.data(), last.size()) != ssize_t(last.size())) std::abort();
    close(fd);
  }
  ~BigFile() { unlink(path.c_str()); }
};

BigFile& File() {
  static BigFile file;
  return file;
}

using Program = fbrowse::testing::TestProgram;

// Runs grep on the file and returns its time; -1 unless it counted exactly the one line. Its
// output goes to a pipe: with output to /dev/null grep would stop at the first match.
double GrepSeconds(const std::string& path, const char* locale) {
  const std::string command =
      std::string("LC_ALL=") + locale + " grep -c -F -i '" + kNeedle + "' " + path;
  auto start = std::chrono::steady_clock::now();
  FILE* out = popen(command.c_str(), "r");
  if (out == nullptr) return -1;
  char count[32] = {};
  const bool read = std::fgets(count, sizeof count, out) != nullptr;
  const int status = pclose(out);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return read && status == 0 && std::strcmp(count, "1\n") == 0 ? seconds : -1;
}

void BM_FindNextInTheLastLineOf1GiB(benchmark::State& state) {
  BigFile& file = File();
  double total = 0;
  for (auto _ : state) {
    auto p = std::make_unique<Program>();
    p->b.screen_columns = 80;
    p->b.file_handle = *p->vm.dos.Open(file.path.c_str());
    auto& text = p->data.search_text.text;
    std::memcpy(text.data(), kSearchText, std::strlen(kSearchText));
    text[std::strlen(kSearchText)] = 0;
    auto start = std::chrono::steady_clock::now();
    WindowPosition top = LoadFromStart(p->b);
    top = FindNext(p->b, top);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!p->b.match_recorded || FileOffsetOf(p->b, p->b.match_start) != file.needle_offset)
      state.SkipWithError("the needle was not found where it is");
    benchmark::DoNotOptimize(top);
  }
  const double ours = total / double(state.iterations());
  const double grep = GrepSeconds(file.path, "C");
  state.counters["grep_C_s"] = grep;
  state.counters["vs_grep"] = grep > 0 ? ours / grep : 0;
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kFileSize));
}
BENCHMARK(BM_FindNextInTheLastLineOf1GiB)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_GrepCountFixedIgnoreCase(benchmark::State& state, const char* locale) {
  BigFile& file = File();
  for (auto _ : state) {
    double s = GrepSeconds(file.path, locale);
    if (s < 0) state.SkipWithError("grep did not count the one line");
    state.SetIterationTime(s);
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kFileSize));
}
BENCHMARK_CAPTURE(BM_GrepCountFixedIgnoreCase, C_locale, "C")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_GrepCountFixedIgnoreCase, utf8_locale, "C.UTF-8")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
}  // namespace fbrowse::browser
