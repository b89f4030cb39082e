// The rows the terminal shows, and the scroll that brings them nearest to video memory.
#include "platform/drawn_rows.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/screen_grid.h"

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

void DrawnRows::Resize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  bytes_.assign(std::size_t(columns) * std::size_t(rows) * 2, 0);
  characters_.resize(std::size_t(rows));
  fingerprints_.resize(std::size_t(rows));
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
  if (std::memcmp(bytes_.data() + slot * RowBytes(), image.bytes.data(), RowBytes()) != 0)
    return false;
  return characters_[slot] == *image.characters;
}

void DrawnRows::Store(int row, const RowImage& image) {
  const std::size_t slot = slots_[std::size_t(row)];
  std::memcpy(bytes_.data() + slot * RowBytes(), image.bytes.data(),
              std::min(RowBytes(), image.bytes.size()));
  characters_[slot] = *image.characters;  // keeps its room once it has it
  fingerprints_[slot] = image.fingerprint;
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
    if (!drawn.Matches(drawn_row, images[std::size_t(row)])) return false;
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
