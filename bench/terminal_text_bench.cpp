// Terminal text against the code page 437 view of the same bytes: PaintPage of a coloured log
// with its patches (each line coloured and reset, as a version-control tool writes it) and of
// an overstruck manual page (bold headings and options, underlined arguments), and the search
// through 8 MiB of the coloured log, and of the manual page, for a text in its last line (and for
// one that the bytes hold in sequences' parameters all through, the raw search then over the
// text as shown). The drawings are also timed with the page a line further on every other time.
// Each pair's counter `vs_raw` is the terminal-text time over the code page 437
// time, taken in the same run; `paint_ns` and `raw_paint_ns` are the times of one drawing (the
// benchmark's time is that of a batch, whose size is the benchmark's argument).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>

#include "browser/file_window.h"
#include "browser/page_renderer.h"
#include "browser/search.h"
#include "support/test_program.h"

namespace fbrowse::browser {
namespace {

struct Machine : fbrowse::testing::TestProgram {
  // `fixed`: the file is one whose bytes never change, as a file on disk between two looks is
  // for the pager's look at its size and change time; an in-memory file's look reads all of
  // its bytes instead, which a drawing of one page should not be timed with.
  Machine(std::string text, bool terminal_text, bool fixed = false) {
    if (fixed) {
      auto bytes = std::make_shared<const std::string>(std::move(text));
      vm.dos.AddGeneratedFile("page.txt", bytes->size(),
                              [bytes](std::uint64_t offset, std::span<std::uint8_t> out) {
                                std::memcpy(out.data(), bytes->data() + offset, out.size());
                              });
    } else {
      vm.dos.AddFile("page.txt", std::move(text));
    }
    b.file_handle = *vm.dos.Open("page.txt");
    b.screen_columns = 80;
    b.text_attribute = kDefaultTextAttribute;
    b.shift_step = 8;
    b.terminal_text = terminal_text;
    b.top_of_page = LoadFromStart(b);
  }
};

std::string ColouredLog(std::size_t bytes) {
  static const char* const kLines[] = {
      "\x1b[33mcommit 871d64e2b1c09a7d5e3f4a6b8c0d2e4f6a8b0c2d\x1b[m\n",
      "Author: A. Developer <dev@example.org>\n",
      "\n",
      "    The character-width generator lives in scripts/ beside the other one\n",
      "\x1b[1mdiff --git a/src/browser/page_renderer.cpp b/src/browser/page_renderer.cpp\x1b[m\n",
      "\x1b[36m@@ -12,7 +12,9 @@\x1b[m namespace fbrowse::browser {\n",
      "   const std::uint64_t hidden = b.horizontal_offset;\n",
      "\x1b[31m-  const std::uint64_t right_limit = b.screen_columns + hidden;\x1b[m\n",
      "\x1b[32m+  const std::uint64_t right_limit = std::uint64_t(b.screen_columns) + hidden;\x1b[m\n",
      "\x1b[32m+  std::size_t row = 1;\x1b[m\n",
      "   std::uint64_t column = 0;\n",
  };
  std::string s;
  for (std::size_t i = 0; s.size() < bytes; ++i) s += kLines[i % std::size(kLines)];
  return s;
}

std::string Bold(const std::string& word) {
  std::string s;
  for (char c : word) s += std::string{c, '\b', c};
  return s;
}
std::string Underlined(const std::string& word) {
  std::string s;
  for (char c : word) s += std::string{'_', '\b', c};
  return s;
}

std::string ManPage() {
  const std::string lines[] = {
      Bold("NAME") + "\n",
      "       " + Bold("fbrowse") + " - browse a text file a page at a time\n",
      Bold("SYNOPSIS") + "\n",
      "       " + Bold("fbrowse") + " [" + Bold("-R") + "] [" + Underlined("file") + "]\n",
      "       Shows " + Underlined("file") + " a page at a time, with the colours and the bold\n",
      "       and underlined text of programs that write for a terminal.\n",
      "       " + Bold("--raw") + "  every byte as its glyph, for any " + Underlined("input") + "\n",
  };
  std::string s;
  for (int i = 0; i < 24; ++i) s += lines[i % std::size(lines)];
  return s;
}

// Times the drawings of the page in the view and of the same bytes in the code page 437 view, in
// turn, each on its own machine, in batches of state.range(0) drawings. In long batches each
// drawing finds its own machine's tables in the caches, as it does when it runs alone (the
// steady state of a pager); in short ones the two machines also evict each other's.
// With `line_moves`, every other drawing starts a line further on (a line down, a line up), so
// each drawing finds the page of the last one shifted by a line.
void Paint(benchmark::State& state, std::string text, bool line_moves = false) {
  const std::uint64_t second_line = text.find('\n') + 1;
  auto m = std::make_unique<Machine>(text, true, true);
  auto raw = std::make_unique<Machine>(std::move(text), false, true);
  auto paint = [&](Machine& machine, int i) {
    if (line_moves) machine.b.top_of_page = PositionOf(machine.b, i % 2 ? second_line : 0);
    PaintPage(machine.b);
  };
  using Clock = std::chrono::steady_clock;
  double seconds = 0, raw_seconds = 0;
  const int batch = int(state.range(0));
  for (int i = 0; i < batch; ++i) {  // warm
    paint(*m, i);
    paint(*raw, i);
  }
  for (auto _ : state) {
    auto start = Clock::now();
    for (int i = 0; i < batch; ++i) paint(*m, i);
    const double t = std::chrono::duration<double>(Clock::now() - start).count();
    start = Clock::now();
    for (int i = 0; i < batch; ++i) paint(*raw, i);
    raw_seconds += std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(t);
    seconds += t;
    benchmark::DoNotOptimize(m->b.page_end);
    benchmark::DoNotOptimize(raw->b.page_end);
  }
  state.counters["paint_ns"] = benchmark::Counter(seconds * 1e9 / batch,
                                                  benchmark::Counter::kAvgIterations);
  state.counters["raw_paint_ns"] = benchmark::Counter(raw_seconds * 1e9 / batch,
                                                      benchmark::Counter::kAvgIterations);
  state.counters["vs_raw"] = seconds / raw_seconds;
}

void BM_PaintPageColouredLog(benchmark::State& state) {
  Paint(state, ColouredLog(8192));
}
BENCHMARK(BM_PaintPageColouredLog)->UseManualTime()->Arg(20)->Arg(1000);

void BM_PaintPageOverstruckManPage(benchmark::State& state) {
  Paint(state, ManPage());
}
BENCHMARK(BM_PaintPageOverstruckManPage)->UseManualTime()->Arg(20)->Arg(1000);

void BM_PaintPageColouredLogLineMoves(benchmark::State& state) {
  Paint(state, ColouredLog(8192), true);
}
BENCHMARK(BM_PaintPageColouredLogLineMoves)->UseManualTime()->Arg(1000);

void BM_PaintPageOverstruckManPageLineMoves(benchmark::State& state) {
  Paint(state, ManPage(), true);
}
BENCHMARK(BM_PaintPageOverstruckManPageLineMoves)->UseManualTime()->Arg(1000);

constexpr const char* kSearchText = "NEEDLE IN THE LOG";

std::string LogWithNeedle() {
  return ColouredLog(std::size_t{8} << 20) + "\x1b[32m+ the \x1b[1mneedle\x1b[22m in the log\x1b[m\n";
}

double SearchOnce(Machine& m) {
  m.b.match_recorded = false;
  m.b.top_of_page = LoadFromStart(m.b);
  m.b.search_line_start = m.b.top_of_page;
  const auto start = std::chrono::steady_clock::now();
  FindNext(m.b, m.b.top_of_page);
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!m.b.match_recorded) std::abort();
  return s;
}

// Times F for `text` through `styled` in the view against F through `raw_text` in the code page
// 437 view.
void Search(benchmark::State& state, const std::string& styled, const std::string& raw_text,
            const char* text) {
  auto m = std::make_unique<Machine>(styled, true);
  auto raw = std::make_unique<Machine>(raw_text, false);
  for (auto* machine : {m.get(), raw.get()}) {
    auto& field = machine->data.search_text.text;
    field.fill(0);
    std::copy_n(text, std::strlen(text), field.begin());
  }
  double raw_seconds = 0, seconds = 0;
  for (auto _ : state) {
    const double t = SearchOnce(*m);
    state.SetIterationTime(t);
    seconds += t;
    raw_seconds += SearchOnce(*raw);
  }
  state.counters["vs_raw"] = seconds / raw_seconds;
}

void BM_SearchColouredLog(benchmark::State& state) {
  // "needle" is bold, the rest not: the raw bytes hold no "NEEDLE IN THE LOG".
  Search(state, LogWithNeedle(), ColouredLog(std::size_t{8} << 20) + "+ the needle in the log\n",
         kSearchText);
}
BENCHMARK(BM_SearchColouredLog)->UseManualTime()->Unit(benchmark::kMillisecond);

// The text as shown: without its SGR sequences.
std::string WithoutSequences(const std::string& text) {
  std::string shown;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\x1b') {
      shown += text[i];
      continue;
    }
    while (i < text.size() && text[i] != 'm') ++i;
  }
  return shown;
}

