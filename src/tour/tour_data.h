// The tour's data area: the buffers its form, its log window and its info line name by
// offset. A standard-layout struct of byte arrays, so the records take their offsets from
// offsetof; the runtime sees it as bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "fields/list_control_block.h"
#include "screen/field_buffer.h"

namespace fbrowse::tour {

// The list of names: three page columns of seven rows, names cut to 14 cells, two cells apart.
inline constexpr std::uint8_t kNameWidth = 14;
inline constexpr std::uint16_t kListRows = 7;
inline constexpr std::uint16_t kListColumns = 3;
inline constexpr std::uint16_t kListGap = 2;
// The log: lines of 20 characters in an area of 18 rows.
inline constexpr std::uint8_t kLogWidth = 20;
inline constexpr std::uint16_t kLogRows = 18;

inline constexpr std::size_t kDirectoryWidth = 39;
inline constexpr std::size_t kStatusWidth = 46;

struct TourData {
  screen::FieldBuffer<20> name;    // text field with a starting text; required
  screen::ChoiceResult<7> colour;  // choice field
  screen::ChoiceResult<8> size;    // horizontal choice field
  screen::NumberBuffer<5> count;   // numeric field, 1 to 500
  screen::FieldBuffer<3> answer;   // text field: YES or NO
  std::array<std::uint8_t, fields::ListControlBlockSize(kListColumns)> files{};  // list field
  screen::FieldBuffer<kNameWidth> file;            // the list field's result
  screen::FieldBuffer<kDirectoryWidth> directory;  // display field: the directory listed
  screen::FieldBuffer<kStatusWidth> status;        // display field: how many names, or why none
  std::array<std::uint8_t, fields::kListControlBlockSize> log{};  // the log window's stream
  screen::FieldBuffer<2> info_column;                             // the info line: cursor column
  screen::FieldBuffer<2> info_row;                                //   cursor row
  screen::FieldBuffer<5> info_screen_id;
};

static_assert(std::is_standard_layout_v<TourData>);
static_assert(sizeof(TourData) < 0x10000);

}  // namespace fbrowse::tour
