// The decoration of each cell of video memory: what the page drawing records beside a cell's
// byte, and the terminal backend draws. Video memory holds one byte a cell; a character decoded
// from a UTF-8 text is written into its cell as the code page 437 byte that shows it (or a
// stand-in byte), and recorded here with that byte and the attribute written with it; a cell of
// terminal text is recorded with the style its program gave it (cell_style.h), over a recorded
// character or over the glyph of its byte. A cell shows its decoration only while it still
// holds exactly that byte and attribute: a window painted over it hides the decoration, and
// giving the cell's bytes back when the window closes shows it again. Both backends keep the
// table (in VideoState), sized to the display's cells; the terminal backend presents it, the
// tests read it. A character carries the marks drawn over it (accents written
// after their letter), a few at most, so an entry has a fixed size however many marks the text
// stacks.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "platform/cell_style.h"
#include "platform/char_width.h"
#include "platform/zeroed_cells.h"

namespace fbrowse::platform {

enum class CellPart : std::uint8_t {
  none,        // nothing recorded: the cell shows the glyph of its byte
  whole,       // a character one cell wide, or the glyph of the byte (character 0) with a style
  left_half,   // the first of the two cells of a wide character
  right_half,  // the second
};

// One cell's decoration.
struct CellCharacter {
  char32_t character = 0;      // 0: the glyph of `byte`
  std::uint8_t byte = 0;       // the byte written into the cell with it
  std::uint8_t attribute = 0;  // and the attribute
  CellPart part = CellPart::none;
  std::uint8_t marks = 0;  // how many marks are drawn over the character (CellCharacters::Marks)
  CellStyle style{};       // how the text's program styled it
  // 0: shown while the cell holds `byte` and `attribute`; else covered by a write of a runtime
  // window, whose save depth plus 1 this is, until closing that window gives the cell back.
  std::uint8_t covered = 0;
};
static_assert(sizeof(CellCharacter) == 20, "forgetting a page clears its entries");
// An entry is compared and stored as three words: bytes 0-7 (the character, byte, attribute,
// part and marks), 8-15 (the style's attributes, foreground and the first three bytes of its
// background) and 16-17 (the background's last byte and `covered`); bytes 18-19 are padding.
static_assert(offsetof(CellCharacter, byte) == 4 && offsetof(CellCharacter, attribute) == 5 &&
              offsetof(CellCharacter, part) == 6 && offsetof(CellCharacter, marks) == 7 &&
              offsetof(CellCharacter, style) == 8 && sizeof(CellStyle) == 9 &&
              offsetof(CellCharacter, covered) == 17 && sizeof(TextColour) == 4);

// What one cell shows on a terminal that can show the recorded characters.
struct ShownCell {
  enum class Kind : std::uint8_t {
    glyph,      // the glyph of the cell's byte
    character,  // `character`, one cell wide
    wide,       // `character`, over this cell and the next
    covered,    // the right half of the wide character drawn in the cell before
  };
  Kind kind = Kind::glyph;
  char32_t character = 0;
  std::array<char32_t, kMaxMarks> marks{};  // over `character`; 0 after the last
  CellStyle style{};                        // of a current decoration, also over a glyph

  bool operator==(const ShownCell&) const = default;
};

class CellCharacters {
 public:
  explicit CellCharacters(std::size_t cells) : entries_(cells), marks_(cells) {}

