// A small program on the terminal backend for the real-terminal tests: paints all 256 glyphs
// and a grid of all 256 attributes, echoes every key code it reads (dropping type-ahead before
// each wait, as the runtime does: the keys that came before its screen showed), quits on Esc,
// and aborts on "!" to show the crash path. "o" closes the screen and opens the next one: what
// was sent with it is type-ahead of the next screen, and the rest of a paste is dropped. "s"
// paints a message and then reads the file named on the command line over and over for a
// second and a half without waiting for a key, as a long search does. "w" makes the next key
// take 50 ms, as a busy program does.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "browser/terminal_command_line.h"
#include "platform/key_codes.h"
#include "platform/terminal_machine.h"

namespace {

using fbrowse::platform::BiosServices;

void Put(BiosServices& bios, int row, int column, const std::string& text,
         std::uint8_t attribute = 0x07) {
  auto video = bios.VideoMemory();
  for (std::size_t i = 0; i < text.size() && column + int(i) < 80; ++i) {
    std::size_t at = std::size_t(row * 160 + (column + int(i)) * 2);
    video[at] = std::uint8_t(text[i]);
    video[at + 1] = attribute;
  }
}

std::string Hex(unsigned value, int digits) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%0*X", digits, value);
  return buf;
}

}  // namespace

int main(int argc, char** argv) {
  using fbrowse::browser::CommandLineRequest;
  const CommandLineRequest request = fbrowse::browser::ParseCommandLine(argc, argv);
  if (request.kind != CommandLineRequest::Kind::browse) {
    return fbrowse::browser::AnswerCommandLine(request);
  }
  fbrowse::platform::TerminalMachine machine{"fbrowse", std::string(request.name)};
  auto& bios = machine.bios();
  auto& dos = machine.dos();
  std::uint8_t mode = bios.VideoMode();
  if (mode != 3 && mode != 7) {
    dos.WriteText("Unsupported video mode$");
    dos.Terminate(8);
  }
  for (int i = 0; i < 80 * 25; ++i) {
    bios.VideoMemory()[std::size_t(i) * 2] = ' ';
    bios.VideoMemory()[std::size_t(i) * 2 + 1] = 0x07;
  }
  Put(bios, 0, 0, "terminal demo MODE=" + Hex(mode, 2));
  auto video = bios.VideoMemory();
  for (int row = 0; row < 16; ++row) {
    Put(bios, row + 2, 0, Hex(unsigned(row), 1) + "x");
    for (int column = 0; column < 16; ++column) {
      std::size_t glyph = std::size_t((row + 2) * 160 + (4 + column) * 2);
      video[glyph] = std::uint8_t(row * 16 + column);
      video[glyph + 1] = 0x07;
      std::size_t colour = std::size_t((row + 2) * 160 + (24 + column) * 2);
      video[colour] = 'A';
      video[colour + 1] = std::uint8_t(column << 4 | row);
    }
  }
  Put(bios, 19, 0, "READY");
  bios.SetCursorPosition(0, 20, 0);
  int count = 0;
  bool slow = false;
  std::optional<fbrowse::platform::KeyMoment> shown;
  for (;;) {
    if (!shown) shown = bios.PresentForKeys();
    bios.DiscardTypeAhead(*shown);
    bios.WaitForInput();
    std::uint16_t key = bios.ReadKey();
    if (key == fbrowse::platform::kKeyEsc) {
      dos.WriteText("demo done$");
      dos.Terminate(0);
    }
    if ((key & 0xFF) == '!') std::abort();
    if (slow) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    slow = (key & 0xFF) == 'w';
    if ((key & 0xFF) == 'o') {
      bios.DropPastes();
      shown.reset();
    }
    if ((key & 0xFF) == 's') {
      Put(bios, 21, 0, "SCANNING");
      std::string name(dos.CommandLine().text);
      auto handle = dos.Open(name.c_str());
      auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
      std::uint8_t block[4096];
      while (handle && std::chrono::steady_clock::now() < end) {
        dos.Seek(*handle, 0);
        dos.Read(*handle, block);
      }
      if (handle) dos.Close(*handle);
      Put(bios, 21, 0, handle ? "SCAN DONE" : "NO FILE  ");
    }
    ++count;
    Put(bios, 20, 0, "N=" + std::to_string(count) + " KEY=" + Hex(key, 4) + "    ");
  }
}
