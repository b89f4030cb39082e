// PaintPage: one drawing of the lines over the decoder of the view (text_decoder.h). Bytes are
// taken from the window a shown character at a time; once a row's visible columns are used up,
// the rest of its line is skipped with one search for the line feed, and at once over the bytes
// known to hold none (browser/known_runs.h); what the search reads is added to them.
//
// Each decoded character takes its cells: a byte its glyph (a tab the blanks to the next stop),
// a character its code page 437 byte where there is one, else kStandInByte with the character
// recorded beside the cell (platform/cell_characters.h), so a window over the page hides it and
// its closing shows it again. A character that no terminal can show as itself (a control, a
// lone combining or zero-width mark, a bidirectional control) and a wide character cut by an
// edge of the page are recorded as kStandInCharacter. A mark after a printable character of the
// line takes no cell: it is recorded with that character (platform::kMaxMarks of them, the rest
// dropped), hidden with it, and highlighted with it when the match has the mark's bytes. A
// styled character has its style recorded with it; an escape sequence takes no cell at all.
// Positions stay bytes: the lines, page_end and the match are the same in every view.
#include "browser/page_renderer.h"

#include <algorithm>
#include <array>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "browser/file_watch.h"
#include "browser/file_window.h"
#include "browser/line_skip.h"
#include "browser/line_walks.h"
#include "browser/page_matches.h"
#include "browser/screen_calls.h"
#include "browser/terminal_text_decoder.h"
#include "browser/text_decoder.h"
#include "platform/char_width.h"
#include "platform/code_page.h"
#include "platform/key_codes.h"

