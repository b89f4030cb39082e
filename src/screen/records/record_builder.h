// Builds ScreenRecords from a readable description, at compile time.
//
// Usage: describe the record in a captureless lambda that fills a RecordBuilder and returns it;
// MakeRecord runs it in a constant expression and emits the bytes as a std::array. A record that
// breaks the format's rules does not compile (the failing check is named in the compiler's
// backtrace); RecordBuilder::Check() reports the same refusal as a RecordError at run time, and
// Build() gives the bytes as a vector (it throws std::invalid_argument on a refused record).
//
//   constinit auto search_prompt = MakeRecord<[] {
//     RecordBuilder r;
//     r.SetWindow({.column = 1, .row = 19, .width = 36, .height = 2,
//                  .flags = window_flag::shadow, .separator = 0, .screen_id = "00406"});
//     r.Row(0, {{36, 0x0B}});                   // cells of row 0: 36 x 0Bh
//     r.Row(1, {{2, 0x0B}, {32, 0x1B}, {2, 0x0B}});
//     r.Text(0, 0, 36, Pad(" Find:", 36));      // states its length; refused if it differs
//     r.AddField({.column = 2, .row = 1, .attribute = 0x1B, .width = 32,
//                 .type = field_type::text, .options = field_option::required,
//                 .data = offsetof(DataArea, search_text),
//                 .rules = {CaseFoldRule()}});  // sets has_rules, emits and patches the RuleList
//     return r;
//   }>();
//
// Stored order: ScreenHeader (four words, or six with a stream or palette word),
// WindowDescriptor, PaletteBlock, attribute runs, text items, texts (complemented, each ended
// by 00h), fields, then each field's ChoiceItems and RuleList; zero padding to 16-byte units.
// A text item's attribute byte is, unless given, the attribute of the run beneath its first cell.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen_grid.h"
#include "screen/record_format.h"

