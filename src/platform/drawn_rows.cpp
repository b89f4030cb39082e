// The rows the terminal shows, and the scroll that brings them nearest to video memory.
#include "platform/drawn_rows.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/screen_grid.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fbrowse::platform {

std::uint64_t RowFingerprint(std::span<const std::uint8_t> bytes) {
  // Eight lanes of eight bytes, each added and turned (in locals: a lane is never stored); the
  // lanes mixed at the end.
  constexpr std::uint64_t kOdd = 0x9E3779B97F4A7C15u;
  auto word = [&](std::size_t at) {
    std::uint64_t w;
    std::memcpy(&w, bytes.data() + at, sizeof w);
    return w;
  };
  std::uint64_t a = 1, b = 2, c = 3, d = 4, e = 5, f = 6, g = 7, k = 8;
  std::size_t at = 0;
  for (; at + 64 <= bytes.size(); at += 64) {
    a = std::rotl(a + word(at), 23);
    b = std::rotl(b + word(at + 8), 23);
    c = std::rotl(c + word(at + 16), 23);
    d = std::rotl(d + word(at + 24), 23);
    e = std::rotl(e + word(at + 32), 23);
    f = std::rotl(f + word(at + 40), 23);
    g = std::rotl(g + word(at + 48), 23);
    k = std::rotl(k + word(at + 56), 23);
  }
  for (; at + 8 <= bytes.size(); at += 8) a = std::rotl(a + word(at), 29);
  std::uint64_t h = bytes.size();
  for (; at < bytes.size(); ++at) h = std::rotl(h, 8) ^ bytes[at];
  for (const std::uint64_t lane : {a, b, c, d, e, f, g, k}) {
    h = (h ^ lane) * kOdd;
    h ^= h >> 29;
  }
  return h != 0 ? h : 1;
}

int RowTailFrom(std::span<const std::uint8_t> bytes) {
  std::size_t cells = bytes.size() / 2;
  if (cells == 0) return 0;
  const std::uint8_t* const data = bytes.data();
  const std::uint8_t character = data[cells * 2 - 2], attribute = data[cells * 2 - 1];
  // Thirty-two cells at a time from the end, then one at a time.
#if defined(__SSE2__)
  const __m128i last = _mm_set1_epi16(short(character | attribute << 8));
  auto same = [&](std::size_t cell) {
    return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + cell * 2)), last);
  };
  while (cells >= 32) {
    const std::size_t at = cells - 32;
    const __m128i all = _mm_and_si128(_mm_and_si128(same(at), same(at + 8)),
                                      _mm_and_si128(same(at + 16), same(at + 24)));
    if (_mm_movemask_epi8(all) != 0xFFFF) break;
    cells = at;
  }
#endif
  while (cells > 0 && data[cells * 2 - 2] == character && data[cells * 2 - 1] == attribute)
    --cells;
  return int(cells);
}

RowImage MakeRowImage(std::span<const std::uint8_t> bytes, const RowCharacters* characters) {
  const int tail_from = RowTailFrom(bytes);
  std::uint64_t fingerprint = RowFingerprint(bytes.first(std::size_t(tail_from) * 2));
  std::uint64_t tail = std::uint64_t(tail_from) << 16;
  if (bytes.size() >= 2) tail |= std::uint64_t(bytes[bytes.size() - 2]) | std::uint64_t(bytes[bytes.size() - 1]) << 8;
  fingerprint = (fingerprint ^ tail) * 0x9E3779B97F4A7C15u;
  fingerprint ^= fingerprint >> 31;
  return {bytes, characters, fingerprint != 0 ? fingerprint : 1, tail_from};
}

void DrawnRows::Resize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  bytes_.assign(std::size_t(columns) * std::size_t(rows) * 2, 0);
  characters_.resize(std::size_t(rows));
  fingerprints_.resize(std::size_t(rows));
  tails_.resize(std::size_t(rows));
  slots_.resize(std::size_t(rows));
  for (std::size_t r = 0; r < slots_.size(); ++r) slots_[r] = std::uint16_t(r);
  Forget();
}

void DrawnRows::Forget() {
  known_.assign(std::size_t(rows_), 0);
  for (RowCharacters& c : characters_) c.clear();
}

bool DrawnRows::Matches(int row, const RowImage& image) const {
  if (row < 0 || row >= rows_ || !known_[std::size_t(row)]) return false;
  if (image.bytes.size() != RowBytes()) return false;
  const std::size_t slot = slots_[std::size_t(row)];
  const std::uint64_t fingerprint = fingerprints_[slot];
  if (image.fingerprint != 0 && fingerprint != 0 && image.fingerprint != fingerprint)
    return false;
  const std::uint8_t* const drawn = bytes_.data() + slot * RowBytes();
  // Rows with the same tail (its start and its cell) are the same where they hold the same
  // bytes before it.
  std::size_t compared = RowBytes();
  if (image.tail_from >= 0) {
    if (image.tail_from != tails_[slot].from) return false;
    if (compared >= 2 && (image.bytes[compared - 2] != tails_[slot].character ||
                          image.bytes[compared - 1] != tails_[slot].attribute))
      return false;
    compared = std::size_t(image.tail_from) * 2;
  }
  if (std::memcmp(drawn, image.bytes.data(), compared) != 0) return false;
  return characters_[slot] == *image.characters;
}

