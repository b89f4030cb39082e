// Test fixture for the screen runtime: the in-memory machine, a data area and a Runtime over
// them, with video memory filled with a pattern so that a restore can be checked cell by cell.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

#include "browser/records/data_area.h"
#include "platform/virtual_machine.h"
#include "screen/runtime.h"

namespace fbrowse::testing {

class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest() { FillPattern(); }

  // Every cell of the 80 x 25 screen different from its neighbours: letters and attributes.
  void FillPattern() {
    auto video = vm.bios.VideoMemory();
    for (int cell = 0; cell < 80 * 25; ++cell) {
      video[cell * 2] = std::uint8_t('a' + cell % 26);
      video[cell * 2 + 1] = std::uint8_t(1 + cell % 127);
    }
  }
  std::vector<std::uint8_t> Video() {
    auto v = vm.bios.VideoMemory();
    return {v.begin(), v.end()};
  }
  std::uint8_t Char(int column, int row) { return vm.bios.VideoMemory()[row * 160 + column * 2]; }
  std::uint8_t Attr(int column, int row) {
    return vm.bios.VideoMemory()[row * 160 + column * 2 + 1];
  }

  platform::VirtualMachine vm;
  browser::DataArea data;
  screen::Runtime rt{vm.bios, screen::AreaBytes(data)};
};

}  // namespace fbrowse::testing
