// The five check popups for tests: small at_cursor windows with the ScreenIds of the real
// ones, installed into a Runtime. A test tells which popup is up by the shown screen id while
// its wait for a key runs out of scripted keys.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "screen/records/record_builder.h"
#include "screen/runtime.h"

namespace fbrowse::testing {

class TestPopups {
 public:
  TestPopups() {
    constexpr std::string_view kIds[] = {"00004", "00005", "00049", "00050", "00060"};
    for (std::size_t i = 0; i < records_.size(); ++i) {
      namespace r = screen::records;
      r::RecordBuilder b;
      b.SetWindow({.column = 1,
                   .row = 255,
                   .width = 8,
                   .height = 1,
                   .flags = screen::window_flag::at_cursor | screen::window_flag::shadow,
                   .screen_id = kIds[i]});
      b.Row(0, {{8, 0x4F}});
      b.Text(0, 0, r::Chars(kIds[i]));
      records_[i] = b.Build();
    }
  }
  void Install(screen::Runtime& rt) {
    rt.check_popups = {records_[0], records_[1], records_[2], records_[3], records_[4]};
  }

 private:
  std::array<std::vector<std::uint8_t>, 5> records_;
};

inline std::string ShownScreenId(const screen::Runtime& rt) {
  return std::string(rt.state.current_screen_id.begin(), rt.state.current_screen_id.end());
}

}  // namespace fbrowse::testing
