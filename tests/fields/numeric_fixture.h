// A small machine for field tests: the in-memory machine, a data area and a hand-laid record of
// one window with the fields and rule lists a test gives, read by a Runtime.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/virtual_machine.h"
#include "screen/record_format.h"
#include "screen/runtime.h"

namespace fbrowse::fields::testing {

struct TestField {
  std::uint8_t column = 0, row = 0, attribute = 0x1F, width = 5;
  std::uint8_t type = screen::field_type::text, options = 0;
  std::uint16_t data = 0;
  std::vector<std::uint8_t> rules;  // rule entries without the end word

  // Chained setters keep the cases short.
  TestField& At(std::uint8_t c, std::uint8_t r) {
    column = c;
    row = r;
    return *this;
  }
  TestField& Type(std::uint8_t t) {
    type = t;
    return *this;
  }
  TestField& WithRules(std::vector<std::uint8_t> r) {
    rules = std::move(r);
    return *this;
  }
};

inline TestField FieldOf(std::uint8_t width, std::uint8_t options, std::uint16_t data) {
  TestField f;
  f.width = width;
  f.options = options;
  f.data = data;
  return f;
}

struct TestWindow {
  std::uint8_t column = 0, row = 0, width = 80, height = 25, flags = 0;
  std::uint8_t attribute = 0;  // with a non-zero attribute, one run per row clears the window
};

// Header of six words, a WindowDescriptor, the run list, an empty text list, the fields, then
// each field's RuleList. `stream` is header word 8.
inline std::vector<std::uint8_t> MakeRecord(std::initializer_list<TestField> fields,
                                            std::uint16_t stream = 0, TestWindow window = {}) {
  std::vector<std::uint8_t> r(12, 0);
  auto word = [&r](std::uint16_t w) {
    r.push_back(std::uint8_t(w));
    r.push_back(std::uint8_t(w >> 8));
  };
  auto set_word = [&r](std::size_t at, std::uint16_t w) {
    r[at] = std::uint8_t(w);
    r[at + 1] = std::uint8_t(w >> 8);
  };
  set_word(0, std::uint16_t(r.size()));
  for (std::uint8_t b : {window.column, window.row, window.width, window.height, window.flags}) {
    r.push_back(b);
  }
  for (char b : {' ', '0', '0', '9', '9', '9'}) r.push_back(std::uint8_t(b));
  set_word(2, std::uint16_t(r.size()));
  for (std::uint8_t row = 0; window.attribute != 0 && row < window.height; ++row) {
    for (std::uint8_t b : {std::uint8_t(0), row, window.attribute, window.width}) r.push_back(b);
  }
  word(screen::kListEnd);
  set_word(4, std::uint16_t(r.size()));
  word(screen::kListEnd);
  set_word(6, std::uint16_t(r.size()));
  set_word(8, stream);
  std::size_t first = r.size();
  for (const TestField& f : fields) {
    for (std::uint8_t b : {f.column, f.row, f.attribute, f.width, f.type, f.options})
      r.push_back(b);
    word(f.data);
    word(0);
    word(0);
  }
  word(screen::kListEnd);
  std::size_t i = 0;
  for (const TestField& f : fields) {
    if (!f.rules.empty()) {
      set_word(first + i * screen::kFieldDescriptorSize + 10, std::uint16_t(r.size()));
      r.insert(r.end(), f.rules.begin(), f.rules.end());
      word(screen::kListEnd);
    }
    ++i;
  }
  r.resize((r.size() + 15) / 16 * 16, 0);
  return r;
}

// One rule entry: number, n, data.
inline std::vector<std::uint8_t> Rule(std::uint16_t number, std::vector<std::uint8_t> data = {}) {
  std::vector<std::uint8_t> e{std::uint8_t(number), std::uint8_t(number >> 8),
                              std::uint8_t(data.size())};
  e.insert(e.end(), data.begin(), data.end());
  return e;
}

inline std::vector<std::uint8_t> Rules(std::initializer_list<std::vector<std::uint8_t>> entries) {
  std::vector<std::uint8_t> all;
  for (const auto& e : entries) all.insert(all.end(), e.begin(), e.end());
  return all;
}

struct FieldMachine {
  platform::VirtualMachine vm;
  std::array<std::uint8_t, 1024> data{};
  std::vector<std::uint8_t> record;
  screen::Runtime rt{vm.bios, data};

  void Use(std::vector<std::uint8_t> r) {
    record = std::move(r);
    rt.state.record = record;
    rt.state.header = 0;
  }
  std::uint16_t FieldAt(std::size_t index) const {
    return std::uint16_t(screen::Le16(record, screen::HeaderOffset::fields) +
                         index * screen::kFieldDescriptorSize);
  }
  screen::FieldDescriptor Field(std::size_t index) {
    return screen::FieldDescriptor(std::span(record).subspan(FieldAt(index)));
  }
  // Lays a FieldBuffer of `width` at `at`: the text, a 0 byte and the width byte.
  void PutBuffer(std::uint16_t at, std::string_view text, std::uint8_t width) {
    for (std::size_t i = 0; i < width; ++i) data[at + i] = i < text.size() ? text[i] : ' ';
    data[at + width] = 0;
    data[at + width + 1] = width;
  }
  std::string Bytes(std::uint16_t at, std::size_t count) const {
    return std::string(reinterpret_cast<const char*>(data.data()) + at, count);
  }
  // The characters of `count` cells from the cell (column, row).
  std::string Cells(int column, int row, int count) {
    auto video = vm.bios.VideoMemory();
    std::string s;
    for (int i = 0; i < count; ++i) s.push_back(char(video[row * 160 + (column + i) * 2]));
    return s;
  }
  void PutCells(int column, int row, std::string_view chars, std::uint8_t attribute) {
    auto video = vm.bios.VideoMemory();
    for (std::size_t i = 0; i < chars.size(); ++i) {
      video[row * 160 + (column + i) * 2] = std::uint8_t(chars[i]);
      video[row * 160 + (column + i) * 2 + 1] = attribute;
    }
  }
};

}  // namespace fbrowse::fields::testing