namespace fbrowse::screen::records {

enum class RecordError : std::uint8_t {
  none,
  no_window,              // SetWindow was never called
  bad_screen_id,          // not five ASCII digits
  window_size,            // width not 1..80 or height not 1..25
  window_off_screen,      // column + width > 80 or row + height > 25 (not at_cursor)
  entry_at_end_marker,    // a run, text item or field starting at column 255, row 255
  run_out_of_order,       // a run not starting where the previous one ended
  run_leaves_row,         // a run past its row's end in a window narrower than the screen
  runs_do_not_cover,      // the runs cover more or fewer cells than the window has
  too_many_fields,        // more than 10
  bad_field_type,         // type above 5
  choice_item_too_long,   // a choice item longer than its field's width
  bad_rule_number,        // rule number not 1..14
  rule_data_too_long,     // more than 255 data bytes in one rule
  text_has_ff,            // FFh cannot be shown: it would be stored as the terminator
  text_length,            // a text stated with a length it does not have
  palette_flag_unmet,     // the palette flag without a PaletteBlock
  offset_outside_record,  // an offset given by the description points past the record
  record_too_large,       // a record must be addressable by 16-bit offsets
};

constexpr std::string_view Describe(RecordError e) {
  constexpr std::array<std::string_view, 19> kWhy{
      "no error",
      "no window descriptor",
      "screen id is not five digits",
      "window width or height out of range",
      "window off the screen",
      "entry starts at column 255, row 255",
      "attribute run not in reading order",
      "attribute run leaves its row",
      "attribute runs do not cover the window",
      "more than 10 fields",
      "field type above 5",
      "choice item longer than the field",
      "rule number not 1 to 14",
      "rule data longer than 255 bytes",
      "text holds FFh",
      "text length differs from the stated one",
      "palette flag without a palette block",
      "offset outside the record",
      "record larger than 64 KB",
  };
  return kWhy[static_cast<std::size_t>(e)];
}

// Not constexpr on purpose: reaching it in a constant expression stops the compilation.
inline void RefuseRecord(RecordError e) {
  throw std::invalid_argument(std::string(Describe(e)));
}

// Bytes of a text, plain (the builder complements them). Join pieces with +.
struct Chars {
  std::vector<std::uint8_t> bytes;
  constexpr Chars() = default;
  constexpr Chars(std::string_view s) : bytes(s.begin(), s.end()) {}  // NOLINT: implicit
  constexpr Chars(const char* s) : Chars(std::string_view(s)) {}      // NOLINT: implicit
  constexpr std::size_t size() const { return bytes.size(); }
  friend constexpr Chars operator+(Chars a, const Chars& b) {
    a.bytes.insert(a.bytes.end(), b.bytes.begin(), b.bytes.end());
    return a;
  }
};

// `n` copies of `c` (code page 437 bytes, e.g. 0xC4 for a horizontal line).
constexpr Chars Fill(std::size_t n, std::uint8_t c) {
  Chars r;
  r.bytes.assign(n, c);
  return r;
}
constexpr Chars Byte(std::uint8_t c) {
  return Fill(1, c);
}
// `s` padded with blanks to `n` characters; refused when longer.
constexpr Chars Pad(const Chars& s, std::size_t n) {
  if (s.size() > n) RefuseRecord(RecordError::text_length);
  return s + Fill(n - s.size(), ' ');
}
// A frame line of `n` characters: `left`, n - 2 x `fill`, `right`.
constexpr Chars FrameLine(std::size_t n, std::uint8_t left, std::uint8_t fill, std::uint8_t right) {
  return Byte(left) + Fill(n - 2, fill) + Byte(right);
}

struct Window {
  std::uint8_t column = 0;  // with at_cursor: added to the cursor column
  std::uint8_t row = 0;     // with at_cursor: added to the cursor row (255: one row above)
  std::uint8_t width = 0;
  std::uint8_t height = 0;
  std::uint8_t flags = 0;        // window_flag bits
  std::uint8_t separator = ' ';  // never read; a space or 0
  std::string_view screen_id{};  // five ASCII digits
};

// A stretch of cells of one row: "1 x 0Bh" is Cells{1, 0x0B}.
struct Cells {
  std::uint8_t count;
  std::uint8_t attribute;
};

struct Rule {
  std::uint16_t number = 0;
  std::vector<std::uint8_t> data{};
};

constexpr Rule MinimumRule(std::uint16_t m) {  // rule 1
  return {1, {std::uint8_t(m & 0xFF), std::uint8_t(m >> 8)}};
}
constexpr Rule MaximumRule(std::uint16_t m) {  // rule 2
  return {2, {std::uint8_t(m & 0xFF), std::uint8_t(m >> 8)}};
}
constexpr Rule StartingTextRule(std::string_view text) {  // rule 7
  return {7, std::vector<std::uint8_t>(text.begin(), text.end())};
}
// Rules 8 and 9: the values, each ended by 0, and one more 0 after the last.
constexpr Rule AllowedValuesRule(std::initializer_list<std::string_view> values,
                                 bool starting_text = false) {
  Rule r{std::uint16_t(starting_text ? 9 : 8), {}};
  for (std::string_view v : values) {
    r.data.insert(r.data.end(), v.begin(), v.end());
    r.data.push_back(0);
  }
  r.data.push_back(0);
  return r;
}
constexpr Rule CaseFoldRule() {
  return {10, {0}};
}  // rule 10
constexpr Rule DigitGroupsRule() {
  return {11, {}};
}  // rule 11
constexpr Rule RightAlignRule() {
  return {12, {}};
}  // rule 12
constexpr Rule ZeroFillRule() {
  return {13, {}};
}  // rule 13

struct Field {
  std::uint8_t column = 0;
  std::uint8_t row = 0;
  std::uint8_t attribute = 0;
  std::uint8_t width = 0;
  std::uint8_t type = field_type::text;
  std::uint8_t options = 0;  // field_option bits; has_rules is added when `rules` is not empty
  // Data-area offset for text, list and display fields. For a choice field with no `items`, a
  // nonzero value is taken as the record offset of ChoiceItems placed by other means.
  std::uint16_t data = 0;
  std::uint16_t result = 0;  // data-area offset of the result buffer (choice and list fields)
  std::vector<std::string_view> items{};  // choice fields: padded with blanks to `width`
  std::vector<Rule> rules{};  // a RuleList is emitted when not empty or when has_rules is set
};

struct TextId {
  std::size_t index;
};

class RecordBuilder {
 public:
  // --- Description ---

