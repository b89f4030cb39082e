// Reaches the end of standard input, a stream, as a user does by pressing End until the end of
// the data shows: through the command loop on the in-memory machine, with the stream read
// through the same copy into a temporary file as in the program. Timed against `cat` of the
// same stream to /dev/null, it shows what browsing a stream costs over just reading it:
//
//   yes 'a line of text, as many as it takes' | head -c 1G | build-bench/bench/stream_end
//   yes 'a line of text, as many as it takes' | head -c 1G | cat > /dev/null
//
// Prints the End presses it took and the bytes it reached on standard error.
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>

#include "browser/command_loop.h"
#include "browser/file_window.h"
#include "platform/key_codes.h"
#include "support/test_program.h"

int main() {
  using namespace fbrowse;
  auto p = std::make_unique<testing::TestProgram>();
  browser::Browser& b = p->b;
  p->vm.dos.SetStandardInput(STDIN_FILENO);
  auto handle = p->vm.dos.Open("-");
  if (!handle) return 1;
  b.file_handle = *handle;
  b.screen_columns = 80;
  b.body_rows = 23;
  b.text_attribute = browser::kDefaultTextAttribute;
  b.shift_step = 8;
  b.top_of_page = browser::LoadFromStart(b);

  constexpr std::uint16_t kEnd = platform::kKeyEnd, kQuit = platform::LetterKey('q');
  int presses = 0;
  std::uint64_t last_top = ~std::uint64_t{0};
  // Once the stream has ended, End stops moving at the end of what it delivered.
  std::function<void()> next = [&] {
    const platform::StreamFacts s = p->vm.dos.StreamState(b.file_handle);
    const std::uint64_t top = browser::FileOffsetOf(b, b.top_of_page);
    const bool settled = s.ended && top == last_top;
    last_top = top;
    if (settled) {
      p->vm.bios.ScriptKey(kQuit);
      return;
    }
    ++presses;
    p->vm.bios.ScriptKey(kEnd);
    p->vm.bios.ScriptAction(next);
  };
  p->vm.bios.ScriptAction(next);
  browser::RunCommandLoop(b);
  std::fprintf(stderr, "%d presses of End, %llu bytes\n", presses,
               static_cast<unsigned long long>(browser::FileOffsetOf(b, b.top_of_page)));
  return 0;
}