namespace fbrowse::browser {

namespace {

constexpr std::uint8_t kBlank = 0x20;
constexpr std::uint8_t kDelete = 0x7F;
// The most overstrikes drawn in one go.
constexpr std::size_t kPairRun = 64;

// Draws the lines from p into the body rows 1 to `rows` (already blank) and returns page_end.
template <class Decoder>
WindowPosition PaintLines(Browser& b, WindowPosition p, std::size_t rows, Decoder decoder) {
  std::span<std::uint8_t> video = b.bios.VideoMemory();
  platform::CellCharacters& characters = b.bios.video().characters;
  const std::size_t row_bytes = std::size_t(b.screen_columns) * 2;
  auto row_start = [&](std::size_t row) { return b.page_offset + row * row_bytes; };

  // Columns are counted without wrapping, so a line of any length stays in its row; in wrap
  // mode a character that does not fit starts the next row (wrapped_rows.h) and nothing is
  // hidden at the left.
  const bool wrap = b.wrap;
  const std::uint64_t hidden = wrap ? 0 : b.horizontal_offset;
  const std::uint64_t right_limit = b.screen_columns + hidden;
  std::size_t row = 1;
  std::uint64_t column = 0;
  std::size_t cell = row_start(1);
  bool drawing = row <= rows;
  decoder.StartLine();

  auto visible = [&](std::uint64_t c) { return drawing && c >= hidden && c < right_limit; };
  ShownChar shown;  // each decoder sets what it gives; made once, not for every character
  // One cell at `column`, written when visible; recorded beside it unless `character` is 0 and
  // its style plain. `in_style`: in the style in force and what the overstrike of `shown` adds
  // (a tab's blanks are in none: a terminal's tab moves on without drawing). The style is taken
  // a part at a time, not as a copy of the whole that would wait for the stores of its parts.
  // The highlight keeps a styled character's attributes but not its colours.
  auto put = [&](std::uint8_t byte, std::uint8_t attribute, char32_t character,
                 platform::CellPart part, bool in_style) {
    if (visible(column)) {
      video[cell] = byte;
      video[cell + 1] = attribute;
      std::uint8_t attributes = 0;
      platform::TextColour foreground, background;
      if (in_style) {
        attributes = shown.overstrike;
        if constexpr (requires { decoder.RunStyle(); }) {
          if (const platform::CellStyle* style = decoder.RunStyle()) {
            attributes |= style->attributes;
            foreground = style->foreground;
            background = style->background;
          }
        }
      }
      if (attribute == kHighlightAttribute) {
        b.match_seen.drawn = true;
        attributes &= std::uint8_t(~platform::kStyleReverse);
        foreground = background = {};
      }
      using ColourKind = platform::TextColour::Kind;
      if (character != 0 || attributes != 0 || foreground.kind != ColourKind::none ||
          background.kind != ColourKind::none) {
        characters.Record(cell / 2, character, byte, attribute,
                          part == platform::CellPart::none ? platform::CellPart::whole : part,
                          attributes, foreground, background);
      }
      cell += 2;
    }
    ++column;
  };
  PageMatchCursor highlight;  // the recorded match, and every match of a pattern on the page
  auto in_match = [&](WindowPosition first, WindowPosition last) {
    return Highlighted(b, first, last, highlight);
  };

  // The character a mark is drawn over: the line's last one if it is printable, 0 where a mark
  // stands alone (at the start of a line, after a tab, a control, a stand-in or an invalid
  // byte); and the cells it takes, the last ones before `column`.
  char32_t base = 0;
  int base_cells = 1;
  // The mark at `at` over `base`, with the highlight if the mark has a byte in the match. The
  // character shows its marks only while it shows whole: hidden by the sideways offset, past
  // the right edge or cut by either, it hides them too.
  auto attach = [&](char32_t mark, std::uint8_t attribute, WindowPosition at,
                    WindowPosition last) {
    const std::uint64_t first = column - std::uint64_t(base_cells);
    if (b.match_recorded && at <= b.match_start && b.match_start <= last)
      b.match_seen = {true, false, first};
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
    const platform::CellCharacter* recorded = characters.Current(base_cell / 2, video);
    if (!recorded || recorded->character == 0) {  // its code page byte, no character recorded
      characters.Record(base_cell / 2,
                        {base, video[base_cell], video[base_cell + 1], platform::CellPart::whole,
                         0, recorded ? recorded->style : platform::CellStyle{}});
    }
    characters.AddMark(base_cell / 2, mark);  // without room left, dropped
  };

  // Where the skip over the rest of the current line began (kNoSkip: not skipping): the bytes
  // from there to the line feed it finds are known to hold none.
  constexpr std::uint64_t kNoSkip = ~std::uint64_t{0};
  std::uint64_t skip_from = kNoSkip;
  auto learn_skip = [&](bool line_feed) {
    if (skip_from == kNoSkip) return;
    LearnLineFeedFreeRun(
        b, {.from = skip_from, .to = FileOffsetOf(b, p), .line_feed_at_to = line_feed});
    skip_from = kNoSkip;
  };

  while (ReadyForward(b, p)) {
    const WindowPosition limit = DataLimit(b);
    const DecodeInput in = DecodeInputOf(b, limit);
    while (p < limit) {
      // Nothing more of this line is visible; while the match may lie ahead, its column is
      // still wanted, so the line is walked on without drawing. Right after the last column the
      // marks over its character are still read.
      if (!wrap && column >= right_limit && !MatchAhead(b, p) &&
          (column > right_limit || base == 0)) {
        if (skip_from == kNoSkip) skip_from = FileOffsetOf(b, p);
        p = SkipKnownRun(b, p);
        if (p >= limit) break;
        p = FindLineFeed(b, p, limit);
        if (p == limit) break;
        learn_skip(true);
      }
      if constexpr (requires { decoder.PlainRun(in, p); }) {
        // Without a match to look for, a run of bytes that show as themselves is drawn as it
        // is, a cell a byte.
        if (!b.match_recorded && column < right_limit) {
          // Looked for no further than the row's visible columns reach, and the byte after
          // them (a backspace there takes the last one out of the run).
          DecodeInput row_in = in;
          row_in.limit =
              std::min<WindowPosition>(in.limit, p + WindowPosition(right_limit - column) + 1);
          // A byte with a backspace after it begins no such run: in terminal text, it is
          // looked at as an overstrike at once.
          bool struck = false;
          if constexpr (requires { decoder.OverstrikePair(in, p); })
            struck = p + 1 < in.limit && (in.bytes[p + 1] & in.mask) == kBackspace;
          WindowPosition end = struck ? p : decoder.PlainRun(row_in, p);
          if (end > p) {
            end = std::min<WindowPosition>(end, p + WindowPosition(right_limit - column));
            // Its visible cells are those past the columns hidden at the left, in a drawn row;
            // written through locals, which the stores into video memory cannot change.
            const std::size_t n = std::size_t(end - p);
            const std::size_t skip =
                !drawing ? n
                : column < hidden ? std::size_t(std::min<std::uint64_t>(n, hidden - column))
                                  : 0;
            const std::size_t count = n - skip;
            const std::uint8_t* from = in.bytes + p + skip;
            std::uint8_t* to = video.data() + cell;
            const std::uint8_t mask = in.mask, attribute = b.text_attribute;
            for (std::size_t i = 0; i < count; ++i) {
              to[2 * i] = from[i] & mask;
              to[2 * i + 1] = attribute;
            }
            if (const platform::CellStyle* style = decoder.RunStyle())
              characters.RecordStyledGlyphs(cell / 2, count, video, *style);
            cell += 2 * count;
            column += n;
            p = end;
            if constexpr (Decoder::kMarks) {
              base = in.bytes[p - 1] & in.mask;
              base_cells = 1;
            }
            continue;
          }
          if constexpr (requires { decoder.OverstrikePair(in, p); }) {
            // Likewise the simplest overstrikes (a manual page's bold and underlined words), a
            // cell a pair, as the character decoded from each would be drawn; looked for only
            // where a backspace follows. In a drawn row and past the columns hidden at the left,
            // a run of them goes into video memory with what each pair adds to the style kept
            // beside it, and is recorded in one go.
            if (struck) {
              if (drawing && column >= hidden && b.text_attribute != kHighlightAttribute) {
                std::array<std::uint8_t, kPairRun> added;
                const std::size_t room =
                    std::size_t(std::min<std::uint64_t>(kPairRun, right_limit - column));
                const std::size_t n = decoder.OverstrikeRun(in, p, room, video.data() + cell,
                                                            b.text_attribute, added.data());
                if (n > 0) {
                  if (const platform::CellStyle* style = decoder.RunStyle())
                    characters.RecordStyledGlyphs(cell / 2, n, video, *style, added.data());
                  else
                    characters.RecordOverstruckGlyphs(cell / 2, n, video, added.data());
                  cell += 2 * n;
                  column += n;
                  if constexpr (Decoder::kMarks) {
                    base = video[cell - 2];
                    base_cells = 1;
                  }
                  continue;
                }
              } else {
                bool drawn = false;
                for (; column < right_limit; p += 3) {
                  const auto pair = decoder.OverstrikePair(in, p);
                  if (pair.byte == 0) break;
                  shown.overstrike = pair.overstrike;
                  put(pair.byte, b.text_attribute, 0, {}, true);
                  if constexpr (Decoder::kMarks) {
                    base = pair.byte;
                    base_cells = 1;
                  }
                  drawn = true;
                }
                if (drawn) continue;
              }
            }
          }
        }
      }
      const WindowPosition at = p;
      if (decoder.Next(in, p, shown) == DecodeStep::slide) {
        // What begins here goes on past the window (the last bytes of its upper half): slide
        // the window on, which keeps those bytes as the end of its lower half, and read it
        // again.
        SlideForward(b);
        p -= kHalf;
        break;
      }
      if (shown.kind == ShownChar::Kind::nothing) continue;
      const WindowPosition last = p - 1;
      if (shown.kind == ShownChar::Kind::byte) {
        const std::uint8_t c = shown.byte;
        if constexpr (Decoder::kMarks) {
          base = c >= kBlank && c != kDelete && c < 0x80 ? c : 0;
          base_cells = 1;
        }
        if (c == platform::kCharCarriageReturn) continue;
        if (c == platform::kCharLineFeed) {
          ++row;
          if (row >= b.body_rows) return p;
          column = 0;
          cell = row_start(row);
          drawing = row <= rows;
          decoder.StartLine();
          continue;
        }
        if (wrap && column > 0 && column + 1 > right_limit) {
          if (++row >= b.body_rows) return at;
          column = 0;
          cell = row_start(row);
          drawing = row <= rows;
        }
        if (b.match_recorded && at <= b.match_start && b.match_start <= last)
          b.match_seen = {true, false, column};
        const std::uint8_t attribute = in_match(at, last) ? kHighlightAttribute : b.text_attribute;
        if (c == platform::kCharTab) {
          std::uint64_t n = 8 - column % 8;
          if (wrap) n = std::min(n, right_limit - column);  // a tab ends at the row's end
          for (; n > 0; --n) put(kBlank, attribute, 0, {}, false);
        } else {
          put(c, attribute, 0, {}, true);
        }
        continue;
      }

      const bool highlighted = in_match(at, last);
      const std::uint8_t attribute = highlighted ? kHighlightAttribute : b.text_attribute;
      const platform::CharWidth width = platform::WidthOf(shown.code_point);
      if (width == platform::CharWidth::mark && base != 0) {
        attach(shown.code_point, attribute, at, last);
        continue;
      }
      if (wrap && column > 0 && column + (width == platform::CharWidth::two ? 2 : 1) > right_limit) {
        if (++row >= b.body_rows) return at;
        column = 0;
        cell = row_start(row);
        drawing = row <= rows;
      }
      if (b.match_recorded && at <= b.match_start && b.match_start <= last)
        b.match_seen = {true, false, column};
      base = width == platform::CharWidth::one || width == platform::CharWidth::two
                 ? shown.code_point
                 : 0;
      base_cells = width == platform::CharWidth::two ? 2 : 1;
      switch (width) {
        case platform::CharWidth::stand_in:
        case platform::CharWidth::mark:  // standing alone
          put(kStandInByte, attribute, kStandInCharacter, platform::CellPart::whole, true);
          break;
        case platform::CharWidth::one:
          if (std::optional<std::uint8_t> glyph = platform::CodePageByteFor(shown.code_point)) {
            put(*glyph, attribute, 0, {}, true);
          } else {
            put(kStandInByte, attribute, shown.code_point, platform::CellPart::whole, true);
          }
          break;
        case platform::CharWidth::two:
          // Never split: a wide character with only one of its columns visible is a stand-in.
          if (visible(column) && visible(column + 1)) {
            put(kStandInByte, attribute, shown.code_point, platform::CellPart::left_half, true);
            put(kStandInByte, attribute, shown.code_point, platform::CellPart::right_half, true);
          } else {
            for (int half = 0; half < 2; ++half)
              put(kStandInByte, attribute, kStandInCharacter, platform::CellPart::whole, true);
          }
          break;
      }
    }
  }
  learn_skip(false);  // the data ended inside the skip
  return p;
}

WindowPosition PaintLinesOfView(Browser& b, WindowPosition p, std::size_t rows) {
  return WithViewDecoder(b, [&](auto decoder) { return PaintLines(b, p, rows, decoder); });
}

// Makes `cells` cells from `at` blanks in `attribute`. Most of them are blanks already (the
// ends of the rows of the last page), and those are only read: a store would make each of their
// lines dirty again for nothing.
void BlankCells(std::uint8_t* at, std::size_t cells, std::uint8_t attribute) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i blanks = _mm_set1_epi16(short(kBlank | attribute << 8));
  // Thirty-two cells at a time: all stored when any of them differs.
  auto same = [&](std::size_t cell) {
    return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 2 * cell)), blanks);
  };
  for (; i + 32 <= cells; i += 32) {
    const __m128i all = _mm_and_si128(_mm_and_si128(same(i), same(i + 8)),
                                      _mm_and_si128(same(i + 16), same(i + 24)));
    if (_mm_movemask_epi8(all) == 0xFFFF) continue;
    for (std::size_t k = 0; k < 32; k += 8)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 2 * (i + k)), blanks);
  }
