// A small stand-in for a painted screen, for tests of the field loop: a record holding only a
// field list (with absolute positions, as the painter leaves them), choice items and rule
// lists; a data area; and a Start() that paints the fields and sets the FieldWork entries as
// the painter does. Run() runs the loop until it ends or the scripted keys run out; in the
// second case the loop's state and the screen are left as they were at that wait.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/run_fields.h"
#include "platform/key_codes.h"
#include "platform/virtual_machine.h"
#include "screen/record_format.h"
#include "screen/runtime.h"

namespace fbrowse::testing {

namespace key {
inline constexpr std::uint16_t kTab = platform::kKeyTab, kShiftTab = platform::kKeyShiftTab,
                               kEnter = platform::kKeyEnter;
inline constexpr std::uint16_t kCtrlEnter = platform::kKeyCtrlEnter, kEsc = platform::kKeyEsc,
                               kBackspace = platform::kKeyBackspace;
inline constexpr std::uint16_t kUp = platform::kKeyUp, kDown = platform::kKeyDown,
                               kLeft = platform::kKeyLeft, kRight = platform::kKeyRight;
inline constexpr std::uint16_t kHome = platform::kKeyHome, kEnd = platform::kKeyEnd,
                               kPgUp = platform::kKeyPageUp, kPgDn = platform::kKeyPageDown;
inline constexpr std::uint16_t kIns = platform::kKeyIns, kDel = platform::kKeyDel,
                               kInfoLine = platform::kKeyInfoLine;
inline constexpr std::uint16_t kAltX = platform::AltKey('x');
// A typed character; scan byte 0 keeps it out of the scan-code table.
constexpr std::uint16_t Char(char c) {
  return std::uint8_t(c);
}
}  // namespace key

// Runs `run` (the field loop, or a ShowScreen call): its result, or nothing when it waited for
// a key after the scripted ones ran out.
template <typename Run>
std::optional<screen::Result> UntilOutOfKeys(Run run) {
  try {
    return run();
  } catch (const platform::OutOfKeys&) {
    return std::nullopt;
  }
}

struct LoopField {
  std::uint8_t column = 0, row = 0, attribute = 0x1B, width = 1, type = 0, options = 0;
  std::uint16_t data = 0, result = 0, rules = 0;
};

class FieldScreen {
 public:
  static constexpr std::uint8_t kBackground = 0x1E;

  platform::VirtualMachine vm;
  std::array<std::uint8_t, 2048> data{};
  screen::Runtime rt{vm.bios, data};
  std::vector<std::uint8_t> record = std::vector<std::uint8_t>(16, 0);
  std::vector<LoopField> fields;

  // A FieldBuffer of `width` characters in the data area holding `text` padded with spaces;
  // returns its data-area offset.
  std::uint16_t Buffer(std::uint8_t width, std::string_view text = "") {
    const std::uint16_t at = next_data_;
    for (std::size_t i = 0; i < width; ++i) data[at + i] = i < text.size() ? text[i] : ' ';
    data[at + width] = 0;
    data[at + width + 1u] = width;
    next_data_ = std::uint16_t(at + width + 2);
    return at;
  }
  // A choice result buffer (width + 3 bytes) filled with `fill`.
  std::uint16_t Result(std::uint8_t width, std::uint8_t fill = '?') {
    const std::uint16_t at = next_data_;
    for (std::size_t i = 0; i < width + 3u; ++i) data[at + i] = fill;
    next_data_ = std::uint16_t(at + width + 3);
    return at;
  }
  // ChoiceItems of `width` bytes each, ended by FFFFh; returns the record offset.
  std::uint16_t Items(std::uint8_t width, std::initializer_list<std::string_view> items) {
    const auto at = std::uint16_t(record.size());
    for (auto item : items) {
      for (std::size_t i = 0; i < width; ++i) record.push_back(i < item.size() ? item[i] : ' ');
    }
    record.push_back(0xFF);
    record.push_back(0xFF);
    return at;
  }
  // A RuleList from raw bytes (the FFFFh end is added); returns the record offset.
  std::uint16_t Rules(std::initializer_list<std::uint8_t> bytes) {
    const auto at = std::uint16_t(record.size());
    record.insert(record.end(), bytes);
    record.push_back(0xFF);
    record.push_back(0xFF);
    return at;
  }
  void Add(LoopField f) { fields.push_back(f); }

