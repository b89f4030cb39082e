// The search's inner scan. Sixteen candidate places are tested at once: a place qualifies when
// its byte matches the text's first character and the byte length - 1 further on matches the
// last one; only places that pass both are compared in full. This gives the same first match as
// comparing place after place, at memory speed on ordinary text.
#include "browser/search_scan.h"

#include <cstring>

#include "platform/code_page.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fbrowse::browser {

SearchPattern MakeSearchPattern(std::span<const std::uint8_t> text, bool ends_at_nul) {
  SearchPattern pattern;
  std::size_t n = 0;
  while (n < text.size() && n < kSearchPatternBytes && (text[n] != 0 || !ends_at_nul)) {
    std::uint8_t c = text[n];
    if (c >= 0x61 && c <= 0x7A) return SearchPattern{};  // no folded byte is a small letter
    if (c == 0x0A && n > 0) return SearchPattern{};      // a line feed ends every candidate
    bool capital = c >= 0x41 && c <= 0x5A;
    pattern.mask[n] = capital ? 0x20 : 0x00;
    pattern.want[n] = capital ? std::uint8_t(c | 0x20) : c;
    ++n;
  }
  pattern.length = n;
  return pattern;
}

std::span<const std::uint8_t> SearchTextInUtf8(std::span<const std::uint8_t> text,
                                               std::span<std::uint8_t, kSearchPatternBytes> out) {
  std::size_t used = 0;
  for (std::size_t i = 0; i < text.size() && i < kSearchTextWidth && text[i] != 0; ++i) {
    if (text[i] < 0x80) {
      out[used++] = text[i];
      continue;
    }
    std::array<char, 4> utf8;
    const int n = platform::EncodeUtf8(platform::kCodePage437[text[i]], utf8);
    for (int k = 0; k < n; ++k) out[used++] = std::uint8_t(utf8[std::size_t(k)]);
  }
  return std::span<const std::uint8_t>(out.data(), used);
}

namespace {

// Compares the characters between the first and the last, which the filter has checked.
bool InnerMatches(const std::uint8_t* at, const SearchPattern& p) {
  for (std::size_t i = 1; i + 1 < p.length; ++i) {
    if (std::uint8_t(at[i] | p.mask[i]) != p.want[i]) return false;
  }
  return true;
}

bool EndsMatch(const std::uint8_t* at, const SearchPattern& p) {
  std::size_t last = p.length - 1;
  return std::uint8_t(at[0] | p.mask[0]) == p.want[0] &&
         std::uint8_t(at[last] | p.mask[last]) == p.want[last];
}

}  // namespace

std::optional<std::size_t> FindPattern(std::span<const std::uint8_t> bytes, std::size_t from,
                                       std::size_t to, const SearchPattern& pattern) {
  const std::size_t length = pattern.length;
  if (length == 0 || to < length || from > to - length) return std::nullopt;
  const std::uint8_t* data = bytes.data();
  const std::size_t last_start = to - length;  // the last place a whole match fits
  std::size_t q = from;

#if defined(__SSE2__)
  const __m128i first_mask = _mm_set1_epi8(char(pattern.mask[0]));
  const __m128i first_want = _mm_set1_epi8(char(pattern.want[0]));
  const __m128i last_mask = _mm_set1_epi8(char(pattern.mask[length - 1]));
  const __m128i last_want = _mm_set1_epi8(char(pattern.want[length - 1]));
  // Sixteen places q .. q + 15 at a time while all of them, and the bytes they look at, lie
  // inside [from, to).
  while (q + 15 <= last_start) {
    __m128i firsts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + q));
    __m128i lasts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + q + length - 1));
    __m128i hits = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(firsts, first_mask), first_want),
                                 _mm_cmpeq_epi8(_mm_or_si128(lasts, last_mask), last_want));
    unsigned bits = unsigned(_mm_movemask_epi8(hits));
    while (bits != 0) {
      std::size_t at = q + std::size_t(__builtin_ctz(bits));
      if (InnerMatches(data + at, pattern)) return at;
      bits &= bits - 1;
    }
    q += 16;
  }
#endif

  for (; q <= last_start; ++q) {
    if (EndsMatch(data + q, pattern) && InnerMatches(data + q, pattern)) return q;
  }
  return std::nullopt;
}

std::optional<std::size_t> AfterLastLineFeed(std::span<const std::uint8_t> bytes, std::size_t from,
                                             std::size_t to) {
  if (from >= to) return std::nullopt;
  const void* found = memrchr(bytes.data() + from, 0x0A, to - from);
  if (found == nullptr) return std::nullopt;
  return std::size_t(static_cast<const std::uint8_t*>(found) - bytes.data()) + 1;
}

}  // namespace fbrowse::browser