  constexpr RecordBuilder& SetWindow(const Window& w) {
    window_ = w;
    has_window_ = true;
    return *this;
  }
  // Header word 8: data-area offset of the StreamBlock (makes the header six words).
  constexpr RecordBuilder& SetStream(std::uint16_t data_area_offset) {
    stream_ = data_area_offset;
    six_words_ = true;
    return *this;
  }
  // The PaletteBlock: sixteen red, green, blue triples (makes the header six words).
  constexpr RecordBuilder& SetPalette(const std::array<std::uint8_t, kPaletteBlockSize>& p) {
    palette_ = p;
    has_palette_ = true;
    six_words_ = true;
    return *this;
  }

  // One attribute run at a window-relative position.
  constexpr RecordBuilder& Run(std::uint8_t column, std::uint8_t row, std::uint8_t attribute,
                               std::uint8_t count) {
    runs_.push_back({column, row, attribute, count});
    return *this;
  }
  // A run starting where the previous one ended (at 0, 0 for the first).
  constexpr RecordBuilder& Then(std::uint8_t attribute, std::uint8_t count) {
    std::size_t at = NextRunCell();
    std::size_t w = window_.width == 0 ? 1 : window_.width;
    return Run(std::uint8_t(at % w), std::uint8_t(at / w), attribute, count);
  }
  // As Then, but extends the previous run when it has the same attribute and room.
  constexpr RecordBuilder& Join(std::uint8_t attribute, std::uint8_t count) {
    if (!runs_.empty() && runs_.back().attribute == attribute &&
        runs_.back().count + count <= 255) {
      runs_.back().count = std::uint8_t(runs_.back().count + count);
      return *this;
    }
    return Then(attribute, count);
  }
  // `total` cells of one attribute as runs of at most `per_run` cells, after the previous run.
  constexpr RecordBuilder& Split(std::uint8_t attribute, std::size_t total, std::uint8_t per_run) {
    for (; total > 0; total -= std::min<std::size_t>(total, per_run)) {
      Then(attribute, std::uint8_t(std::min<std::size_t>(total, per_run)));
    }
    return *this;
  }
  // One run per stretch, left to right from column 0 of `row`.
  constexpr RecordBuilder& Row(std::uint8_t row, std::initializer_list<Cells> cells) {
    std::uint8_t column = 0;
    for (const Cells& c : cells) {
      Run(column, row, c.attribute, c.count);
      column = std::uint8_t(column + c.count);
    }
    return *this;
  }

  // A text, stored once however many items name it.
  constexpr TextId AddText(const Chars& text) {
    texts_.push_back(text);
    return TextId{texts_.size() - 1};
  }
  // A text item naming a text added before. `attribute` < 0: the run attribute beneath it.
  constexpr RecordBuilder& Item(std::uint8_t column, std::uint8_t row, TextId text,
                                int attribute = -1) {
    items_.push_back({column, row, attribute, text.index});
    return *this;
  }
  constexpr RecordBuilder& Text(std::uint8_t column, std::uint8_t row, const Chars& text,
                                int attribute = -1) {
    return Item(column, row, AddText(text), attribute);
  }
  // As Text, stating the length the text must have.
  constexpr RecordBuilder& Text(std::uint8_t column, std::uint8_t row, std::size_t length,
                                const Chars& text) {
    if (text.size() != length) RefuseRecord(RecordError::text_length);
    return Text(column, row, text);
  }

