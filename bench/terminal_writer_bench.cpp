// The bytes of a present of a page whose every cell has a colour of its own: 24 rows of 80
// cells, each cell's look set and its character put, as the terminal backend writes a page of
// a colour gradient. Through setaf with the 256 colours (arg 0), and as 24-bit colours through
// the usual sequences (arg 1) and through setaf taking red, green, blue (arg 2). `bytes` is the
// size of one page's bytes.
#include <benchmark/benchmark.h>

#include "platform/terminal_writer.h"

namespace fbrowse::platform {
namespace {

TerminalStrings Strings(int kind) {
  TerminalStrings s;
  s.go_to = "\x1b[%i%p1%d;%p2%dH";
  s.plain = "\x1b[m";
  s.foreground = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
  s.background = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
  if (kind == 1) {
    s.direct_foreground = kDirectForeground;
    s.direct_background = kDirectBackground;
  } else if (kind == 2) {
    s.foreground = "\x1b[%?%p1%{8}%<%t3%p1%d%e38;2;%p1%{65536}%/%d;%p1%{256}%/%{255}%&%d;%p1%{255}%&%d%;m";
    s.background = "\x1b[%?%p1%{8}%<%t4%p1%d%e48;2;%p1%{65536}%/%d;%p1%{256}%/%{255}%&%d;%p1%{255}%&%d%;m";
    s.colours_are_rgb = true;
  }
  return s;
}

void BM_PageOfColours(benchmark::State& state) {
  const int kind = int(state.range(0));
  TerminalWriter w;
  w.Start(Strings(kind), 25, 80);
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (int row = 1; row < 25; ++row) {
      w.MoveTo(row, 0);
      for (int column = 0; column < 80; ++column) {
        const TerminalColour colour =
            kind == 0 ? TerminalColour(16 + (row * 80 + column) % 240)
                      : DirectColour(std::uint8_t(column * 3), std::uint8_t(row * 10), 128);
        w.SetLook({0, colour, 0});
        w.Put("x", 1, true);
      }
    }
    bytes = w.bytes().size();
    benchmark::DoNotOptimize(w.bytes().data());
    w.Flush(-1);  // empties it; nothing is written
    w.Forget();
  }
  state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_PageOfColours)->Arg(0)->Arg(1)->Arg(2);

}  // namespace
}  // namespace fbrowse::platform
