// The byte layout of a ScreenRecord, read in place: little-endian words, offsets counted from
// the record's first byte (data-area offsets from the start of the data area), lists ended by
// the word FFFFh. Small views give typed access to the parts; they own nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace fbrowse::screen {

using Bytes = std::span<std::uint8_t>;
using ConstBytes = std::span<const std::uint8_t>;

constexpr std::uint16_t Le16(ConstBytes b, std::size_t at) {
  return std::uint16_t(b[at] | (b[at + 1] << 8));
}
constexpr void SetLe16(Bytes b, std::size_t at, std::uint16_t v) {
  b[at] = std::uint8_t(v & 0xFF);
  b[at + 1] = std::uint8_t(v >> 8);
}
constexpr std::uint32_t Le32(ConstBytes b, std::size_t at) {
  return std::uint32_t(Le16(b, at)) | (std::uint32_t(Le16(b, at + 2)) << 16);
}
constexpr void SetLe32(Bytes b, std::size_t at, std::uint32_t v) {
  SetLe16(b, at, std::uint16_t(v & 0xFFFF));
  SetLe16(b, at + 2, std::uint16_t(v >> 16));
}

inline constexpr std::uint16_t kListEnd = 0xFFFF;
inline constexpr std::size_t kRecordUnit = 16;
inline constexpr std::size_t kScreenIdLength = 5;

// True when the entry at `at` is the end marker of its list.
constexpr bool AtListEnd(ConstBytes b, std::size_t at) {
  return Le16(b, at) == kListEnd;
}

// ScreenHeader: four words, or six when the stream or palette word is used.
struct HeaderOffset {
  static constexpr std::size_t window = 0;    // offset of the WindowDescriptor
  static constexpr std::size_t runs = 2;      // attribute-run list
  static constexpr std::size_t texts = 4;     // text-item list
  static constexpr std::size_t fields = 6;    // field list
  static constexpr std::size_t stream = 8;    // data-area offset of the StreamBlock
  static constexpr std::size_t palette = 10;  // offset of the PaletteBlock
};

// WindowDescriptor flags (byte 4).
namespace window_flag {
inline constexpr std::uint8_t shadow = 0x01;
inline constexpr std::uint8_t persistent = 0x02;
inline constexpr std::uint8_t whole_screen = 0x04;
inline constexpr std::uint8_t at_cursor = 0x08;
inline constexpr std::uint8_t bar = 0x10;  // set on one-row bars and the start screen; no effect
inline constexpr std::uint8_t stream_window = 0x20;
inline constexpr std::uint8_t blink = 0x40;
inline constexpr std::uint8_t palette = 0x80;
}  // namespace window_flag

// Field types (FieldDescriptor byte 4).
namespace field_type {
inline constexpr std::uint8_t text = 0;
inline constexpr std::uint8_t choice = 1;
inline constexpr std::uint8_t list = 2;
inline constexpr std::uint8_t display = 3;
inline constexpr std::uint8_t horizontal_choice = 4;
inline constexpr std::uint8_t stream = 5;
}  // namespace field_type
inline constexpr std::size_t kFieldTypeCount = 6;

// Field options (FieldDescriptor byte 5).
namespace field_option {
inline constexpr std::uint8_t ends_input = 0x01;
inline constexpr std::uint8_t numeric = 0x02;
inline constexpr std::uint8_t long_number = 0x04;
inline constexpr std::uint8_t has_rules = 0x08;
inline constexpr std::uint8_t signed_number = 0x10;
inline constexpr std::uint8_t required = 0x20;
}  // namespace field_option

inline constexpr std::size_t kWindowDescriptorSize = 11;
inline constexpr std::size_t kAttributeRunSize = 4;
inline constexpr std::size_t kTextItemSize = 5;
inline constexpr std::size_t kFieldDescriptorSize = 12;
inline constexpr std::size_t kPaletteBlockSize = 48;
inline constexpr std::size_t kMaxFields = 10;

class WindowDescriptor {  // 11 bytes
 public:
  explicit WindowDescriptor(Bytes at) : b_(at.first(kWindowDescriptorSize)) {}
  std::uint8_t column() const { return b_[0]; }  // 0: left column
  std::uint8_t row() const { return b_[1]; }     // 1: top row
  std::uint8_t width() const { return b_[2]; }   // 2
  std::uint8_t height() const { return b_[3]; }  // 3
  std::uint8_t flags() const { return b_[4]; }   // 4: window_flag bits
  // 5: separator, never read; 6..10: ScreenId, five ASCII digits
  ConstBytes screen_id() const { return ConstBytes(b_).subspan(6, kScreenIdLength); }
  void set_column(std::uint8_t v) { b_[0] = v; }
  void set_row(std::uint8_t v) { b_[1] = v; }

 private:
  Bytes b_;
};

class AttributeRun {  // 4 bytes
 public:
  explicit AttributeRun(ConstBytes at) : b_(at.first(kAttributeRunSize)) {}
  std::uint8_t column() const { return b_[0]; }     // 0: relative to the window
  std::uint8_t row() const { return b_[1]; }        // 1
  std::uint8_t attribute() const { return b_[2]; }  // 2
  std::uint8_t count() const { return b_[3]; }      // 3: cells, 0..255

 private:
  ConstBytes b_;
};

class TextItem {  // 5 bytes
 public:
  explicit TextItem(ConstBytes at) : b_(at.first(kTextItemSize)) {}
  std::uint8_t column() const { return b_[0]; }       // 0: relative to the window
  std::uint8_t row() const { return b_[1]; }          // 1
  std::uint8_t attribute() const { return b_[2]; }    // 2: never used when painting
  std::uint16_t text() const { return Le16(b_, 3); }  // 3: offset of the complemented text

 private:
  ConstBytes b_;
};

class FieldDescriptor {  // 12 bytes
 public:
  explicit FieldDescriptor(Bytes at) : b_(at.first(kFieldDescriptorSize)) {}
  std::uint8_t column() const { return b_[0]; }         // 0: relative, absolute while painted
  std::uint8_t row() const { return b_[1]; }            // 1
  std::uint8_t attribute() const { return b_[2]; }      // 2
  std::uint8_t width() const { return b_[3]; }          // 3
  std::uint8_t type() const { return b_[4]; }           // 4: field_type
  std::uint8_t options() const { return b_[5]; }        // 5: field_option bits
  std::uint16_t data() const { return Le16(b_, 6); }    // 6: per type
  std::uint16_t result() const { return Le16(b_, 8); }  // 8: per type, 0 where unused
  std::uint16_t rules() const { return Le16(b_, 10); }  // 10: RuleList offset with has_rules
  bool has(std::uint8_t option) const { return (b_[5] & option) != 0; }
  void set_column(std::uint8_t v) { b_[0] = v; }
  void set_row(std::uint8_t v) { b_[1] = v; }
  void set_data(std::uint16_t v) { SetLe16(b_, 6, v); }

 private:
  Bytes b_;
};

}  // namespace fbrowse::screen