void DrawnRows::Store(int row, const RowImage& image) {
  const std::size_t slot = slots_[std::size_t(row)];
  std::memcpy(bytes_.data() + slot * RowBytes(), image.bytes.data(),
              std::min(RowBytes(), image.bytes.size()));
  characters_[slot] = *image.characters;  // keeps its room once it has it
  fingerprints_[slot] = image.fingerprint;
  const std::span<const std::uint8_t> stored = Bytes(row);
  tails_[slot] = {image.tail_from >= 0 ? image.tail_from : RowTailFrom(stored),
                  stored.empty() ? std::uint8_t(0) : stored[stored.size() - 2],
                  stored.empty() ? std::uint8_t(0) : stored[stored.size() - 1]};
  known_[std::size_t(row)] = 1;
}

void DrawnRows::Move(const RowMove& move) {
  if (move.by == 0) return;
  const int n = move.bottom - move.top + 1;
  const int by = std::abs(move.by);
  if (by >= n) {
    for (int r = move.top; r <= move.bottom; ++r) known_[std::size_t(r)] = 0;
    return;
  }
  // The slots go round with the rows: those brought in take the slots of the rows moved out.
  auto slots = slots_.begin() + move.top;
  auto known = known_.begin() + move.top;
  if (move.by > 0) {
    std::rotate(slots, slots + by, slots + n);
    std::rotate(known, known + by, known + n);
    for (int r = move.bottom - by + 1; r <= move.bottom; ++r) known_[std::size_t(r)] = 0;
  } else {
    std::rotate(slots, slots + (n - by), slots + n);
    std::rotate(known, known + (n - by), known + n);
    for (int r = move.top; r < move.top + by; ++r) known_[std::size_t(r)] = 0;
  }
}

RowMove FindRowMove(const DrawnRows& drawn, std::span<const RowImage> images, int first,
                    int last) {
  if (first < 0 || last - first + 1 < kMinMovedRows) return {};
  // The shift at which each row was last found to match, so that the rows of a move are
  // compared once, not again for each start that lies inside it.
  constexpr std::int16_t kNone = INT16_MIN;
  std::array<std::int16_t, kMaxScreenRows + 1> matched_at;
  matched_at.fill(kNone);
  auto matches = [&](int row, int drawn_row) {
    if (drawn_row < first || drawn_row > last) return false;
    const bool remembered = std::size_t(row) < matched_at.size();
    if (remembered && matched_at[std::size_t(row)] == drawn_row - row) return true;
    const RowImage& image = images[std::size_t(row)];
    // Most rows are told apart here, by their fingerprints alone.
    const std::uint64_t drawn_fingerprint = drawn.Fingerprint(drawn_row);
    if (image.fingerprint != 0 && drawn_fingerprint != 0 && image.fingerprint != drawn_fingerprint)
      return false;
    if (!drawn.Matches(drawn_row, image)) return false;
    if (remembered) matched_at[std::size_t(row)] = std::int16_t(drawn_row - row);
    return true;
  };
  RowMove best;
  int best_kept = 1;  // a move keeps at least two rows, or it saves nothing
  // A row that changed for itself (a title, a status line) may stand at either end of the
  // block: the moved rows are looked for from each of the first and last few changed rows.
  constexpr int kStarts = 3;
  for (int start = first; start < std::min(first + kStarts, last); ++start) {
    for (int by = 1; start + by <= last; ++by) {
      if (!matches(start, start + by)) continue;
      int end = start;
      while (end + 1 + by <= last && matches(end + 1, end + 1 + by)) ++end;
      if (end - start + 1 > best_kept) {
        best_kept = end - start + 1;
        best = {start, end + by, by};
      }
      break;  // the smallest shift that matches this row
    }
  }
  for (int start = last; start > std::max(last - kStarts, first); --start) {
    for (int by = 1; start - by >= first; ++by) {
      if (!matches(start, start - by)) continue;
      int begin = start;
      while (begin - 1 - by >= first && matches(begin - 1, begin - 1 - by)) --begin;
      if (start - begin + 1 > best_kept) {
        best_kept = start - begin + 1;
        best = {begin - by, start, -by};
      }
      break;
    }
  }
  return best;
}

}  // namespace fbrowse::platform