#endif
  for (; i < cells; ++i) {
    at[2 * i] = kBlank;
    at[2 * i + 1] = attribute;
  }
}

}  // namespace

void PaintPage(Browser& b) {
  // The drawing trusts the window's bytes and the runs known to hold no line feed: they are
  // the file's as it is now.
  NoticeFileWrittenAnew(b);
  b.match_seen = {};
  WindowPosition p = b.top_of_page;
  // Also true when the data ends exactly at the end of a full window: the check reads on
  // (sliding if need be) as the drawing below would.
  if (!ReadyForward(b, p)) ShowBar(b, b.screens.end_of_file_message);

  std::span<std::uint8_t> video = b.bios.VideoMemory();
  const std::size_t row_bytes = std::size_t(b.screen_columns) * 2;
  auto row_start = [&](std::size_t row) { return b.page_offset + row * row_bytes; };
  // Rows that would not fit in video memory are neither cleared nor drawn.
  std::size_t rows = b.body_rows;
  while (rows > 0 && row_start(rows + 1) > video.size()) --rows;
  // Through locals, which the stores into video memory cannot change.
  std::uint8_t* const body = video.data() + row_start(1);
  const std::size_t body_cells = (row_start(rows + 1) - row_start(1)) / 2;
  BlankCells(body, body_cells, b.text_attribute);
  // Everything recorded is the page's, and the cells may have changed places since (a resize):
  // the drawing records the table anew, which stores only the entries that change, and costs
  // nothing where nothing is recorded.
  platform::CellCharacters& characters = b.bios.video().characters;
  characters.BeginDrawing();
  b.page_end = PaintLinesOfView(b, p, rows);
  characters.EndDrawing();
}

}  // namespace fbrowse::browser
