// The settings block: 13 bytes that keep their place in the executable's data.
#include "browser/settings.h"

namespace fbrowse::browser {

// "ATTR=", the attribute, "SHIFT=", the step; the markers have no terminator. Volatile, with
// external linkage and kept even if unused, so the compiler never folds the two values into
// constants and a patched copy of the executable sees the patched bytes.
[[gnu::used]] volatile std::uint8_t settings_block[13] = {
    'A', 'T', 'T', 'R', '=', 0x00,        // 0: marker, 5: attribute
    'S', 'H', 'I', 'F', 'T', '=',  0x08,  // 6: marker, 12: step
};

StoredSettings ReadStoredSettings() {
  return {settings_block[5], settings_block[12]};
}

}  // namespace fbrowse::browser
