// The bytes of a present, written with the terminal's own strings.
#include "platform/terminal_writer.h"

// Only the string expansion of the terminal library is used here.
#include <curses.h>
#include <term.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/terminal_session.h"

namespace fbrowse::platform {

void AppendTerminalString(std::string& out, const char* s) {
  if (s == nullptr) return;
  for (const char* c = s; *c != '\0';) {
    if (c[0] == '$' && c[1] == '<') {
      // A delay: digits with at most one decimal, then '*' and '/' in either order.
      const char* d = c + 2;
      bool digits = false;
      while (*d >= '0' && *d <= '9') ++d, digits = true;
      if (*d == '.') {
        ++d;
        while (*d >= '0' && *d <= '9') ++d, digits = true;
      }
      while (*d == '*' || *d == '/') ++d;
      if (digits && *d == '>') {
        c = d + 1;
        continue;
      }
    }
    out += *c++;
  }
}

void TerminalWriter::AppendFormatted(const char* s, int count, int first, int second, int third) {
  auto format = [&] {
    return count == 1   ? tiparm(s, first)
           : count == 2 ? tiparm(s, first, second)
                        : tiparm(s, first, second, third);
  };
  if (formatted_.empty()) {  // not started
    Append(format());
    return;
  }
  const std::size_t slot = (std::size_t(first) * 131 + std::size_t(second) * 7 +
                            std::size_t(third) * 1031 + (std::uintptr_t(s) >> 3)) &
                           (formatted_.size() - 1);
  Formatted& f = formatted_[slot];
  if (f.string == s && f.first == first && f.second == second && f.third == third) {
    out_.append(f.bytes.data(), f.size);
    return;
  }
  const std::size_t at = out_.size();
  Append(format());
  // A string that sets a variable may format differently next time: never kept.
  const std::size_t size = out_.size() - at;
  if (size > f.bytes.size() || std::strstr(s, "%P") != nullptr) return;
  f = {s, first, second, third, std::uint8_t(size), {}};
  std::copy_n(out_.data() + at, size, f.bytes.begin());
}

void TerminalWriter::AppendColour(const char* palette, const char* direct, TerminalColour colour) {
  if (IsDirectColour(colour)) {
    const std::uint32_t rgb = RgbOf(colour);
    if (direct) {
      AppendFormatted(direct, 3, int(rgb >> 16), int(rgb >> 8 & 0xFF), int(rgb & 0xFF));
      return;
    }
    if (!strings_.colours_are_rgb) {
      colour = NearestTerminalColour(std::uint8_t((rgb >> 16) * 63 / 255),
                                     std::uint8_t((rgb >> 8 & 0xFF) * 63 / 255),
                                     std::uint8_t((rgb & 0xFF) * 63 / 255));
    }
  }
  if (!palette) return;
  if (strings_.colours_are_rgb && colour >= 8) {
    // 0-7 would name the eight colours: the blue next to black stands in for them.
    const std::uint32_t rgb = IsDirectColour(colour) ? RgbOf(colour) : PaletteRgb(colour);
    AppendFormatted(palette, 1, int(rgb < 8 ? 8 : rgb));
    return;
  }
  AppendFormatted(palette, 1, colour);
}

void TerminalWriter::SizeFormatted() {
  std::size_t slots = 64;
  while (slots < 1024 && slots < std::size_t(std::max(rows_, 0)) * 4) slots *= 2;
  if (formatted_.size() != slots) formatted_.assign(slots, {});
}

void TerminalWriter::Start(const TerminalStrings& strings, int height, int width) {
  strings_ = strings;
  formatted_.clear();  // formatted for other strings
  Resize(height, width);
  Forget();
}

void TerminalWriter::Resize(int height, int width) {
  rows_ = height;
  columns_ = width;
  row_ = column_ = -1;
  SizeFormatted();
}

void TerminalWriter::Forget() {
  row_ = column_ = -1;
  look_known_ = false;
  shape_known_ = false;
}

void TerminalWriter::Clear() {
  // Blank in the terminal's own look, whatever look was in force.
  Append(strings_.plain);
  look_ = {};
  look_known_ = strings_.plain != nullptr;
  if (strings_.clear) {
    Append(strings_.clear);
    row_ = column_ = 0;
    return;
  }
  // Without a string for it, blanks row after row (the bottom-right cell left alone where
  // writing it would scroll).
  for (int r = 0; r < rows_; ++r) {
    MoveTo(r, 0);
    const int n = r + 1 == rows_ && strings_.scrolls_at_last_cell ? columns_ - 1 : columns_;
    out_.append(std::size_t(std::max(n, 0)), ' ');
    row_ = column_ = -1;
  }
}

void TerminalWriter::MoveTo(int row, int column) {
  if (row == row_ && column == column_) return;
  AppendFormatted(strings_.go_to, 2, row, column);
  row_ = row;
  column_ = column;
}

void TerminalWriter::SetLook(const TerminalLook& look) {
  if (look_known_ && look == look_) return;
  auto colours_kept = [&](TerminalColour now, TerminalColour before) {
    return now == before || (now >= 0 && before >= 0);
  };
  // Attributes are only ever added; one taken away, or a colour back to the default, starts
  // from the plain look.
  const bool from_plain = !look_known_ || (look_.attributes & ~look.attributes) != 0 ||
                          !colours_kept(look.foreground, look_.foreground) ||
                          !colours_kept(look.background, look_.background);
  TerminalLook now = look_;
  if (from_plain) {
    Append(strings_.plain);
    now = {};
  }
  const std::uint8_t added = std::uint8_t(look.attributes & ~now.attributes);
  if (added & kLookBold) Append(strings_.bold);
  if (added & kLookDim) Append(strings_.dim);
  if (added & kLookItalic) Append(strings_.italic);
  if (added & kLookUnderline) Append(strings_.underline);
  if (added & kLookReverse) Append(strings_.reverse);
  if (added & kLookBlink) Append(strings_.blink);
  if (look.foreground >= 0 && look.foreground != now.foreground)
    AppendColour(strings_.foreground, strings_.direct_foreground, look.foreground);
  if (look.background >= 0 && look.background != now.background)
    AppendColour(strings_.background, strings_.direct_background, look.background);
  look_ = look;
  look_known_ = true;
}

void TerminalWriter::Put(std::string_view bytes, int width, bool width_certain) {
  if (row_ < 0 || column_ < 0) return;  // callers move first
  if (strings_.scrolls_at_last_cell && row_ + 1 == rows_ && column_ + width >= columns_) {
    row_ = column_ = -1;
    return;
  }
  out_ += bytes;
  column_ += width;
  // At the right margin the terminal may wrap at the next character, or already have.
  if (!width_certain || column_ >= columns_) row_ = column_ = -1;
}

bool TerminalWriter::ClearsTo(const TerminalLook& look) const {
  constexpr std::uint8_t kUnseenOnBlanks = kLookBold | kLookDim | kLookItalic | kLookBlink;
  return strings_.clear_to_end && (look.attributes & ~kUnseenOnBlanks) == 0 &&
         (strings_.clears_in_colour || (look.foreground < 0 && look.background < 0));
}

bool TerminalWriter::Scroll(int top, int bottom, int by) {
  const TerminalStrings& s = strings_;
  const bool up = by > 0;
  const int n = std::abs(by);
  const char* one = up ? s.up : s.down;
  const char* many = up ? s.up_by : s.down_by;
  if (by == 0 || !s.region || (!one && !many)) return false;
  AppendFormatted(s.region, 2, top, bottom);
  AppendFormatted(s.go_to, 2, up ? bottom : top, 0);
  if (many && (n > 1 || !one)) {
    AppendFormatted(many, 1, n);
  } else {
    for (int i = 0; i < n; ++i) Append(one);
  }
  AppendFormatted(s.region, 2, 0, rows_ - 1);
  // Setting the region takes the cursor home on some terminals, not on others.
  row_ = column_ = -1;
  return true;
}

void TerminalWriter::SetCursor(CursorShape shape) {
  if (shape_known_ && shape == shape_) return;
  switch (shape) {
    case CursorShape::hidden:
      Append(strings_.hide);
      break;
    case CursorShape::normal:
      Append(strings_.show);
      break;
    case CursorShape::block:
      Append(strings_.show_block ? strings_.show_block : strings_.show);
      break;
  }
  shape_ = shape;
  shape_known_ = true;
}

void TerminalWriter::Flush(int fd) {
  if (out_.empty()) return;
  WriteAll(fd, out_.data(), out_.size());
  out_.clear();
}

}  // namespace fbrowse::platform
