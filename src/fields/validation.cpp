// Field checks and their popups. A check reads and edits the field's text area in place: the
// `width` characters of its FieldBuffer, followed by the terminator byte and the width byte.
// The checks stop at the first failure, which has shown its popup.
#include "fields/validation.h"

#include <algorithm>

#include "screen/current_record.h"
#include "screen/cursor.h"
#include "screen/show_screen.h"

namespace fbrowse::fields {
namespace {

namespace type = screen::field_type;
namespace option = screen::field_option;

constexpr std::uint32_t kPast16Bits = 0x10000;

constexpr bool IsDigit(std::uint8_t c) {
  return c >= '0' && c <= '9';
}
constexpr bool IsSign(std::uint8_t c) {
  return c == '+' || c == '-';
}
constexpr std::uint8_t Capital(std::uint8_t c) {
  return c >= 'a' && c <= 'z' ? std::uint8_t(c - 0x20) : c;
}

bool Fail(screen::Runtime& rt, CheckMessage message) {
  ShowCheckMessage(rt, message);
  return false;
}

std::span<std::uint8_t> PopupRecord(screen::CheckPopups& popups, CheckMessage message) {
  switch (message) {
    case CheckMessage::not_a_number:
      return popups.not_a_number;
    case CheckMessage::too_large:
      return popups.too_large;
    case CheckMessage::required:
      return popups.required;
    case CheckMessage::too_small:
      return popups.too_small;
    case CheckMessage::not_allowed:
      return popups.not_allowed;
  }
  return {};
}

// Walks a RuleList: entries of a word rule number, a byte n and n data bytes, up to FFFFh.
template <typename Visit>
bool ForEachRule(screen::ConstBytes record, std::uint16_t list, Visit visit) {
  for (std::size_t at = list; !screen::AtListEnd(record, at); at += 3 + record[at + 2]) {
    if (!visit(screen::Le16(record, at), record[at + 2], record.subspan(at + 3))) return false;
  }
  return true;
}

// A value list: texts each ended by a 0 byte, the list ended by an empty text. `text` is the
// field's text area with its terminator byte after it.
bool MatchesValue(screen::ConstBytes values, screen::ConstBytes text, bool fold) {
  std::size_t at = 0;
  while (at < values.size() && values[at] != 0) {
    const std::size_t start = at;
    while (at < values.size() && values[at] != 0) ++at;
    const std::size_t length = at - start;
    ++at;  // past the value's 0 byte
    if (length >= text.size() || text[length] != 0) continue;
    bool same = true;
    for (std::size_t i = 0; i < length && same; ++i) {
      const std::uint8_t v = fold ? Capital(values[start + i]) : values[start + i];
      same = v == text[i];
    }
    if (same) return true;
  }
  return false;
}

// An optional sign, then digits and 0 bytes, then from the first space only spaces and 0 bytes.
bool IsNumberText(std::span<const std::uint8_t> text) {
  std::size_t i = 0;
  if (!text.empty() && IsSign(text[0])) ++i;
  while (i < text.size() && (IsDigit(text[i]) || text[i] == 0)) ++i;
  if (i < text.size() && text[i] != ' ') return false;
  return std::all_of(text.begin() + i, text.end(),
                     [](std::uint8_t c) { return c == ' ' || c == 0; });
}

// After one optional sign, the digits up to the first space or 0 byte. The reading stops
// growing once the value is past 16 bits: read modulo 2^32, a field of ten or more digits
// (4294967296) would wrap back into range and pass the check.
std::uint32_t ReadDigits(std::span<const std::uint8_t> text) {
  std::size_t i = !text.empty() && IsSign(text[0]) ? 1 : 0;
  std::uint32_t value = 0;
  for (; i < text.size() && IsDigit(text[i]) && value < kPast16Bits; ++i) {
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// Rules 1 and 2: every character up to the first space or 0 byte taken as a digit (a sign
// too), modulo 65536.
std::uint16_t ReadRuleNumber(std::span<const std::uint8_t> text) {
  std::uint16_t value = 0;
  for (std::uint8_t c : text) {
    if (c == ' ' || c == 0) break;
    value = std::uint16_t(value * 10 + std::uint8_t(c - 0x30));
  }
  return value;
}

// `buffer` is the whole FieldBuffer: `width` characters, the terminator, the width byte.
void TrimText(std::span<std::uint8_t> buffer, std::uint8_t width) {
  buffer[width + 1u] = width;
  auto text = buffer.first(width);
  std::replace(text.begin(), text.end(), std::uint8_t{0}, std::uint8_t{' '});
  std::size_t end = width;
  while (end > 0 && text[end - 1] == ' ') --end;
  buffer[end] = 0;
}

bool HasText(std::span<const std::uint8_t> text) {
  for (std::uint8_t c : text) {
    if (c == 0) return false;
    if (c != ' ') return true;
  }
  return false;
}

// Small letters a to z become capitals, up to the text's first 0 byte.
void FoldToCapitals(std::span<std::uint8_t> text) {
  for (auto& c : text) {
    if (c == 0) break;
    c = Capital(c);
  }
}

// The check of one rule; rules without a check pass. `text` is the field's text area with its
// terminator byte after it.
bool CheckRule(screen::Runtime& rt, std::uint16_t number, screen::ConstBytes data,
               std::span<std::uint8_t> text, bool fold) {
  const auto area = text.first(text.size() - 1);
  switch (Rule(number)) {
    case Rule::minimum:
      return ReadRuleNumber(area) >= screen::Le16(data, 0) || Fail(rt, CheckMessage::too_small);
    case Rule::maximum:
      return ReadRuleNumber(area) <= screen::Le16(data, 0) || Fail(rt, CheckMessage::too_large);
    case Rule::allowed_values:
    case Rule::allowed_values_first_shown:
      if (fold) FoldToCapitals(area);
      return MatchesValue(data, text, fold) || Fail(rt, CheckMessage::not_allowed);
    default:
      return true;
  }
}

bool RunRuleList(screen::Runtime& rt, screen::FieldDescriptor field) {
  screen::ConstBytes record = rt.state.record;
  auto text = rt.data_area.subspan(field.data(), field.width() + 1u);
  bool fold = false;
  ForEachRule(record, field.rules(), [&](std::uint16_t number, std::uint8_t, screen::ConstBytes) {
    fold = fold || Rule(number) == Rule::fold_case;
    return true;
  });
  return ForEachRule(record, field.rules(),
                     [&](std::uint16_t number, std::uint8_t, screen::ConstBytes data) {
                       return CheckRule(rt, number, data, text, fold);
                     });
}

}  // namespace

bool CheckField(screen::Runtime& rt) {
  screen::FieldDescriptor field = screen::CurrentField(rt);
  const std::uint8_t t = field.type();
  if (t == type::choice || t == type::list || t == type::horizontal_choice) return true;
  const std::uint8_t width = field.width();
  if (t == type::text) {
    if (field.has(option::numeric)) {
      auto text = rt.data_area.subspan(field.data(), width);
      if (!IsNumberText(text)) return Fail(rt, CheckMessage::not_a_number);
      if (!field.has(option::long_number) && ReadDigits(text) >= kPast16Bits) {
        return Fail(rt, CheckMessage::too_large);
      }
    } else {
      TrimText(rt.data_area.subspan(field.data(), width + 2u), width);
    }
  }
  if (field.has(option::required) && !HasText(rt.data_area.subspan(field.data(), width))) {
    return Fail(rt, CheckMessage::required);
  }
  if (field.has(option::has_rules) && !RunRuleList(rt, field)) return false;
  return true;
}

bool CheckRemainingFields(screen::Runtime& rt) {
  auto& loop = rt.state.loop;
  const std::uint8_t column = loop.cursor_column;
  const std::uint8_t row = loop.cursor_row;
  const std::uint16_t field = loop.current_field;
  for (std::uint16_t at : screen::FieldList(rt, field)) {
    screen::FieldDescriptor f = screen::FieldAt(rt, at);
    if (f.type() != type::text) continue;
    loop.cursor_column = f.column();
    loop.cursor_row = f.row();
    screen::PlaceCursor(rt);
    loop.current_field = at;
    if (!CheckField(rt)) {
      loop.current_field = field;
      loop.cursor_column = column;
      loop.cursor_row = row;
      screen::PlaceCursor(rt);
      return false;
    }
  }
  return true;
}

// The copy stops at the field's width: a starting text longer than the field must not run
// into the buffer's terminator and width bytes.
void ApplyStartingText(screen::Runtime& rt, std::uint16_t field_offset) {
  screen::FieldDescriptor field = screen::FieldAt(rt, field_offset);
  auto text = rt.data_area.subspan(field.data(), field.width());
  ForEachRule(rt.state.record, field.rules(),
              [&](std::uint16_t number, std::uint8_t n, screen::ConstBytes data) {
                if (Rule(number) != Rule::starting_text &&
                    Rule(number) != Rule::allowed_values_first_shown) {
                  return true;
                }
                for (std::size_t i = 0; i < n && i < text.size() && data[i] != 0; ++i) {
                  text[i] = data[i];
                }
                return true;
              });
}

// A popup whose record the program has not set is not shown; the check fails all the same.
void ShowCheckMessage(screen::Runtime& rt, CheckMessage message) {
  std::span<std::uint8_t> record = PopupRecord(rt.check_popups, message);
  if (record.empty()) return;
  screen::ShowPopup(rt, record);
}

}  // namespace fbrowse::fields