  std::size_t cells() const { return entries_.size(); }
  // A table of `cells` cells (the display's); when that is another number of cells than the
  // table has, everything recorded is forgotten.
  void Resize(std::size_t cells);
  // Cells outside the table are never recorded. The entry keeps the first `c.marks` marks of
  // the cell.
  void Record(std::size_t cell, const CellCharacter& c) {
    if (cell >= entries_.size()) return;
    Drawn(cell, cell + 1);
    entries_[cell] = c;
    entries_[cell].marks = std::min<std::uint8_t>(c.marks, kMaxMarks);
    Recorded(cell, cell + 1);
  }
  // The same for a character without marks, given its parts and those of its style: the page
  // drawing records as it decodes, and an entry or a style put together first and copied whole
  // would wait for the stores of its parts. The entry is put together in words, and stored only
  // where it differs from what the cell holds (a page drawn again over itself).
  void Record(std::size_t cell, char32_t character, std::uint8_t byte, std::uint8_t attribute,
              CellPart part, std::uint8_t style_attributes, TextColour foreground,
              TextColour background) {
    if (cell >= entries_.size()) return;
    Drawn(cell, cell + 1);
    const std::uint32_t fg = std::bit_cast<std::uint32_t>(foreground);
    const std::uint32_t bg = std::bit_cast<std::uint32_t>(background);
    StoreIfChanged(entries_.data() + cell,
                   std::uint64_t(character) | std::uint64_t(byte) << 32 |
                       std::uint64_t(attribute) << 40 | std::uint64_t(part) << 48,
                   std::uint64_t(style_attributes) | std::uint64_t(fg) << 8 |
                       std::uint64_t(bg & 0xFFFFFFu) << 40,
                   std::uint16_t(bg >> 24));
    Recorded(cell, cell + 1);
  }
  // Records `count` cells from `cell` as the glyphs of their bytes in `video` (character byte,
  // attribute byte per cell) with `style`: a run of styled text. With `added`, the cell `cell
  // + i` also has the attributes added[i] (a run of overstrikes, bold or underlined each); a
  // cell that comes out plain then has nothing recorded.
  void RecordStyledGlyphs(std::size_t cell, std::size_t count, std::span<const std::uint8_t> video,
                          const CellStyle& style, const std::uint8_t* added = nullptr);
  // The same for a short run in no style but what `added` gives each cell (a manual page's bold
  // or underlined word), here, a cell at a time.
  void RecordOverstruckGlyphs(std::size_t cell, std::size_t count,
                              std::span<const std::uint8_t> video, const std::uint8_t* added) {
    if (count > kShortRun || cell + count > entries_.size() || (cell + count) * 2 > video.size()) {
      RecordStyledGlyphs(cell, count, video, CellStyle{}, added);
      return;
    }
    Drawn(cell, cell + count);
    CellCharacter* e = entries_.data() + cell;
    const std::uint8_t* v = video.data() + cell * 2;
    for (std::size_t i = 0; i < count; ++i) {
      if (added[i] == 0) {
        StoreIfChanged(e + i, 0, 0, 0);  // nothing recorded
      } else {
        StoreIfChanged(e + i,
                       std::uint64_t(CellPart::whole) << 48 | std::uint64_t(v[2 * i]) << 32 |
                           std::uint64_t(v[2 * i + 1]) << 40,
                       added[i], 0);
      }
    }
    Recorded(cell, cell + count);
  }
  // Adds a mark over the character recorded in `cell`, after the others; false, and nothing
  // added, where nothing is recorded or the character has kMaxMarks already.
  bool AddMark(std::size_t cell, char32_t mark) {
    if (cell >= entries_.size() || cell >= settled_) return false;
    CellCharacter& e = entries_[cell];
    if (e.part == CellPart::none || e.marks == kMaxMarks) return false;
    marks_[cell][e.marks++] = mark;
    return true;
  }
  // The marks over the character recorded in `cell`, as they were added.
  std::span<const char32_t> Marks(std::size_t cell) const {
    if (cell >= entries_.size() || cell >= settled_) return {};
    return std::span(marks_[cell]).first(entries_[cell].marks);
  }
  void Forget(std::size_t first, std::size_t count);
  // A drawing of the table anew (a page), whose records come cell after cell: from BeginDrawing
  // on, every cell holds nothing but what the drawing records, as if the table had been
  // forgotten first. An entry the drawing records as it was is only compared, not stored again,
  // and the cells it does not record are cleared as it passes them (and by EndDrawing the rest):
  // a page drawn again over itself writes nothing. Recording a cell before the last one recorded
  // is fine (it is stored as ever).
  void BeginDrawing();
  void EndDrawing() { Settle(entries_.size()); }
  // A runtime window wrote into `cell` at cover level `level`: its decoration no longer shows,
  // whatever the window wrote (the same byte and attribute too), until Uncover.
  void Cover(std::size_t cell, std::uint8_t level) {
    if (cell >= entries_.size() || cell >= settled_) return;
    CellCharacter& e = entries_[cell];
    if (e.part != CellPart::none && e.covered == 0) e.covered = level;
  }
  // Closing a window gave `cell` back: a decoration covered at level `from` or above (by that
  // window or by one opened over it since) shows again while the cell holds what it was
  // recorded with.
  void Uncover(std::size_t cell, std::uint8_t from) {
    if (cell < entries_.size() && cell < settled_ && entries_[cell].covered >= from)
      entries_[cell].covered = 0;
  }
  // False when nothing is recorded in cells [first, first + count): they all show their glyphs.
  bool MayHold(std::size_t first, std::size_t count) const {
    return first < recorded_end_ && first + count > recorded_first_;
  }
  // The entry of `cell` while no window covers it and the cell in `video` (character byte,
  // attribute byte per cell) still holds what was written with it; nullptr otherwise.
  const CellCharacter* Current(std::size_t cell, std::span<const std::uint8_t> video) const;
  // What `cell` shows: its style while its decoration is current, and a recorded character in
  // place of its glyph on a terminal that can show it. Only a printable character shows, and only in as many cells as it takes,
  // with its marks only if each of them is one that is drawn (DrawnAsMark);
  // a wide character only while both its halves are current and lie in one row of the display:
  // `right_neighbour` / `left_neighbour` say whether the next / previous cell is shown in the same
  // row.
  ShownCell Shown(std::size_t cell, std::span<const std::uint8_t> video, bool left_neighbour,
                  bool right_neighbour) const;

