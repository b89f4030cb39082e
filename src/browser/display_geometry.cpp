// ReadDisplayGeometry.
#include "browser/display_geometry.h"

namespace fbrowse::browser {

// Takes the geometry from the BIOS: a reported 24 gives 23 body rows, 0 keeps the old count.
void ReadDisplayGeometry(Browser& b) {
  b.screen_columns = b.bios.ScreenColumns();
  b.page_offset = b.bios.PageOffset();
  if (std::uint8_t rows = b.bios.FontRowsMinusOne(); rows != 0)
    b.body_rows = std::uint8_t(rows - 1);
}

}  // namespace fbrowse::browser
