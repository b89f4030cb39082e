// The rows of wrap mode, over the decoders of the page (text_decoder.h), by the same cell rules
// as the page drawing (page_renderer.cpp).
#include "browser/wrapped_rows.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "browser/file_window.h"
#include "browser/regex_scan.h"
#include "browser/terminal_text_decoder.h"
#include "browser/text_decoder.h"
#include "platform/char_width.h"
#include "platform/key_codes.h"
#include "platform/utf8_decode.h"

namespace fbrowse::browser {

namespace {

constexpr std::uint8_t kBlank = 0x20;
constexpr std::uint8_t kDelete = 0x7F;

enum class RowEnd : std::uint8_t {
  row,   // the next row starts inside the same line
  line,  // the line ended: the next row is the next line's first
  data,  // the data ended
};

// Reads the row that starts at p and moves p to where the next one starts (after the line
// feed at a line's end; the end of the data there).
template <class Decoder>
RowEnd StepRow(Browser& b, WindowPosition& p, Decoder decoder) {
  const std::uint64_t columns = b.screen_columns;
  std::uint64_t column = 0;
  char32_t base = 0;
  decoder.StartLine();
  while (ReadyForward(b, p)) {
    const WindowPosition limit = DataLimit(b);
    const DecodeInput in = DecodeInputOf(b, limit);
    while (p < limit) {
      const WindowPosition at = p;
      ShownChar shown;
      if (decoder.Next(in, p, shown) == DecodeStep::slide) {
        SlideForward(b);
        p -= kHalf;
        break;
      }
      // Lines end after each byte 0Ah, as every reader of lines finds them, also inside a unit
      // of two or four bytes (the line feed of UTF-16 and UTF-32 text, or a character that
      // holds that byte).
      if (p - at > 1) {
        if (const void* lf = std::memchr(in.bytes + at, platform::kCharLineFeed, std::size_t(p - at))) {
          p = WindowPosition(static_cast<const std::uint8_t*>(lf) - in.bytes) + 1;
          return RowEnd::line;
        }
      }
      if (shown.kind == ShownChar::Kind::nothing) continue;
      std::uint64_t cells = 1;  // a tab needs one to start
      if (shown.kind == ShownChar::Kind::byte) {
        const std::uint8_t c = shown.byte;
        if constexpr (Decoder::kMarks) base = c >= kBlank && c != kDelete && c < 0x80 ? c : 0;
        if (c == platform::kCharCarriageReturn) continue;
        if (c == platform::kCharLineFeed) return RowEnd::line;
        if (column > 0 && column + cells > columns) {
          p = at;
          return RowEnd::row;
        }
        column = c == platform::kCharTab ? std::min(columns, column + 8 - column % 8) : column + 1;
        continue;
      }
      const platform::CharWidth width = platform::WidthOf(shown.code_point);
      if (width == platform::CharWidth::mark && base != 0) continue;
      base = width == platform::CharWidth::one || width == platform::CharWidth::two
                 ? shown.code_point
                 : 0;
      cells = width == platform::CharWidth::two ? 2 : 1;
      if (column > 0 && column + cells > columns) {
        p = at;
        return RowEnd::row;
      }
      column += cells;
    }
  }
  return RowEnd::data;
}

RowEnd StepRowOfView(Browser& b, WindowPosition& p) {
  return WithViewDecoder(b, [&](auto decoder) { return StepRow(b, p, decoder); });
}

// In the code page 437 view, a row whose columns and the byte after them hold no tab, CR or LF
// is exactly C bytes: true, with that known, without decoding it.
bool PlainRowAt(Browser& b, std::uint64_t row) {
  if (b.view != TextView::code_page_437 || b.terminal_text) return false;
  const std::uint64_t columns = b.screen_columns;
  // Read on as a reader going forward does, a slide at a time.
  WindowPosition q = PositionOf(b, row);
  if (!ReadyForward(b, q)) return false;
  if (q + WindowPosition(columns) + 1 > DataLimit(b)) {
    if (DataLimit(b) != kWindowEnd) return false;
    SlideForward(b);
    q = PositionOf(b, row);
    if (q < 0 || q + WindowPosition(columns) + 1 > DataLimit(b)) return false;
  }
  const std::uint8_t* bytes = b.window.bytes.data() + q;
  bool plain = true;
  for (std::uint64_t i = 0; i <= columns; ++i)  // one pass the compiler can widen
    plain &= bytes[i] != platform::kCharTab && bytes[i] != platform::kCharLineFeed &&
             bytes[i] != platform::kCharCarriageReturn;
  return plain;
}

// The start of the row that holds the byte at file offset `at`, read forward from its line's
// start.
std::uint64_t RowStartByReading(Browser& b, std::uint64_t at) {
  std::uint64_t row = LineStartOf(b, at);
  for (;;) {
    if (PlainRowAt(b, row)) {
      if (row + b.screen_columns > at) return row;
      row += b.screen_columns;
      continue;
    }
    WindowPosition q = PositionOf(b, row);
    if (StepRowOfView(b, q) != RowEnd::row) return row;
    const std::uint64_t next = FileOffsetOf(b, q);
    if (next > at || next <= row) return row;
    row = next;
  }
}

// Makes the window hold file offsets [from, to) where the data reaches (one aligned reload at
// most); the first position past the held data.
WindowPosition HoldInWindow(Browser& b, std::uint64_t from, std::uint64_t to) {
  if (PositionOf(b, from) < 0 || PositionOf(b, to) > DataLimit(b)) {
    WindowPosition unused = 0;
    MoveWindowTo(b, from & ~std::uint64_t(kHalfWindow - 1), unused);
  }
  return std::min(PositionOf(b, to), DataLimit(b));
}

// The cells of the character in bytes [j, end) when its width does not depend on what stands
// before it, else 0.
int PlainCells(const Browser& b, const std::uint8_t* bytes, WindowPosition j, WindowPosition end) {
  const std::uint8_t c = bytes[j];
  if (b.view == TextView::code_page_437) {
    if (end != j + 1) return 0;
    if (b.terminal_text) return c >= kBlank && c < 0x80 ? 1 : 0;
    return c == platform::kCharTab || c == platform::kCharLineFeed ||
                   c == platform::kCharCarriageReturn
               ? 0
               : 1;
  }
  if (c < 0x80) return end == j + 1 && c >= kBlank && c != kDelete ? 1 : 0;
  const platform::Decoded d = platform::DecodeUtf8(std::span(bytes + j, std::size_t(end - j)));
  if (d.kind != platform::Decoded::Kind::valid || WindowPosition(d.length) != end - j) return 0;
  switch (platform::WidthOf(d.code_point)) {
    case platform::CharWidth::one:
      return 1;
    case platform::CharWidth::two:
      return 2;
    default:
      return 0;
  }
}

// Where the character that ends at k begins.
WindowPosition CharBefore(const Browser& b, const std::uint8_t* bytes, WindowPosition first,
                          WindowPosition k) {
  if (b.view == TextView::code_page_437) return k - 1;
  return Utf8Decoder::StartOfCharBefore(bytes, first, k);
}

// The row above the row that starts at file offset `at` inside a line, read back from `at`
// (wrapped_rows.h says when that can be done); nullopt when it cannot.
std::optional<std::uint64_t> RowAboveByWidths(Browser& b, std::uint64_t at) {
  if (b.view != TextView::code_page_437 && b.view != TextView::utf8) return std::nullopt;
  const std::uint64_t columns = b.screen_columns;
  const std::uint64_t reach = columns * 4 + 8;
  const std::uint64_t from = at > reach ? at - reach : 0;
  const WindowPosition held = HoldInWindow(b, from, at + 4);
  const std::uint8_t* bytes = b.window.bytes.data();
  const WindowPosition first = PositionOf(b, from);
  const WindowPosition k = PositionOf(b, at);
  if (k >= held || k <= first) return std::nullopt;
  // What the character at `at` needs to start a row: one cell, or two for a wide one.
  std::uint64_t needs = 1;
  const std::uint8_t c = bytes[k];
  if (c == platform::kCharCarriageReturn || c == platform::kCharLineFeed ||
      (b.terminal_text && (c == kEscape || c == kBackspace)))
    return std::nullopt;
  if (b.view == TextView::utf8 && c >= 0x80) {
    const platform::Decoded d =
        platform::DecodeUtf8(std::span(bytes + k, std::size_t(held - k)));
    if (d.kind == platform::Decoded::Kind::incomplete) return std::nullopt;
    if (d.kind == platform::Decoded::Kind::valid) {
      const platform::CharWidth w = platform::WidthOf(d.code_point);
      if (w == platform::CharWidth::mark) return std::nullopt;
      if (w == platform::CharWidth::two) needs = 2;
    }
  }
  // The row above ends where the character at `at` did not fit: it holds between
  // columns - needs + 1 and columns columns.
  std::uint64_t cols = 0;
  WindowPosition j = k;
  auto at_line_start = [&](WindowPosition q) {
    return (q == first && from == 0) ||
           (q > first && bytes[q - 1] == platform::kCharLineFeed);
  };
  while (cols + needs <= columns) {
    if (at_line_start(j) || j <= first) return std::nullopt;
    const WindowPosition before = CharBefore(b, bytes, first, j);
    const int cells = PlainCells(b, bytes, before, j);
    if (cells == 0) return std::nullopt;
    cols += std::uint64_t(cells);
    j = before;
  }
  if (cols > columns) return std::nullopt;
  // Unless a character before j would fit too, j is the only start there can be.
  if (cols < columns && !at_line_start(j)) {
    if (j <= first) return std::nullopt;
    const WindowPosition before = CharBefore(b, bytes, first, j);
    const int cells = PlainCells(b, bytes, before, j);
    if (cells == 0 || cols + std::uint64_t(cells) <= columns) return std::nullopt;
  }
  return FileOffsetOf(b, j);
}

}  // namespace

WindowPosition RowDown(Browser& b, WindowPosition p) {
  return RowsDown(b, p, 1);
}

WindowPosition RowsDown(Browser& b, WindowPosition p, std::uint32_t rows) {
  for (; rows > 0; --rows) {
    const std::uint64_t start = FileOffsetOf(b, p);
    if (StepRowOfView(b, p) == RowEnd::data) return PositionOf(b, start);
  }
  return p;
}

WindowPosition RowStartAt(Browser& b, WindowPosition p) {
  if (!ReadyForward(b, p)) return p;
  return PositionOf(b, RowStartByReading(b, FileOffsetOf(b, p)));
}

WindowPosition RowUp(Browser& b, WindowPosition p) {
  if (!ReadyBackward(b, p)) return p;
  const std::uint64_t at = FileOffsetOf(b, p);
  if ((b.window.bytes[std::size_t(p - 1)] & b.char_mask) != platform::kCharLineFeed) {
    if (std::optional<std::uint64_t> above = RowAboveByWidths(b, at)) return PositionOf(b, *above);
  }
  return PositionOf(b, RowStartByReading(b, at - 1));
}

WindowPosition RowsUp(Browser& b, WindowPosition p, std::uint32_t rows) {
  for (; rows > 0; --rows) p = RowUp(b, p);
  return p;
}

WindowPosition LastRowsScreenful(Browser& b, std::uint32_t page_rows) {
  ReadToDataEnd(b);
  WindowPosition end = b.window.data_end;
  if (page_rows == 0 || !ReadyBackward(b, end)) return end;
  return RowsUp(b, PositionOf(b, RowStartByReading(b, FileOffsetOf(b, end) - 1)), page_rows - 1);
}

WindowPosition LastRowStart(Browser& b) {
  ReadToDataEnd(b);
  WindowPosition end = b.window.data_end;
  if (!ReadyBackward(b, end)) return end;
  if ((b.window.bytes[std::size_t(end - 1)] & b.char_mask) == platform::kCharLineFeed) return end;
  return PositionOf(b, RowStartByReading(b, FileOffsetOf(b, end) - 1));
}

std::uint64_t RowInLine(Browser& b, WindowPosition p) {
  const std::uint64_t at = FileOffsetOf(b, p);
  std::uint64_t row = LineStartOf(b, at);
  std::uint64_t number = 1;
  while (row < at) {
    WindowPosition q = PositionOf(b, row);
    if (StepRowOfView(b, q) != RowEnd::row) break;
    const std::uint64_t next = FileOffsetOf(b, q);
    if (next > at || next <= row) break;
    row = next;
    ++number;
  }
  return number;
}

}  // namespace fbrowse::browser