  constexpr RecordBuilder& AddField(const Field& f) {
    fields_.push_back(f);
    return *this;
  }

  // --- Checking and output ---

  constexpr RecordError Check() const { return CheckRecord(false); }

  // Bytes of the record, padded to 16-byte units; refuses a record that fails Check.
  constexpr std::size_t Size() const {
    CheckRecord(true);
    return (UnpaddedSize() + kRecordUnit - 1) / kRecordUnit * kRecordUnit;
  }

  // Writes the record into `out`, which must hold Size() bytes.
  constexpr void EmitTo(std::span<std::uint8_t> out) const {
    std::size_t size = Size();
    for (std::size_t i = 0; i < size; ++i) out[i] = 0;
    Bytes b = out.first(size);
    std::size_t at = six_words_ ? 12 : 8;

    SetLe16(b, HeaderOffset::window, std::uint16_t(at));
    b[at + 0] = window_.column;
    b[at + 1] = window_.row;
    b[at + 2] = window_.width;
    b[at + 3] = window_.height;
    b[at + 4] = window_.flags;
    b[at + 5] = window_.separator;
    for (std::size_t i = 0; i < kScreenIdLength; ++i) {
      b[at + 6 + i] = std::uint8_t(window_.screen_id[i]);
    }
    at += kWindowDescriptorSize;

    if (six_words_) {
      SetLe16(b, HeaderOffset::stream, stream_);
      SetLe16(b, HeaderOffset::palette, has_palette_ ? std::uint16_t(at) : std::uint16_t(0));
    }
    if (has_palette_) {
      for (std::size_t i = 0; i < kPaletteBlockSize; ++i) b[at + i] = palette_[i];
      at += kPaletteBlockSize;
    }

    SetLe16(b, HeaderOffset::runs, std::uint16_t(at));
    for (const RunSpec& r : runs_) {
      b[at++] = r.column;
      b[at++] = r.row;
      b[at++] = r.attribute;
      b[at++] = r.count;
    }
    at = PutEnd(b, at);

    SetLe16(b, HeaderOffset::texts, std::uint16_t(at));
    std::size_t text_at = at + items_.size() * kTextItemSize + 2;
    std::vector<std::size_t> text_offsets;
    for (const Chars& t : texts_) {
      text_offsets.push_back(text_at);
      text_at += t.size() + 1;
    }
    for (const ItemSpec& i : items_) {
      b[at++] = i.column;
      b[at++] = i.row;
      b[at++] = i.attribute >= 0 ? std::uint8_t(i.attribute) : AttributeAt(i.column, i.row);
      SetLe16(b, at, std::uint16_t(text_offsets[i.text]));
      at += 2;
    }
    at = PutEnd(b, at);
    for (const Chars& t : texts_) {
      for (std::uint8_t c : t.bytes) b[at++] = std::uint8_t(~c);
      b[at++] = 0;
    }

    SetLe16(b, HeaderOffset::fields, std::uint16_t(at));
    std::size_t block_at = at + fields_.size() * kFieldDescriptorSize + 2;
    for (const Field& f : fields_) {
      std::uint16_t data = f.data;
      std::uint16_t rules = 0;
      if (IsChoice(f) && (!f.items.empty() || f.data == 0)) {
        data = std::uint16_t(block_at);
        block_at += ChoiceBlockSize(f);
      }
      if (HasRuleList(f)) {
        rules = std::uint16_t(block_at);
        block_at += RuleListSize(f);
      }
      b[at + 0] = f.column;
      b[at + 1] = f.row;
      b[at + 2] = f.attribute;
      b[at + 3] = f.width;
      b[at + 4] = f.type;
      b[at + 5] = HasRuleList(f) ? std::uint8_t(f.options | field_option::has_rules) : f.options;
      SetLe16(b, at + 6, data);
      SetLe16(b, at + 8, f.result);
      SetLe16(b, at + 10, rules);
      at += kFieldDescriptorSize;
    }
    at = PutEnd(b, at);

    for (const Field& f : fields_) {
      if (IsChoice(f) && (!f.items.empty() || f.data == 0)) {
        for (std::string_view item : f.items) {
          for (std::size_t i = 0; i < f.width; ++i) {
            b[at++] = i < item.size() ? std::uint8_t(item[i]) : std::uint8_t(' ');
          }
        }
        at = PutEnd(b, at);
      }
      if (HasRuleList(f)) {
        for (const Rule& r : f.rules) {
          SetLe16(b, at, r.number);
          b[at + 2] = std::uint8_t(r.data.size());
          at += 3;
          for (std::uint8_t d : r.data) b[at++] = d;
        }
        at = PutEnd(b, at);
      }
    }
  }

