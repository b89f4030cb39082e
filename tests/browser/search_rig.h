// A browser on the in-memory machine for the search tests: the data area, the runtime, the
// browser state over a file, and stand-in one-row bars for the messages of row 24, each with an
// attribute of its own so that a test can tell which one stands there.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "browser/browser_state.h"
#include "browser/file_window.h"
#include "platform/virtual_machine.h"
#include "screen/records/data_area.h"
#include "screen/runtime.h"

namespace fbrowse::browser::testing {

// A message bar at row 24 from column 0: header, WindowDescriptor, one attribute run, no texts
// and no fields.
inline std::array<std::uint8_t, 32> MakeBar(std::string_view id, std::uint8_t width,
                                            std::uint8_t attribute) {
  std::array<std::uint8_t, 32> r{};
  const std::uint8_t head[] = {8, 0, 19, 0, 25, 0, 27, 0};
  std::memcpy(r.data(), head, sizeof head);
  const std::uint8_t window[] = {0, 24, width, 1, 0x10, ' '};
  std::memcpy(r.data() + 8, window, sizeof window);
  std::memcpy(r.data() + 14, id.data(), 5);
  const std::uint8_t lists[] = {0, 0, attribute, width, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  std::memcpy(r.data() + 19, lists, sizeof lists);
  return r;
}

inline constexpr std::uint8_t kKeyHelpAttribute = 0x30;
inline constexpr std::uint8_t kClearAttribute = 0x07;
inline constexpr std::uint8_t kSearchingAttribute = 0x1E;
inline constexpr std::uint8_t kNotFoundAttribute = 0x4F;

struct SearchRig {
  platform::VirtualMachine vm;
  screen::DataArea data;
  screen::Runtime rt{vm.bios, std::span(reinterpret_cast<std::uint8_t*>(&data), sizeof data)};
  std::array<std::uint8_t, 32> key_help = MakeBar("00402", 80, kKeyHelpAttribute);
  std::array<std::uint8_t, 32> clear_bar = MakeBar("00404", 22, kClearAttribute);
  std::array<std::uint8_t, 32> searching = MakeBar("00408", 22, kSearchingAttribute);
  std::array<std::uint8_t, 32> not_found = MakeBar("00407", 22, kNotFoundAttribute);
  Browser b{vm.dos, vm.bios, rt, data, Screens()};

  BrowserScreens Screens() {
    BrowserScreens s;
    s.key_help_line = key_help;
    s.message_clear_bar = clear_bar;
    s.searching_message = searching;
    s.not_found_message = not_found;
    return s;
  }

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

  std::uint64_t Offset(WindowPosition p) const { return FileOffsetOf(b, p); }
  // The attribute of the first cell of row 24: which bar stands there.
  std::uint8_t Row24Attribute() { return vm.bios.VideoMemory()[24 * 160 + 1]; }
};

}  // namespace fbrowse::browser::testing
