// Access to the parts of the record being shown (rt.state.record), read in place: its header
// words, its WindowDescriptor and the FieldDescriptor at a record offset.
#pragma once

#include <cstddef>
#include <cstdint>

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

}  // namespace fbrowse::screen
