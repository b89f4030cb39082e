// Display rules 11, 12 and 13 on the characters of a painted field.
#include "fields/display_rules.h"

#include <array>
#include <cstddef>

#include "screen/cell.h"
#include "screen/record_format.h"

namespace fbrowse::fields {

namespace {

using screen::Bytes;

constexpr std::uint16_t kRuleDigitGroups = 11;
constexpr std::uint16_t kRuleRightAlign = 12;
constexpr std::uint16_t kRuleZeroFill = 13;
constexpr std::uint8_t kSpace = ' ';
constexpr std::uint8_t kGroupEnd = 0x14;  // besides 0, a character that ends the digits

bool IsDigit(std::uint8_t c) {
  return c >= '0' && c <= '9';
}

void ZeroFill(Bytes cells) {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (cells[i] == kSpace) cells[i] = '0';
  }
}

void RightAlign(Bytes cells) {
  std::size_t n = cells.size();
  std::size_t last = n;  // the last cell that is not a space; n while all are spaces
  for (std::size_t i = n; i-- > 0;) {
    if (cells[i] != kSpace) {
      last = i;
      break;
    }
  }
  if (last == n || last + 1 == n) return;
  std::size_t shift = n - 1 - last;
  for (std::size_t i = last + 1; i-- > 0;) cells[i + shift] = cells[i];
  for (std::size_t i = 0; i < shift; ++i) cells[i] = kSpace;
}

// Inserts a "," before every complete group of three digits that has a further digit before
// it, going from the last digit towards the first. Each insertion moves the characters from
// the group's first digit up to the next space or 0 one cell right. The work is done on a copy
// and written back only when every insertion found that space or 0 inside the field; a cell
// moved past the field's end is then always that space or 0.
void DigitGroups(Bytes cells) {
  std::size_t n = cells.size();
  std::size_t digits = 0;
  while (digits < n && IsDigit(cells[digits])) ++digits;
  if (digits == 0 || digits == n) return;
  if (cells[digits] != 0 && cells[digits] != kGroupEnd) return;

  std::array<std::uint8_t, 256> shown{};
  for (std::size_t i = 0; i < n; ++i) shown[i] = cells[i];
  for (std::size_t group = digits; group > 3;) {
    group -= 3;
    std::size_t blank = group;
    while (blank < n && shown[blank] != kSpace && shown[blank] != 0) ++blank;
    if (blank == n) return;  // no room: the digits stay as they were painted
    std::size_t end = blank + 1 < n ? blank : n - 2;
    for (std::size_t i = end + 1; i-- > group;) shown[i + 1] = shown[i];
    shown[group] = ',';
  }
  for (std::size_t i = 0; i < n; ++i) cells[i] = shown[i];
}

}  // namespace

void ApplyDisplayRules(screen::Runtime& rt, std::uint16_t field, std::uint16_t first_cell) {
  Bytes record = rt.state.record;
  screen::FieldDescriptor fd(record.subspan(field));
  if (!fd.has(screen::field_option::has_rules)) return;
  // The rules work on a copy of the field's characters, written back once; cells beyond the
  // end of video memory read as 0 and are not written, as the painter leaves them.
  const screen::GridCells video = screen::Cells(rt);
  std::array<std::uint8_t, 256> characters{};
  const Bytes cells = std::span(characters).first(fd.width());
  for (std::size_t i = 0; i < cells.size(); ++i) {
    cells[i] = screen::CharacterAt(video, first_cell + platform::kCellBytes * i);
  }
  for (std::size_t at = fd.rules(); !screen::AtListEnd(record, at); at += 3 + record[at + 2]) {
    switch (screen::Le16(record, at)) {
      case kRuleDigitGroups:
        DigitGroups(cells);
        break;
      case kRuleRightAlign:
        RightAlign(cells);
        break;
      case kRuleZeroFill:
        ZeroFill(cells);
        break;
      default:
        break;  // the other rules do nothing when a field is painted
    }
  }
  for (std::size_t i = 0; i < cells.size(); ++i) {
    screen::PutCharacter(video, first_cell + platform::kCellBytes * i, cells[i]);
  }
}

}  // namespace fbrowse::fields
