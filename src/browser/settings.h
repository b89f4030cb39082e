// The two stored settings, read at run time from the settings block in the program's data, so
// that patching the block in the built executable changes them.
#pragma once

#include <cstdint>

namespace fbrowse::browser {

struct StoredSettings {
  std::uint8_t attribute;   // page body attribute; 0 stands for 0Bh
  std::uint8_t shift_step;  // columns added by the Right key
};

StoredSettings ReadStoredSettings();

}  // namespace fbrowse::browser
