// PaintPage of a full page in each view: ASCII text in the code page 437 view (the drawing as it
// always was), the same in the UTF-8 view, UTF-8 text (wide Japanese, accented Latin, Cyrillic,
// box drawing and characters the code page lacks) in the UTF-8 view, and decomposed text (each
// accent a mark after its letter; Vietnamese with two marks on some letters), and accented Latin
// text in a single-byte character set beside the same text as UTF-8. Every row is
// filled to the right edge, so all of them draw the same number of cells.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "browser/charset.h"
#include "browser/file_window.h"
#include "browser/page_renderer.h"
#include "support/test_program.h"

namespace fbrowse::browser {
namespace {

struct Machine : fbrowse::testing::TestProgram {
  Machine(std::string text, TextView view) {
    vm.dos.AddFile("page.txt", std::move(text));
    b.file_handle = *vm.dos.Open("page.txt");
    b.screen_columns = 80;
    b.text_attribute = kDefaultTextAttribute;
    b.shift_step = 8;
    b.view = view;
    b.top_of_page = LoadFromStart(b);
  }
};

// `piece` repeated to `cells` cells (it takes `piece_cells` of them) and a line feed.
std::string Line(const std::string& piece, int piece_cells, int cells) {
  std::string s;
  for (int c = 0; c + piece_cells <= cells; c += piece_cells) s += piece;
  return s + "\n";
}

std::string AsciiPage() {
  std::string s;
  for (int i = 0; i < 24; ++i) s += Line("The quick brown fox jumps over the lazy dog. ", 45, 90);
  return s;
}

std::string Utf8Page() {
  const std::string lines[] = {
      Line("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x96\x87", 10, 90),  // 日本語の文
      Line("Caf\xC3\xA9 na\xC3\xAFve \xC3\xBC"
           "ber ",
           15, 90),
      Line("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\xBC\xD0\xB8\xD1\x80 ", 11,
           90),  // Привет мир
      Line("\xE2\x94\x82 \xE2\x82\xAC 5 \xCE\xB1\xCE\xB2 \xE2\x94\x80\xE2\x94\x80 ", 13,
           90),  // │ € 5 αβ ──
  };
  std::string s;
  for (int i = 0; i < 24; ++i) s += lines[i % 4];
  return s;
}

std::string DecomposedPage() {
  const std::string lines[] = {
      Line("Cafe\xCC\x81 nai\xCC\x88ve u\xCC\x88ber ", 16, 90),
      Line("Tie\xCC\x82\xCC\x81ng Vie\xCC\xA3\xCC\x82t ", 11, 90),  // Tiếng Việt
  };
  std::string s;
  for (int i = 0; i < 24; ++i) s += lines[i % 2];
  return s;
}

// Accented Latin text, as UTF-8 or as Latin-1 bytes.
std::string LatinPage(bool utf8) {
  const std::string piece = utf8 ? "Caf\xC3\xA9 na\xC3\xAFve \xC3\xBC" "ber \xC3\x86r\xC3\xB8sk\xC3\xB8" "bing "
                                 : "Caf\xE9 na\xEFve \xFC" "ber \xC6r\xF8sk\xF8" "bing ";
  std::string s;
  for (int i = 0; i < 24; ++i) s += Line(piece, 27, 90);
  return s;
}

void Paint(benchmark::State& state, std::string text, TextView view,
           const char* charset = nullptr) {
  auto m = std::make_unique<Machine>(std::move(text), view);
  if (charset) {
    std::string reason;
    m->b.charset = LoadCharset(charset, reason).value().table;
  }
  for (auto _ : state) {
    PaintPage(m->b);
    benchmark::DoNotOptimize(m->b.page_end);
  }
}

void BM_PaintPageAsciiCodePage437(benchmark::State& state) {
  Paint(state, AsciiPage(), TextView::code_page_437);
}
BENCHMARK(BM_PaintPageAsciiCodePage437);

void BM_PaintPageAsciiUtf8View(benchmark::State& state) {
  Paint(state, AsciiPage(), TextView::utf8);
}
BENCHMARK(BM_PaintPageAsciiUtf8View);

void BM_PaintPageUtf8Text(benchmark::State& state) {
  Paint(state, Utf8Page(), TextView::utf8);
}
BENCHMARK(BM_PaintPageUtf8Text);

void BM_PaintPageDecomposedText(benchmark::State& state) {
  Paint(state, DecomposedPage(), TextView::utf8);
}
BENCHMARK(BM_PaintPageDecomposedText);

// A single-byte character set read through its table, beside the same text in the UTF-8 view.
void BM_PaintPageLatinUtf8View(benchmark::State& state) {
  Paint(state, LatinPage(true), TextView::utf8);
}
BENCHMARK(BM_PaintPageLatinUtf8View);

void BM_PaintPageLatin1Charset(benchmark::State& state) {
  Paint(state, LatinPage(false), TextView::charset, "latin1");
}
BENCHMARK(BM_PaintPageLatin1Charset);

}  // namespace
}  // namespace fbrowse::browser
