// The style a cell's text was given by the program that wrote it (the terminal-text view): its
// attributes and its colours, kept beside the cell's byte and attribute (cell_characters.h).
// The all-zero style is none: the cell shows as its attribute byte says.
#pragma once

#include <cstdint>

namespace fbrowse::platform {

// A colour as a terminal program asks for it.
struct TextColour {
  enum class Kind : std::uint8_t {
    none,     // the colour of the cell's attribute byte
    palette,  // `index` of the 256-colour palette: 0-7 the ANSI colours, 8-15 their bright ones
    rgb,      // red, green, blue, 0-255 each
  };
  Kind kind = Kind::none;
  std::uint8_t index = 0;  // palette: the index; rgb: red
  std::uint8_t green = 0;
  std::uint8_t blue = 0;

  static constexpr TextColour Palette(std::uint8_t i) { return {Kind::palette, i, 0, 0}; }
  static constexpr TextColour Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return {Kind::rgb, r, g, b};
  }
  bool operator==(const TextColour&) const = default;
};

// The attributes of a style, one bit each.
inline constexpr std::uint8_t kStyleBold = 0x01;
inline constexpr std::uint8_t kStyleDim = 0x02;
inline constexpr std::uint8_t kStyleItalic = 0x04;
inline constexpr std::uint8_t kStyleUnderline = 0x08;
inline constexpr std::uint8_t kStyleBlink = 0x10;
inline constexpr std::uint8_t kStyleReverse = 0x20;
inline constexpr std::uint8_t kStyleStrike = 0x40;

struct CellStyle {
  std::uint8_t attributes = 0;  // kStyle... bits
  TextColour foreground{};
  TextColour background{};

  bool Plain() const {
    return attributes == 0 && foreground == TextColour{} && background == TextColour{};
  }
  bool operator==(const CellStyle&) const = default;
};

}  // namespace fbrowse::platform