// A text that the log's bytes hold in the parameters of a sequence every 650 bytes, and its shown
// text only at the end; the raw search runs over the shown text.
void BM_SearchColouredLogParameters(benchmark::State& state) {
  const std::string log = ColouredLog(std::size_t{8} << 20) + "+ 36m@@\n";
  Search(state, log, WithoutSequences(log), "36M@@");
}
BENCHMARK(BM_SearchColouredLogParameters)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same in a listing with a colour for each word: the text is in the parameters every 20
// bytes, so the search reads all of the shown text (as reading all of it did, 7.4 ms); `vs_raw`
// is against the shown text, a quarter of the bytes.
void BM_SearchColouredWordsParameters(benchmark::State& state) {
  std::string words;
  while (words.size() < (std::size_t{8} << 20))
    words += (words.size() / 20) % 8 == 7 ? "\x1b[38;5;208mword\x1b[m\n" : "\x1b[38;5;208mword\x1b[m ";
  words += "+ 5;208m\n";
  Search(state, words, WithoutSequences(words), "5;208M");
}
BENCHMARK(BM_SearchColouredWordsParameters)->UseManualTime()->Unit(benchmark::kMillisecond);

// The manual page has a backspace every few bytes, so a place where a match may lie all through
// it.
void BM_SearchOverstruckManPage(benchmark::State& state) {
  std::string page;
  while (page.size() < (std::size_t{8} << 20)) page += ManPage();
  Search(state, page + Bold("needle") + " in the log\n", page + "needle in the log\n",
         kSearchText);
}
BENCHMARK(BM_SearchOverstruckManPage)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fbrowse::browser
