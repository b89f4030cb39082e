// Attribute translation for a monochrome display: the bright-background attributes (above 7Fh)
// have no meaning there and become a bright foreground instead.
#pragma once

#include <cstdint>

#include "screen/runtime.h"

namespace fbrowse::screen {

constexpr std::uint8_t MonoTranslate(std::uint8_t attribute) {
  return attribute > 0x7F ? std::uint8_t((attribute & 0x3F) | 0x0C) : attribute;
}

// The attribute to paint: translated on a monochrome display, as it is otherwise.
inline std::uint8_t MonoAttribute(const Runtime& rt, std::uint8_t attribute) {
  return rt.monochrome ? MonoTranslate(attribute) : attribute;
}

}  // namespace fbrowse::screen
