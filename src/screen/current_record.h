// Access to the parts of the record being shown (rt.state.record), read in place: its header
// words, its WindowDescriptor, its FieldDescriptors and the walk over its field list; the
// field loop's current field and input cursor; and the data-area bytes that fields name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>

#include "screen/cell.h"
#include "screen/record_format.h"
#include "screen/runtime.h"

namespace fbrowse::screen {

// A word of the current record's ScreenHeader (HeaderOffset::runs, ::fields, ...).
inline std::uint16_t HeaderWord(const Runtime& rt, std::size_t which) {
  return Le16(rt.state.record, rt.state.header + which);
}

inline WindowDescriptor CurrentWindow(Runtime& rt) {
  return WindowDescriptor(rt.state.record.subspan(HeaderWord(rt, HeaderOffset::window)));
}

// The FieldDescriptor at record offset `field` of the current record.
inline FieldDescriptor FieldAt(Runtime& rt, std::uint16_t field) {
  return FieldDescriptor(rt.state.record.subspan(field));
}

// Record offset of the first FieldDescriptor (or of the list's end marker).
inline std::uint16_t FirstField(const Runtime& rt) {
  return HeaderWord(rt, HeaderOffset::fields);
}

// True when the field list entry at record offset `field` is the end marker.
inline bool FieldListEnd(const Runtime& rt, std::uint16_t field) {
  return AtListEnd(rt.state.record, field);
}

// The record offsets of the current record's FieldDescriptors from `first` up to the list's end
// marker:  for (std::uint16_t field : FieldList(rt)) ...
class FieldList {
 public:
  explicit FieldList(const Runtime& rt) : FieldList(rt, FirstField(rt)) {}
  FieldList(const Runtime& rt, std::uint16_t first) : record_(rt.state.record), first_(first) {}

  class Iterator {
   public:
    Iterator(ConstBytes record, std::uint16_t at) : record_(record), at_(at) {}
    std::uint16_t operator*() const { return at_; }
    Iterator& operator++() {
      at_ = std::uint16_t(at_ + kFieldDescriptorSize);
      return *this;
    }
    bool operator==(std::default_sentinel_t) const { return AtListEnd(record_, at_); }

   private:
    ConstBytes record_;
    std::uint16_t at_;
  };

  Iterator begin() const { return {record_, first_}; }
  std::default_sentinel_t end() const { return {}; }

 private:
  ConstBytes record_;
  std::uint16_t first_;
};

// The field loop's current field.
inline FieldDescriptor CurrentField(Runtime& rt) {
  return FieldAt(rt, rt.state.loop.current_field);
}

// The CellOffset of the input cursor (the bar's first cell while a bar field is current).
inline std::uint16_t CursorCell(const Runtime& rt) {
  return CellOffset(rt.state.loop.cursor_column, rt.state.loop.cursor_row);
}

// `count` bytes of a field buffer (or result buffer) in the data area.
inline std::span<std::uint8_t> DataBytes(Runtime& rt, std::uint16_t offset, std::size_t count) {
  return rt.data_area.subspan(offset, count);
}

}  // namespace fbrowse::screen