  // The record as a vector, for records described at run time (tests).
  constexpr std::vector<std::uint8_t> Build() const {
    std::vector<std::uint8_t> out(Size());
    EmitTo(out);
    return out;
  }

 private:
  // When `refuse`, a failing check stops a constant evaluation at its own line.
  static constexpr RecordError Fail(RecordError e, bool refuse) {
    if (refuse) RefuseRecord(e);
    return e;
  }
  constexpr RecordError CheckRecord(bool refuse) const {
    if (!has_window_) return Fail(RecordError::no_window, refuse);
    if (window_.screen_id.size() != kScreenIdLength)
      return Fail(RecordError::bad_screen_id, refuse);
    for (char c : window_.screen_id) {
      if (c < '0' || c > '9') return Fail(RecordError::bad_screen_id, refuse);
    }
    if (window_.width < 1 || window_.width > platform::kScreenColumns || window_.height < 1 ||
        window_.height > platform::kScreenRows) {
      return Fail(RecordError::window_size, refuse);
    }
    if ((window_.flags & window_flag::at_cursor) == 0 &&
        (window_.column + window_.width > platform::kScreenColumns ||
         window_.row + window_.height > platform::kScreenRows)) {
      return Fail(RecordError::window_off_screen, refuse);
    }
    if ((window_.flags & window_flag::palette) != 0 && !has_palette_) {
      return Fail(RecordError::palette_flag_unmet, refuse);
    }
    if (RecordError e = CheckRuns(refuse); e != RecordError::none) return e;
    for (const ItemSpec& i : items_) {
      if (i.column == 255 && i.row == 255) return Fail(RecordError::entry_at_end_marker, refuse);
    }
    for (const Chars& t : texts_) {
      for (std::uint8_t b : t.bytes) {
        if (b == 0xFF) return Fail(RecordError::text_has_ff, refuse);
      }
    }
    if (fields_.size() > kMaxFields) return Fail(RecordError::too_many_fields, refuse);
    for (const Field& f : fields_) {
      if (f.column == 255 && f.row == 255) return Fail(RecordError::entry_at_end_marker, refuse);
      if (f.type >= kFieldTypeCount) return Fail(RecordError::bad_field_type, refuse);
      for (std::string_view item : f.items) {
        if (item.size() > f.width) return Fail(RecordError::choice_item_too_long, refuse);
      }
      for (const Rule& r : f.rules) {
        if (r.number < 1 || r.number > 14) return Fail(RecordError::bad_rule_number, refuse);
        if (r.data.size() > 255) return Fail(RecordError::rule_data_too_long, refuse);
      }
    }
    std::size_t size = UnpaddedSize();
    if (size > 0xFFFF) return Fail(RecordError::record_too_large, refuse);
    for (const Field& f : fields_) {
      if (IsChoice(f) && f.items.empty() && f.data != 0 && std::size_t(f.data) + 2 > size) {
        return Fail(RecordError::offset_outside_record, refuse);
      }
    }
    return RecordError::none;
  }

