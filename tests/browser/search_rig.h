// A browser on the in-memory machine for the search tests: the data area, the runtime with the
// system's screen catalogue, and the browser state over a file, with helpers that read row 24
// and the prompt back as text.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "browser/browser_state.h"
#include "browser/file_window.h"
#include "platform/key_codes.h"
#include "support/test_program.h"

namespace fbrowse::browser::testing {

namespace key {
inline constexpr std::uint16_t kEnter = platform::kKeyEnter, kEsc = platform::kKeyEsc,
                               kDel = platform::kKeyDel, kEnd = platform::kKeyEnd;
constexpr std::uint16_t Char(char c) {
  return std::uint8_t(c);
}
}  // namespace key

struct SearchRig : fbrowse::testing::TestProgram {
  // Opens `name` (an in-memory file already added, or a real file) and loads the window.
  void Open(const std::string& name) {
    b.screen_columns = 80;
    b.file_handle = *vm.dos.Open(name.c_str());
    b.top_of_page = LoadFromStart(b);
  }
  void Open(std::string name, std::string content) {
    vm.dos.AddFile(name, std::move(content));
    Open(name);
  }

  // Puts `text` into search_text as the field check leaves it: the characters, then a 00h
  // unless all 32 are used.
  void SetText(std::string_view text) {
    auto& field = data.search_text.text;
    field.fill(' ');
    std::memcpy(field.data(), text.data(), text.size());
    if (text.size() < field.size()) field[text.size()] = 0;
  }
  std::string Text() const {
    const auto& field = data.search_text.text;
    std::string s(field.begin(), field.end());
    return s.substr(0, s.find('\0'));
  }

  void Type(std::string_view text) {
    for (char c : text) vm.bios.ScriptKey(key::Char(c));
  }

  std::uint64_t Offset(WindowPosition p) const { return FileOffsetOf(b, p); }

  // `count` cells of a row from `column`, as text.
  std::string Cells(int row, int column, int count) {
    std::string s;
    for (int c = column; c < column + count; ++c)
      s += char(vm.bios.VideoMemory()[std::size_t(row * 160 + c * 2)]);
    return s;
  }
  // The left 22 cells of row 24, where the messages stand, with trailing blanks cut.
  std::string Message() {
    std::string s = Cells(24, 0, 22);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
};

}  // namespace fbrowse::browser::testing
