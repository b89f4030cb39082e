// The UTF-8 lines of the page. Bytes below 80h take the same steps as in the code page 437
// drawing; from 80h up a character is decoded from the window's bytes. One that runs past the
// end of a full window is read whole after a slide, as NextByte would read its bytes. A mark
// takes no cell: it is recorded with the printable character before it on the line.
#include "browser/utf8_page.h"

#include <optional>

#include "browser/file_window.h"
#include "browser/line_skip.h"
#include "browser/page_matches.h"
#include "platform/char_width.h"
#include "platform/code_page.h"
#include "platform/key_codes.h"
#include "platform/utf8_decode.h"

namespace fbrowse::browser {

namespace {

constexpr std::uint8_t kBlank = 0x20;
constexpr std::uint8_t kDelete = 0x7F;

}  // namespace

WindowPosition PaintUtf8Lines(Browser& b, const LineFeedFreeRun& known, WindowPosition p,
                              std::size_t rows) {
  std::span<std::uint8_t> video = b.bios.VideoMemory();
  platform::CellCharacters& characters = b.bios.video().characters;
  const std::size_t row_bytes = std::size_t(b.screen_columns) * 2;
  auto row_start = [&](std::size_t row) { return b.page_offset + row * row_bytes; };
  // Everything recorded is the page's, and the cells may have changed places since (a resize):
  // all of it is forgotten, which costs no more than the body's cells.
  characters.Forget(0, characters.cells());

  const std::uint64_t hidden = b.horizontal_offset;
  const std::uint64_t right_limit = b.screen_columns + hidden;
  std::size_t row = 1;
  std::uint64_t column = 0;
  std::size_t cell = row_start(1);
  bool drawing = row <= rows;

  auto visible = [&](std::uint64_t c) { return drawing && c >= hidden && c < right_limit; };
  // One cell at `column`, written when visible; `character` recorded beside it unless 0.
  auto put = [&](std::uint8_t byte, std::uint8_t attribute, char32_t character,
                 platform::CellPart part) {
    if (visible(column)) {
      if (attribute == kHighlightAttribute) b.match_seen.drawn = true;
      video[cell] = byte;
      video[cell + 1] = attribute;
      if (character != 0) characters.Record(cell / 2, {character, byte, attribute, part});
      cell += 2;
    }
    ++column;
  };
  PageMatchCursor highlight;
  auto attribute_of = [&](WindowPosition first, WindowPosition last) {
    return Highlighted(b, first, last, highlight) ? kHighlightAttribute : b.text_attribute;
  };

  // The character a mark is drawn over: the line's last one if it is printable, 0 where a mark
  // stands alone (at the start of a line, after a tab, a control, a stand-in or an invalid
  // byte); and the cells it takes, the last ones before `column`.
  char32_t base = 0;
  int base_cells = 1;
  // The mark at `at` over `base`, with the highlight if the mark has a byte in the match. The
  // character shows its marks only while it shows whole: hidden by the sideways offset, past
  // the right edge or cut by either, it hides them too.
  auto attach = [&](char32_t mark, std::uint8_t attribute, WindowPosition at) {
    const std::uint64_t first = column - std::uint64_t(base_cells);
    if (b.match_recorded && at == b.match_start) b.match_seen.column = first;
    if (!visible(first) || !visible(column - 1)) return;
    const std::size_t base_cell = cell - std::size_t(base_cells) * 2;
    if (attribute == kHighlightAttribute && video[base_cell + 1] != attribute) {
      b.match_seen.drawn = true;
      for (int half = 0; half < base_cells; ++half) {
        const std::size_t at_cell = base_cell / 2 + std::size_t(half);
        if (const platform::CellCharacter* recorded = characters.Current(at_cell, video)) {
          platform::CellCharacter e = *recorded;
          e.attribute = attribute;
          characters.Record(at_cell, e);
        }
        video[at_cell * 2 + 1] = attribute;
      }
    }
    if (!platform::DrawnAsMark(mark)) return;
    if (!characters.Current(base_cell / 2, video)) {  // its code page byte, nothing recorded yet
      characters.Record(base_cell / 2,
                        {base, video[base_cell], video[base_cell + 1], platform::CellPart::whole});
    }
    characters.AddMark(base_cell / 2, mark);  // without room left, dropped
  };

  while (ReadyForward(b, p)) {
    const WindowPosition limit = DataLimit(b);
    const std::uint8_t* bytes = b.window.bytes.data();
    while (p < limit) {
      // Nothing more of this line is visible; while the match may lie ahead, its column is
      // still wanted, so the line is walked on without drawing. Right after the last column the
      // marks over its character are still read.
      if (column >= right_limit && !MatchAhead(b, p) && (column > right_limit || base == 0)) {
        p = SkipKnownRun(b, known, p);
        if (p >= limit) break;
        p = FindLineFeed(b, p, limit);
        if (p == limit) break;
      }
      const WindowPosition at = p;
      const std::uint8_t c = bytes[at] & b.char_mask;
      if (b.match_recorded && at == b.match_start) b.match_seen = {true, false, column};
      if (c < 0x80) {
        ++p;
        base = c >= kBlank && c != kDelete ? c : 0;
        base_cells = 1;
        if (c == platform::kCharCarriageReturn) continue;
        if (c == platform::kCharLineFeed) {
          ++row;
          if (row >= b.body_rows) return p;
          column = 0;
          cell = row_start(row);
          drawing = row <= rows;
          continue;
        }
        const std::uint8_t attribute = attribute_of(at, at);
        if (c == platform::kCharTab) {
          for (std::uint64_t n = 8 - column % 8; n > 0; --n) put(kBlank, attribute, 0, {});
        } else {
          put(c, attribute, 0, {});
        }
        continue;
      }

      const platform::Decoded d =
          platform::DecodeUtf8(std::span(bytes + at, std::size_t(limit - at)));
      if (d.kind == platform::Decoded::Kind::incomplete && limit == kWindowEnd) {
        // The character goes on past the window (the last few bytes of its upper half): slide
        // the window on, which keeps those bytes as the end of its lower half, and read it again.
        SlideForward(b);
        p -= kHalf;
        break;
      }
      if (d.kind != platform::Decoded::Kind::valid) {
        ++p;
        base = 0;
        put(c, attribute_of(at, at), 0, {});
        continue;
      }
      p += d.length;
      const std::uint8_t attribute = attribute_of(at, p - 1);
      const platform::CharWidth width = platform::WidthOf(d.code_point);
      if (width == platform::CharWidth::mark && base != 0) {
        attach(d.code_point, attribute, at);
        continue;
      }
      base =
          width == platform::CharWidth::one || width == platform::CharWidth::two ? d.code_point : 0;
      base_cells = width == platform::CharWidth::two ? 2 : 1;
      switch (width) {
        case platform::CharWidth::stand_in:
        case platform::CharWidth::mark:  // standing alone
          put(kStandInByte, attribute, kStandInCharacter, platform::CellPart::whole);
          break;
        case platform::CharWidth::one:
          if (std::optional<std::uint8_t> glyph = platform::CodePageByteFor(d.code_point)) {
            put(*glyph, attribute, 0, {});
          } else {
            put(kStandInByte, attribute, d.code_point, platform::CellPart::whole);
          }
          break;
        case platform::CharWidth::two:
          // Never split: a wide character with only one of its columns visible is a stand-in.
          if (visible(column) && visible(column + 1)) {
            put(kStandInByte, attribute, d.code_point, platform::CellPart::left_half);
            put(kStandInByte, attribute, d.code_point, platform::CellPart::right_half);
          } else {
            for (int half = 0; half < 2; ++half)
              put(kStandInByte, attribute, kStandInCharacter, platform::CellPart::whole);
          }
          break;
      }
    }
  }
  return p;
}

}  // namespace fbrowse::browser