  struct RunSpec {
    std::uint8_t column, row, attribute, count;
  };
  struct ItemSpec {
    std::uint8_t column, row;
    int attribute;
    std::size_t text;
  };

  static constexpr bool IsChoice(const Field& f) {
    return f.type == field_type::choice || f.type == field_type::horizontal_choice;
  }
  static constexpr bool HasRuleList(const Field& f) {
    return !f.rules.empty() || (f.options & field_option::has_rules) != 0;
  }
  static constexpr std::size_t ChoiceBlockSize(const Field& f) {
    return f.items.size() * f.width + 2;
  }
  static constexpr std::size_t RuleListSize(const Field& f) {
    std::size_t n = 2;
    for (const Rule& r : f.rules) n += 3 + r.data.size();
    return n;
  }
  static constexpr std::size_t PutEnd(Bytes b, std::size_t at) {
    SetLe16(b, at, kListEnd);
    return at + 2;
  }

  constexpr std::size_t NextRunCell() const {
    if (runs_.empty()) return 0;
    const RunSpec& r = runs_.back();
    return std::size_t(r.row) * window_.width + r.column + r.count;
  }

  constexpr RecordError CheckRuns(bool refuse) const {
    std::size_t next = 0;  // window cell index, reading order
    for (const RunSpec& r : runs_) {
      if (r.column == 255 && r.row == 255) return Fail(RecordError::entry_at_end_marker, refuse);
      if (r.column >= window_.width || r.row >= window_.height) {
        return Fail(RecordError::runs_do_not_cover, refuse);
      }
      if (std::size_t(r.row) * window_.width + r.column != next) {
        return Fail(RecordError::run_out_of_order, refuse);
      }
      if (window_.width < platform::kScreenColumns && r.column + r.count > window_.width) {
        return Fail(RecordError::run_leaves_row, refuse);
      }
      next += r.count;
    }
    if (next != std::size_t(window_.width) * window_.height) {
      return Fail(RecordError::runs_do_not_cover, refuse);
    }
    return RecordError::none;
  }

  constexpr std::uint8_t AttributeAt(std::uint8_t column, std::uint8_t row) const {
    std::size_t cell = std::size_t(row) * window_.width + column;
    for (const RunSpec& r : runs_) {
      std::size_t start = std::size_t(r.row) * window_.width + r.column;
      if (cell >= start && cell < start + r.count) return r.attribute;
    }
    return 0;
  }

  constexpr std::size_t UnpaddedSize() const {
    std::size_t n = (six_words_ ? 12 : 8) + kWindowDescriptorSize;
    if (has_palette_) n += kPaletteBlockSize;
    n += runs_.size() * kAttributeRunSize + 2;
    n += items_.size() * kTextItemSize + 2;
    for (const Chars& t : texts_) n += t.size() + 1;
    n += fields_.size() * kFieldDescriptorSize + 2;
    for (const Field& f : fields_) {
      if (IsChoice(f) && (!f.items.empty() || f.data == 0)) n += ChoiceBlockSize(f);
      if (HasRuleList(f)) n += RuleListSize(f);
    }
    return n;
  }

  Window window_{};
  bool has_window_ = false;
  bool six_words_ = false;
  std::uint16_t stream_ = 0;
  bool has_palette_ = false;
  std::array<std::uint8_t, kPaletteBlockSize> palette_{};
  std::vector<RunSpec> runs_{};
  std::vector<ItemSpec> items_{};
  std::vector<Chars> texts_{};
  std::vector<Field> fields_{};
};

// The record described by `describe` (a captureless lambda returning a RecordBuilder), as a
// std::array sized to fit. Use it to initialise a constinit array.
template <auto describe>
constexpr auto MakeRecord() {
  constexpr std::size_t kSize = describe().Size();
  std::array<std::uint8_t, kSize> out{};
  describe().EmitTo(out);
  return out;
}

}  // namespace fbrowse::screen::records
