// A browser on the in-memory machine for tests: a file opened and loaded as RunBrowser would,
// an 80 x 25 colour screen, and helpers that read the page body back as text.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "browser/browser_state.h"
#include "browser/file_window.h"
#include "support/test_program.h"

namespace fbrowse::browser::testing {

struct Rig : fbrowse::testing::TestProgram {
  // Opens `name` (added beforehand) and loads it, with the start-up's geometry and settings.
  void OpenAdded(const std::string& name, std::uint8_t body_rows = 23) {
    b.file_handle = *vm.dos.Open(name.c_str());
    b.file.size = vm.dos.FileSize(b.file_handle);
    b.screen_columns = 80;
    b.body_rows = body_rows;
    b.text_attribute = kDefaultTextAttribute;
    b.shift_step = 8;
    b.top_of_page = LoadFromStart(b);
  }
  void Open(std::string bytes, std::uint8_t body_rows = 23) {
    vm.dos.AddFile("file.txt", std::move(bytes));
    OpenAdded("file.txt", body_rows);
  }

  std::uint8_t Char(int row, int column) const {
    return vm.bios.video().video_memory[std::size_t(row * 160 + column * 2)];
  }
  std::uint8_t Attribute(int row, int column) const {
    return vm.bios.video().video_memory[std::size_t(row * 160 + column * 2 + 1)];
  }
  // Row `row` as 80 characters with trailing blanks cut.
  std::string Row(int row) const {
    std::string s;
    for (int c = 0; c < 80; ++c) s += char(Char(row, c));
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  // Rows 1 to body_rows, one line each.
  std::string Body() const {
    std::string s;
    for (int r = 1; r <= b.body_rows; ++r) s += Row(r) + "\n";
    return s;
  }
  std::uint64_t TopOffset() const { return FileOffsetOf(b, b.top_of_page); }
};

inline std::unique_ptr<Rig> MakeRig() {
  return std::make_unique<Rig>();
}

}  // namespace fbrowse::browser::testing
