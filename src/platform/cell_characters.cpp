// The table of characters drawn beside video memory.
#include "platform/cell_characters.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "platform/char_width.h"

namespace fbrowse::platform {

void CellCharacters::Resize(std::size_t cells) {
  if (cells == entries_.size()) return;
  entries_.Reset(cells);
  marks_.Reset(cells);
  recorded_first_ = SIZE_MAX;
  recorded_end_ = 0;
}

void CellCharacters::Forget(std::size_t first, std::size_t count) {
  const std::size_t end =
      first + std::min(count, entries_.size() - std::min(first, entries_.size()));
  const std::size_t from = std::max(first, recorded_first_), to = std::min(end, recorded_end_);
  if (from >= to) return;
  // All zero is an empty entry.
  static_assert(std::is_trivially_copyable_v<CellCharacter> && CellPart{} == CellPart::none);
  std::memset(static_cast<void*>(entries_.data() + from), 0, (to - from) * sizeof(CellCharacter));
  // What is left recorded lies on one side of the forgotten cells, or on both.
  if (from == recorded_first_ && to == recorded_end_) {
    recorded_first_ = SIZE_MAX;
    recorded_end_ = 0;
  } else if (from == recorded_first_) {
    recorded_first_ = to;
  } else if (to == recorded_end_) {
    recorded_end_ = from;
  }
}

const CellCharacter* CellCharacters::Current(std::size_t cell,
                                             std::span<const std::uint8_t> video) const {
  if (cell >= entries_.size() || entries_[cell].part == CellPart::none) return nullptr;
  if (cell * 2 + 1 >= video.size()) return nullptr;
  const CellCharacter& e = entries_[cell];
  if (e.covered != 0) return nullptr;
  if (video[cell * 2] != e.byte || video[cell * 2 + 1] != e.attribute) return nullptr;
  return &e;
}

ShownCell CellCharacters::Shown(std::size_t cell, std::span<const std::uint8_t> video,
                                bool left_neighbour, bool right_neighbour) const {
  const CellCharacter* e = Current(cell, video);
  if (!e) return {};
  if (e->character == 0) return {ShownCell::Kind::glyph, 0, {}, e->style};
  auto pairs_with = [&](std::size_t other, CellPart part) {
    const CellCharacter* o = Current(other, video);
    return o && o->part == part && o->character == e->character;
  };
  // Whatever was recorded, only a printable character of the cells it was given, and only marks
  // that are drawn, reach the terminal.
  const CharWidth width = WidthOf(e->character);
  auto with_marks = [&](ShownCell::Kind kind) {
    ShownCell shown{kind, e->character, {}, e->style};
    const std::span<const char32_t> marks = Marks(cell);
    for (std::size_t i = 0; i < marks.size(); ++i) {
      if (!DrawnAsMark(marks[i])) return ShownCell{ShownCell::Kind::glyph, 0, {}, e->style};
      shown.marks[i] = marks[i];
    }
    return shown;
  };
  const ShownCell styled_glyph{ShownCell::Kind::glyph, 0, {}, e->style};
  switch (e->part) {
    case CellPart::whole:
      if (width != CharWidth::one) return styled_glyph;
      return with_marks(ShownCell::Kind::character);
    case CellPart::left_half:
      if (width != CharWidth::two) return styled_glyph;
      if (right_neighbour && pairs_with(cell + 1, CellPart::right_half))
        return with_marks(ShownCell::Kind::wide);
      return styled_glyph;
    case CellPart::right_half:
      if (width != CharWidth::two) return styled_glyph;
      if (left_neighbour && cell > 0 && pairs_with(cell - 1, CellPart::left_half))
        return {ShownCell::Kind::covered, e->character, {}, e->style};
      return styled_glyph;
    case CellPart::none:
      break;
  }
  return {};
}

}  // namespace fbrowse::platform
