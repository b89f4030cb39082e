// The display as a UTF-8 terminal shows it: each cell its recorded character and the marks over
// it while that is current, else the code page 437 glyph of its byte.
#pragma once

#include <string>

#include "platform/bios_services.h"
#include "platform/code_page.h"

namespace fbrowse::browser::testing {

inline void AppendUtf8(std::string& s, char32_t c) {
  std::array<char, 4> buf{};
  s.append(buf.data(), std::size_t(platform::EncodeUtf8(c, buf)));
}

// Row `row` of a display `columns` wide, with trailing blanks cut.
inline std::string ShownRow(const platform::VideoState& v, int row, int columns = 80) {
  std::string s;
  std::size_t kept = 0;
  for (int c = 0; c < columns; ++c) {
    const std::size_t cell = std::size_t(row * columns + c);
    const platform::ShownCell shown =
        v.characters.Shown(cell, v.video_memory, c > 0, c + 1 < columns);
    if (shown.kind == platform::ShownCell::Kind::covered) continue;
    const char32_t ch = shown.kind == platform::ShownCell::Kind::glyph
                            ? platform::kCodePage437[v.video_memory[cell * 2]]
                            : shown.character;
    AppendUtf8(s, ch);
    for (char32_t mark : shown.marks)
      if (mark != 0) AppendUtf8(s, mark);
    if (ch != U' ' || shown.marks[0] != 0) kept = s.size();
  }
  return s.substr(0, kept);
}

}  // namespace fbrowse::browser::testing