 private:
  // Both tables are memory of zero pages: a page of cells that holds nothing recorded costs
  // nothing.
  ZeroedCells<CellCharacter> entries_;
  // The marks of each cell, of which the first entries_[cell].marks count: forgetting the
  // entries forgets the marks (which are never cleared), and the entries stay small.
  ZeroedCells<std::array<char32_t, kMaxMarks>> marks_;

  static constexpr std::size_t kShortRun = 8;
  // The entry at `e` made these three words (see the layout above), stored only where it
  // differs; the padding is left as it is.
  static void StoreIfChanged(CellCharacter* e, std::uint64_t first, std::uint64_t second,
                             std::uint16_t third) {
    auto* bytes = reinterpret_cast<unsigned char*>(e);
    std::uint64_t had_first, had_second;
    std::uint16_t had_third;
    std::memcpy(&had_first, bytes, 8);
    std::memcpy(&had_second, bytes + 8, 8);
    std::memcpy(&had_third, bytes + 16, 2);
    if (((had_first ^ first) | (had_second ^ second) | std::uint64_t(had_third ^ third)) == 0)
      return;
    std::memcpy(bytes, &first, 8);
    std::memcpy(bytes + 8, &second, 8);
    std::memcpy(bytes + 16, &third, 2);
  }
  // A drawing in progress (BeginDrawing) holds no record in the cells from `settled_` on: the
  // entries there are the ones from before it, which it has not passed yet, and read as none;
  // kAllSettled while no drawing is in progress. The entries from before that lie in the
  // spans of `earlier_` from `earlier_next_` on (sorted, apart) are cleared as it passes them.
  static constexpr std::size_t kAllSettled = SIZE_MAX;
  std::size_t settled_ = kAllSettled;
  // The drawing records [first, end): the cells before them that it passed are cleared, and
  // these hold what they held, to be compared with the new entries.
  void Drawn(std::size_t first, std::size_t end) {
    if (end <= settled_) return;
    Settle(first);
    settled_ = end;
  }
  // Clears the entries from before the drawing in [settled_, end), and makes `end` settled_.
  void Settle(std::size_t end) {
    if (end <= settled_) return;
    while (earlier_next_ < earlier_count_ && earlier_[earlier_next_].first < end) {
      // A span that the drawing has recorded over to its end needs no clearing (a page drawn
      // over itself).
      if (earlier_[earlier_next_].end > settled_) {
        ClearEarlier(end);
        break;
      }
      ++earlier_next_;
    }
    settled_ = end;
  }
  void ClearEarlier(std::size_t end);
  // Every recorded entry lies in [recorded_first_, recorded_end_), so that forgetting cells
  // where nothing was recorded (a page of ASCII) costs nothing; and in one of the spans, which
  // may overlap and hold cells with nothing recorded, so that forgetting a page clears only
  // the stretches of its rows where something was recorded, not the plain cells between them.
  struct Span {
    std::size_t first;
    std::size_t end;
  };
  static constexpr std::size_t kMostSpans = 128;
  // Cells recorded this close after (or before) the last span join it: one clearing of a few
  // plain cells costs less than another span.
  static constexpr std::size_t kJoinGap = 8;
  void Recorded(std::size_t first, std::size_t end) {
    if (first < recorded_first_) recorded_first_ = first;
    if (end > recorded_end_) recorded_end_ = end;
    // Most often the cells just after the last span's.
    if (span_count_ > 0) {
      Span& last = spans_[span_count_ - 1];
      if (first >= last.first && first <= last.end + kJoinGap) {
        last.end = std::max(last.end, end);
        return;
      }
    }
    AddSpan(first, end);
  }
  void AddSpan(std::size_t first, std::size_t end);
  std::array<Span, kMostSpans> spans_{};
  std::array<Span, kMostSpans> earlier_{};
  std::size_t earlier_count_ = 0;
  std::size_t earlier_next_ = 0;
  std::size_t span_count_ = 0;
  std::size_t recorded_first_ = SIZE_MAX;
  std::size_t recorded_end_ = 0;
};

}  // namespace fbrowse::platform
