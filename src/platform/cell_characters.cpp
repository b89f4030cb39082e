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
  span_count_ = 0;
}

void CellCharacters::AddSpan(std::size_t first, std::size_t end) {
  if (span_count_ > 0) {
    Span& last = spans_[span_count_ - 1];
    // Close before it, or no room left: the last span takes the cells.
    if ((end + kJoinGap >= last.first && first <= last.end + kJoinGap) ||
        span_count_ == kMostSpans) {
      last.first = std::min(last.first, first);
      last.end = std::max(last.end, end);
      return;
    }
  }
  spans_[span_count_++] = {first, end};
}

void CellCharacters::Forget(std::size_t first, std::size_t count) {
  const std::size_t end =
      first + std::min(count, entries_.size() - std::min(first, entries_.size()));
  if (std::max(first, recorded_first_) >= std::min(end, recorded_end_)) return;
  // All zero is an empty entry.
  static_assert(std::is_trivially_copyable_v<CellCharacter> && CellPart{} == CellPart::none);
  // Each span's forgotten cells are cleared; a span they cover goes, one they cut at an end
  // shrinks, and one they lie inside stays as it is (it still holds every entry left).
  std::size_t kept = 0;
  recorded_first_ = SIZE_MAX;
  recorded_end_ = 0;
  for (std::size_t i = 0; i < span_count_; ++i) {
    Span s = spans_[i];
    const std::size_t from = std::max(first, s.first), to = std::min(end, s.end);
    if (from < to) {
      std::memset(static_cast<void*>(entries_.data() + from), 0,
                  (to - from) * sizeof(CellCharacter));
      if (from == s.first && to == s.end) continue;
      if (from == s.first) s.first = to;
      if (to == s.end) s.end = from;
    }
    spans_[kept++] = s;
    recorded_first_ = std::min(recorded_first_, s.first);
    recorded_end_ = std::max(recorded_end_, s.end);
  }
  span_count_ = kept;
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
