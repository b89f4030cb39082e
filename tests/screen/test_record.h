// Test helper: lays out a ScreenRecord in the stored layout from a short description, for
// painter and ShowScreen tests. Unlike the record builder it checks nothing, so that a test can
// also show what the runtime does with runs that leave parts of a window bare. The header
// always has six words; the window descriptor follows it, then the palette block, the lists,
// the complemented texts and the choice items.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace fbrowse::testing {

struct TestRun {
  std::uint8_t column, row, attribute, count;
};
struct TestText {
  std::uint8_t column, row;
  std::string text;  // stored complemented
};
struct TestField {
  std::uint8_t column, row, attribute, width, type, options = 0;
  std::uint16_t data = 0;  // data-area offset (not used when choice_items are given)
  std::uint16_t result = 0;
  std::vector<std::string> choice_items = {};  // stored in the record; data names them
};
struct TestWindow {
  std::uint8_t column, row, width, height, flags;
  std::string id = "00999";
  std::vector<TestRun> runs = {};
  std::vector<TestText> texts = {};
  std::vector<TestField> fields = {};
  std::vector<std::uint8_t> palette = {};  // 48 bytes when the window has the palette flag
  std::uint16_t stream = 0;                // data-area offset of the StreamBlock
};

std::vector<std::uint8_t> BuildRecord(const TestWindow& w);

// Offset of the n-th FieldDescriptor in a record made by BuildRecord.
std::uint16_t TestFieldOffset(std::span<const std::uint8_t> record, int n);

}  // namespace fbrowse::testing
