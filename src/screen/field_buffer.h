// The data-area layouts that field descriptors name: a text or display field's FieldBuffer, a
// choice field's result, and a numeric field's number with the text it is edited in. Each is
// a standard-layout struct of bytes, so a program's data area can be a struct of them and its
// records can take their offsets from offsetof; AreaBytes gives the runtime its bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

namespace fbrowse::screen {

// `W` characters, a 0 byte (the terminator position) and the width byte.
template <std::size_t W>
struct FieldBuffer {
  std::array<std::uint8_t, W> text;
  std::uint8_t terminator = 0;
  std::uint8_t width = std::uint8_t(W);
  constexpr FieldBuffer() { text.fill(' '); }
};

// A choice field's result: the chosen item's text as a FieldBuffer, then the item's index.
// A list field's result is a FieldBuffer of the field's width.
template <std::size_t W>
struct ChoiceResult {
  FieldBuffer<W> chosen;
  std::uint8_t index = 0;
};

// A numeric field's storage: the number, little-endian, in 2 bytes (or 4 for a field with
// long_number), followed at once by the FieldBuffer of its text. The field's `data` names the
// number.
template <std::size_t W, std::size_t kNumberBytes = 2>
struct NumberBuffer {
  static_assert(kNumberBytes == 2 || kNumberBytes == 4);
  std::array<std::uint8_t, kNumberBytes> number{};
  FieldBuffer<W> text;

  constexpr std::uint32_t value() const {
    std::uint32_t v = 0;
    for (std::size_t i = kNumberBytes; i-- > 0;) v = (v << 8) | number[i];
    return v;
  }
  constexpr void set_value(std::uint32_t v) {
    for (std::size_t i = 0; i < kNumberBytes; ++i) number[i] = std::uint8_t(v >> (8 * i));
  }
};

// A data area as the runtime sees it: its bytes, which the records name by offset. Any
// standard-layout struct of byte arrays will do.
template <typename Area>
std::span<std::uint8_t> AreaBytes(Area& area) {
  static_assert(std::is_standard_layout_v<Area>);
  return {reinterpret_cast<std::uint8_t*>(&area), sizeof area};
}

static_assert(std::is_standard_layout_v<NumberBuffer<5>>);
static_assert(sizeof(NumberBuffer<5>) == 9 && offsetof(NumberBuffer<5>, text) == 2);
static_assert(sizeof(ChoiceResult<45>) == 48);

}  // namespace fbrowse::screen
