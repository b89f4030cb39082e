// The browser's data area: the field buffers that its screen records name by data-area offset.
// It is a standard-layout struct of byte arrays, so the records take their offsets from
// offsetof; the runtime sees it as bytes (Runtime::data_area).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "screen/field_buffer.h"

namespace fbrowse::browser {

// The / and ? prompts take a pattern this long: the display's width less the prompt's mark and
// the last column.
inline constexpr std::size_t kPatternWidth = 78;

struct DataArea {
  screen::FieldBuffer<50> name_entry;               // the file-name prompt
  screen::FieldBuffer<32> search_text;              // the search prompt
  screen::FieldBuffer<45> error_text;               // the critical-error dialog's message
  screen::ChoiceResult<45> error_choice;            // the critical-error dialog's choice
  screen::FieldBuffer<2> info_column;               // the info line: cursor column
  screen::FieldBuffer<2> info_row;                  //   cursor row
  screen::FieldBuffer<5> info_screen_id;            //   current screen id
  screen::FieldBuffer<kPatternWidth> pattern_text;  // the / and ? prompts
};

static_assert(std::is_standard_layout_v<DataArea>);
static_assert(sizeof(DataArea) < 0x10000);
static_assert(sizeof(screen::FieldBuffer<50>) == 52);

}  // namespace fbrowse::browser
