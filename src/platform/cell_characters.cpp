// The table of characters drawn beside video memory.
#include "platform/cell_characters.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/char_width.h"

namespace fbrowse::platform {

void CellCharacters::Resize(std::size_t cells) {
  if (cells == entries_.size()) return;
  entries_.Reset(cells);
  marks_.Reset(cells);
  recorded_first_ = SIZE_MAX;
  recorded_end_ = 0;
  span_count_ = 0;
  settled_ = kAllSettled;
  earlier_count_ = earlier_next_ = 0;
}

void CellCharacters::BeginDrawing() {
  EndDrawing();  // of a drawing cut short
  // The spans move to earlier_, sorted and joined where they overlap or touch; the drawing
  // makes spans of its own.
  earlier_count_ = span_count_;
  std::copy_n(spans_.begin(), span_count_, earlier_.begin());
  // Sorted by insertion: a page's spans come in order, all but a few.
  for (std::size_t i = 1; i < earlier_count_; ++i) {
    const Span s = earlier_[i];
    std::size_t j = i;
    for (; j > 0 && earlier_[j - 1].first > s.first; --j) earlier_[j] = earlier_[j - 1];
    earlier_[j] = s;
  }
  std::size_t joined = 0;
  for (std::size_t i = 0; i < earlier_count_; ++i) {
    if (joined > 0 && earlier_[i].first <= earlier_[joined - 1].end) {
      earlier_[joined - 1].end = std::max(earlier_[joined - 1].end, earlier_[i].end);
    } else {
      earlier_[joined++] = earlier_[i];
    }
  }
  earlier_count_ = joined;
  earlier_next_ = 0;
  span_count_ = 0;
  recorded_first_ = SIZE_MAX;
  recorded_end_ = 0;
  settled_ = 0;
}

void CellCharacters::ClearEarlier(std::size_t end) {
  while (earlier_next_ < earlier_count_ && earlier_[earlier_next_].first < end) {
    Span& s = earlier_[earlier_next_];
    // Only entries that hold something are stored: most of the cells passed are the plain
    // ones between the stretches of a page drawn over itself, empty already.
    const std::size_t to = std::min(s.end, end);
    for (std::size_t cell = std::max(s.first, settled_); cell < to; ++cell) {
      const auto* bytes = reinterpret_cast<const unsigned char*>(entries_.data() + cell);
      std::uint64_t first, second;
      std::uint16_t third;
      std::memcpy(&first, bytes, 8);
      std::memcpy(&second, bytes + 8, 8);
      std::memcpy(&third, bytes + 16, 2);
      if ((first | second | third) != 0)
        std::memset(static_cast<void*>(entries_.data() + cell), 0, sizeof(CellCharacter));
    }
    if (s.end > end) {
      s.first = end;
      return;
    }
    ++earlier_next_;
  }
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

void CellCharacters::RecordStyledGlyphs(std::size_t cell, std::size_t count,
                                        std::span<const std::uint8_t> video,
                                        const CellStyle& style, const std::uint8_t* added) {
  count = std::min(count, entries_.size() - std::min(cell, entries_.size()));
  count = std::min(count, video.size() / 2 - std::min(cell, video.size() / 2));
  if (count == 0) return;
  Drawn(cell, cell + count);
  // The words that every cell of the run shares, made once; each cell's byte and attribute
  // come into the first as the cell's two bytes of video memory, its added attributes into the
  // second.
  const std::uint32_t fg = std::bit_cast<std::uint32_t>(style.foreground);
  const std::uint32_t bg = std::bit_cast<std::uint32_t>(style.background);
  const std::uint64_t first = std::uint64_t(CellPart::whole) << 48;
  const std::uint64_t second = std::uint64_t(style.attributes) | std::uint64_t(fg) << 8 |
                               std::uint64_t(bg & 0xFFFFFFu) << 40;
  const std::uint16_t third = std::uint16_t(bg >> 24);
  // A cell with nothing added to a plain style is not recorded.
  const bool drop_plain = added && style.Plain();
  CellCharacter* e = entries_.data() + cell;
  const std::uint8_t* v = video.data() + cell * 2;
  std::size_t i = 0;
#if defined(__SSE2__)
  // Four cells (eighty bytes, five vectors) at a time, compared with what they should hold and
  // stored only when any of them differs. A cell's two bytes of video memory go into the 16-bit
  // word at byte 4 of its entry, its added attributes with the foreground's kind into the one at
  // byte 8; the padding (bytes 18 and 19 of each entry) is not compared.
  if (count >= 4) {
    // As 32-bit words an entry is a b c d f (f: the last two bytes and the padding), and four
    // of them are five vectors: abcd, fabc, dfab, cdfa, bcdf. Made in registers: an entry
    // stored to memory and read back as vectors would wait for the stores.
    const int a = int(std::uint32_t(first)), b = int(std::uint32_t(first >> 32));
    const int c = int(std::uint32_t(second)), d = int(std::uint32_t(second >> 32));
    const int f = int(third);
    const int pad = int(0xFFFF0000u);
    const __m128i want[5] = {_mm_set_epi32(d, c, b, a), _mm_set_epi32(c, b, a, f),
                             _mm_set_epi32(b, a, f, d), _mm_set_epi32(a, f, d, c),
                             _mm_set_epi32(f, d, c, b)};
    const __m128i skip[5] = {_mm_setzero_si128(), _mm_set_epi32(0, 0, 0, pad),
                             _mm_set_epi32(0, 0, pad, 0), _mm_set_epi32(0, pad, 0, 0),
                             _mm_set_epi32(pad, 0, 0, 0)};
    const int fg_kind = int(style.foreground.kind) << 8;
    auto word = [&](std::size_t at) {
      std::uint16_t w;
      std::memcpy(&w, v + 2 * at, 2);
      return int(w);
    };
    for (; i + 4 <= count &&
           (!drop_plain || (added[i] && added[i + 1] && added[i + 2] && added[i + 3]));
         i += 4) {
      __m128i w0 = _mm_insert_epi16(want[0], word(i), 2);
      __m128i w1 = _mm_insert_epi16(want[1], word(i + 1), 4);
      __m128i w2 = _mm_insert_epi16(want[2], word(i + 2), 6);
      __m128i w3 = want[3];
      __m128i w4 = _mm_insert_epi16(want[4], word(i + 3), 0);
      if (added) {
        const int a = style.attributes;
        w0 = _mm_insert_epi16(w0, (a | added[i]) | fg_kind, 4);
        w1 = _mm_insert_epi16(w1, (a | added[i + 1]) | fg_kind, 6);
        w3 = _mm_insert_epi16(w3, (a | added[i + 2]) | fg_kind, 0);
        w4 = _mm_insert_epi16(w4, (a | added[i + 3]) | fg_kind, 2);
      }
      auto* at = reinterpret_cast<__m128i*>(e + i);
      auto same = [&](int j, __m128i w) {
        return _mm_or_si128(_mm_cmpeq_epi8(_mm_loadu_si128(at + j), w), skip[j]);
      };
      const __m128i all = _mm_and_si128(
          _mm_and_si128(_mm_and_si128(same(0, w0), same(1, w1)), _mm_and_si128(same(2, w2), same(3, w3))),
          same(4, w4));
      if (_mm_movemask_epi8(all) == 0xFFFF) continue;
      _mm_storeu_si128(at, w0);
      _mm_storeu_si128(at + 1, w1);
      _mm_storeu_si128(at + 2, w2);
      _mm_storeu_si128(at + 3, w3);
      _mm_storeu_si128(at + 4, w4);
    }
  }
#endif
  for (; i < count; ++i) {
    const std::uint8_t more = added ? added[i] : 0;
    if (drop_plain && more == 0) {
      StoreIfChanged(e + i, 0, 0, 0);  // nothing recorded
      continue;
    }
    StoreIfChanged(e + i, first | std::uint64_t(v[2 * i]) << 32 | std::uint64_t(v[2 * i + 1]) << 40,
                   second | more, third);
  }
  Recorded(cell, cell + count);
}

const CellCharacter* CellCharacters::Current(std::size_t cell,
                                             std::span<const std::uint8_t> video) const {
  if (cell >= entries_.size() || cell >= settled_ || entries_[cell].part == CellPart::none)
    return nullptr;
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