  std::uint16_t FieldOffset(std::size_t n) const {
    return std::uint16_t(first_field_ + n * screen::kFieldDescriptorSize);
  }

  // Writes the field list, paints the screen and the fields.
  void Start() {
    first_field_ = std::uint16_t(record.size());
    for (const LoopField& f : fields) {
      const std::uint8_t bytes[] = {f.column,
                                    f.row,
                                    f.attribute,
                                    f.width,
                                    f.type,
                                    f.options,
                                    std::uint8_t(f.data),
                                    std::uint8_t(f.data >> 8),
                                    std::uint8_t(f.result),
                                    std::uint8_t(f.result >> 8),
                                    std::uint8_t(f.rules),
                                    std::uint8_t(f.rules >> 8)};
      record.insert(record.end(), std::begin(bytes), std::end(bytes));
    }
    record.push_back(0xFF);
    record.push_back(0xFF);
    record.resize(record.size() + 16, 0);
    auto video = vm.bios.VideoMemory();
    for (std::size_t i = 0; i < 4000; i += 2) {
      video[i] = ' ';
      video[i + 1] = kBackground;
    }
    rt.state.record = record;
    rt.state.loop.first_field = first_field_;
    for (std::size_t n = 0; n < fields.size(); ++n) Paint(n);
  }

  // Runs the loop: the result, or nothing when it was waiting for a key that never came.
  std::optional<screen::Result> Run(std::initializer_list<std::uint16_t> keys) {
    vm.bios.ScriptKeys(keys);
    return UntilOutOfKeys([&] { return input::RunFields(rt); });
  }

  std::string Text(std::uint16_t buffer, std::size_t count) const {
    return std::string(data.begin() + buffer, data.begin() + buffer + count);
  }
  // The characters of `count` cells from (column, row).
  std::string Cells(std::uint8_t column, std::uint8_t row, std::size_t count) {
    std::string s;
    for (std::size_t i = 0; i < count; ++i) s += char(Video(column, row, i, 0));
    return s;
  }
  std::uint8_t Attribute(std::uint8_t column, std::uint8_t row, std::size_t i = 0) {
    return Video(column, row, i, 1);
  }
  // The attributes of `count` cells, all equal to `a`?
  bool AllAttributes(std::uint8_t column, std::uint8_t row, std::size_t count, std::uint8_t a) {
    for (std::size_t i = 0; i < count; ++i) {
      if (Attribute(column, row, i) != a) return false;
    }
    return true;
  }
  const screen::FieldLoopState& loop() const { return rt.state.loop; }
  std::size_t CurrentFieldIndex() const {
    return (rt.state.loop.current_field - first_field_) / screen::kFieldDescriptorSize;
  }

 private:
  std::uint8_t Video(std::uint8_t column, std::uint8_t row, std::size_t i, int which) {
    return vm.bios.VideoMemory()[row * 160 + column * 2 + i * 2 + which];
  }
  void Paint(std::size_t n) {
    const LoopField& f = fields[n];
    auto video = vm.bios.VideoMemory();
    const std::size_t first = f.row * 160 + f.column * 2;
    if (f.type == screen::field_type::text || f.type == screen::field_type::display) {
      for (std::size_t i = 0; i < f.width; ++i) {
        video[first + 2 * i] = data[f.data + i];
        video[first + 2 * i + 1] = f.attribute;
      }
    } else if (f.type == screen::field_type::choice ||
               f.type == screen::field_type::horizontal_choice) {
      rt.state.loop.field_work[n] = {std::uint16_t(first), f.data};
      std::size_t k = 0;
      for (std::size_t item = f.data; !(record[item] == 0xFF && record[item + 1] == 0xFF);
           item += f.width, ++k) {
        const std::size_t cell =
            f.type == screen::field_type::choice ? first + k * 160 : first + k * f.width * 2;
        for (std::size_t i = 0; i < f.width; ++i) {
          video[cell + 2 * i] = record[item + i];
          video[cell + 2 * i + 1] = f.attribute;
        }
      }
    }
  }

  std::uint16_t first_field_ = 0;
  std::uint16_t next_data_ = 16;
};

}  // namespace fbrowse::testing
