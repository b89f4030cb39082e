// The leads of a search over shown terminal text. One pass over the bytes, sixteen or thirty-two
// places at a time, tests each place for the text's first and last character (as FindPattern
// does), for a backspace, and for an escape (after a byte of the text's first characters, where
// the processor can look that up); only the places that pass are looked at one by one.
#include "browser/shown_match_leads.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <immintrin.h>
#endif
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <cpuid.h>
#endif

#include "browser/terminal_text_decoder.h"
#include "platform/key_codes.h"

namespace fbrowse::browser {

namespace {

bool CharacterMatches(std::uint8_t byte, const SearchPattern& p, std::size_t i) {
  return std::uint8_t(byte | p.mask[i]) == p.want[i];
}

bool OccursAt(const std::uint8_t* at, const SearchPattern& p) {
  for (std::size_t i = 0; i < p.length; ++i)
    if (!CharacterMatches(at[i], p, i)) return false;
  return true;
}

// Whether the escape at bytes[e] can be the first escape inside a match: the k bytes before it
// are the text's first k characters, for some k from 1 to length - 1 (those before bytes[0] are
// not known, and may be).
bool EscapeMayLead(const std::uint8_t* bytes, std::size_t e, const MatchLeads& leads) {
  const SearchPattern& p = leads.pattern;
  if (e == 0) return p.length > 1;
  if (leads.in_prefix[bytes[e - 1]] == 0) return false;
  for (std::size_t k = 1; k < p.length; ++k) {
    if (!CharacterMatches(bytes[e - 1], p, k - 1)) continue;
    std::size_t i = k > e ? k - e : 0;  // bytes[e - k + i] is the first known
    while (i + 1 < k && CharacterMatches(bytes[e - k + i], p, i)) ++i;
    if (i + 1 >= k) return true;
  }
  return false;
}

#if defined(__SSE2__) && defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// Whether AVX2 code runs here: the processor has AVX2 and the system saves the vector
// registers it uses. Asked of the processor itself: the compiler's own check starts a table of
// every feature with the program, whose code lies far from the rest of what runs.
bool RunsAvx2() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d) == 0 || (c & bit_OSXSAVE) == 0 || (c & bit_AVX) == 0)
    return false;
  unsigned low = 0, high = 0;
  __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  if ((low & 0x6) != 0x6) return false;  // the XMM and YMM state
  if (__get_cpuid_count(7, 0, &a, &b, &c, &d) == 0) return false;
  return (b & bit_AVX2) != 0;
}
#endif

}  // namespace

bool LeadsFindMatches(const SearchPattern& pattern) {
  for (std::size_t i = 0; i < pattern.length; ++i) {
    const std::uint8_t c = pattern.want[i];
    if (c == kEscape || c == kBackspace || c == platform::kCharLineFeed) return false;
  }
  return true;
}

MatchLeads MakeMatchLeads(const SearchPattern& pattern) {
  MatchLeads leads;
  leads.pattern = pattern;
  for (std::size_t i = 0; i + 1 < pattern.length; ++i) {
    for (unsigned c = 0; c < 256; ++c)
      if (CharacterMatches(std::uint8_t(c), pattern, i)) leads.in_prefix[c] = 1;
  }
  // Each high half that a byte of the set has gets a bit of its own, while there are bits (then
  // they are shared: the tables let more bytes through, which the test alone then turns away).
  std::array<std::uint8_t, 16> bit_of_high{};
  unsigned bits_given = 0;
  for (unsigned c = 0; c < 256; ++c) {
    if (leads.in_prefix[c] == 0) continue;
    const unsigned high = c >> 4;
    if (bit_of_high[high] == 0) bit_of_high[high] = std::uint8_t(1u << (bits_given++ % 8));
    leads.by_high_half[high] = bit_of_high[high];
    leads.by_low_half[c & 0x0F] |= bit_of_high[high];
  }
#if defined(__SSE2__) && defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
  static const bool avx2 = RunsAvx2();
  leads.thirty_two_at_a_time = avx2;
#endif
  return leads;
}

namespace {

// Whether the place `at` of bytes[.., to) is a lead.
bool IsLead(const std::uint8_t* data, std::size_t at, std::size_t to, const MatchLeads& leads) {
  const std::uint8_t c = data[at];
  if (c == kEscape) return EscapeMayLead(data, at, leads);
  if (c == kBackspace) return true;
  return at + leads.pattern.length <= to && OccursAt(data + at, leads.pattern);
}

#if defined(__SSE2__)
// The places of `bits` (of the block at q) that are leads: the first, if any.
inline std::optional<std::size_t> LeadAmong(unsigned bits, const std::uint8_t* data, std::size_t q,
                                            std::size_t to, const MatchLeads& leads) {
  while (bits != 0) {
    const std::size_t at = q + std::size_t(__builtin_ctz(bits));
    if (IsLead(data, at, to, leads)) return at;
    bits &= bits - 1;
  }
  return std::nullopt;
}

// Sixteen places at a time from q while the text fits after each of them, each escape looked at
// alone; q is left where the blocks end.
std::optional<std::size_t> BlocksOfSixteen(const std::uint8_t* data, std::size_t& q,
                                           std::size_t to, const MatchLeads& leads) {
  const SearchPattern& p = leads.pattern;
  const std::size_t length = p.length;
  const __m128i first_mask = _mm_set1_epi8(char(p.mask[0]));
  const __m128i first_want = _mm_set1_epi8(char(p.want[0]));
  const __m128i last_mask = _mm_set1_epi8(char(p.mask[length - 1]));
  const __m128i last_want = _mm_set1_epi8(char(p.want[length - 1]));
  const __m128i escape = _mm_set1_epi8(char(kEscape)), backspace = _mm_set1_epi8(char(kBackspace));
  for (; q + 15 + length <= to; q += 16) {
    const __m128i firsts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + q));
    const __m128i lasts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + q + length - 1));
    const __m128i occurs =
        _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(firsts, first_mask), first_want),
                      _mm_cmpeq_epi8(_mm_or_si128(lasts, last_mask), last_want));
    const __m128i special =
        _mm_or_si128(_mm_cmpeq_epi8(firsts, escape), _mm_cmpeq_epi8(firsts, backspace));
    const unsigned bits = unsigned(_mm_movemask_epi8(_mm_or_si128(occurs, special)));
    if (bits != 0)
      if (auto at = LeadAmong(bits, data, q, to, leads)) return at;
  }
  return std::nullopt;
}

#if defined(__GNUC__)
struct Block {
  std::size_t at;  // where the block of thirty-two places starts
  unsigned places;  // those that may be leads; 0: none up to where the blocks end
};

// Thirty-two places at a time from `at` while the text fits after each of them, with the byte
// before each escape looked up in two tables of sixteen (by its low and its high half), so that
// only the escapes after a byte of the text's first characters are looked at alone: the first
// block that has a place to look at. at >= 1. The upper halves of the registers are cleared
// before it returns, so that the code after it runs at full speed.
__attribute__((target("avx2"))) Block NextBlockOfThirtyTwo(const std::uint8_t* data,
                                                           std::size_t at, std::size_t to,
                                                           const MatchLeads& leads) {
  const SearchPattern& p = leads.pattern;
  const std::size_t length = p.length;
  const __m256i first_mask = _mm256_set1_epi8(char(p.mask[0]));
  const __m256i first_want = _mm256_set1_epi8(char(p.want[0]));
  const __m256i last_mask = _mm256_set1_epi8(char(p.mask[length - 1]));
  const __m256i last_want = _mm256_set1_epi8(char(p.want[length - 1]));
  const __m256i escape = _mm256_set1_epi8(char(kEscape));
  const __m256i backspace = _mm256_set1_epi8(char(kBackspace));
  const __m256i low = _mm256_broadcastsi128_si256(
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(leads.by_low_half.data())));
  const __m256i high = _mm256_broadcastsi128_si256(
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(leads.by_high_half.data())));
  const __m256i halves = _mm256_set1_epi8(0x0F);
  unsigned places = 0;
  for (; at + 31 + length <= to; at += 32) {
    const __m256i firsts = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at));
    const __m256i lasts =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at + length - 1));
    const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at - 1));
    const __m256i occurs =
        _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(firsts, first_mask), first_want),
                         _mm256_cmpeq_epi8(_mm256_or_si256(lasts, last_mask), last_want));
    const __m256i in_prefix = _mm256_and_si256(
        _mm256_shuffle_epi8(low, _mm256_and_si256(before, halves)),
        _mm256_shuffle_epi8(high, _mm256_and_si256(_mm256_srli_epi16(before, 4), halves)));
    const __m256i leading_escapes = _mm256_andnot_si256(
        _mm256_cmpeq_epi8(in_prefix, _mm256_setzero_si256()), _mm256_cmpeq_epi8(firsts, escape));
    places = unsigned(_mm256_movemask_epi8(_mm256_or_si256(
        _mm256_or_si256(occurs, leading_escapes), _mm256_cmpeq_epi8(firsts, backspace))));
    if (places != 0) break;
  }
  _mm256_zeroupper();
  return {at, places};
}

// Finds the leads with NextBlockOfThirtyTwo from q (>= 1), leaving q where its blocks end.
std::optional<std::size_t> BlocksOfThirtyTwo(const std::uint8_t* data, std::size_t& q,
                                             std::size_t to, const MatchLeads& leads) {
  for (;;) {
    const Block block = NextBlockOfThirtyTwo(data, q, to, leads);
    q = block.at;
    if (block.places == 0) return std::nullopt;
    if (auto at = LeadAmong(block.places, data, q, to, leads)) return at;
    q += 32;
  }
}

#endif
#endif

}  // namespace

std::optional<std::size_t> NextLead(std::span<const std::uint8_t> bytes, std::size_t from,
                                    std::size_t to, const MatchLeads& leads) {
  if (leads.pattern.length == 0) return std::nullopt;
  const std::uint8_t* data = bytes.data();
  std::size_t q = from;
  if (q == 0 && q < to) {
    if (IsLead(data, 0, to, leads)) return 0;
    ++q;
  }
#if defined(__SSE2__)
#if defined(__GNUC__)
  if (leads.thirty_two_at_a_time) {
    if (auto at = BlocksOfThirtyTwo(data, q, to, leads)) return at;
  } else if (auto at = BlocksOfSixteen(data, q, to, leads)) {
    return at;
  }
#else
  if (auto at = BlocksOfSixteen(data, q, to, leads)) return at;
#endif
#endif
  for (; q < to; ++q)
    if (IsLead(data, q, to, leads)) return q;
  return std::nullopt;
}

std::optional<std::size_t> LastReadingStart(std::span<const std::uint8_t> bytes,
                                            std::size_t from, std::size_t to) {
  if (from >= to) return std::nullopt;
  const void* escape = memrchr(bytes.data() + from, kEscape, to - from);
  const std::size_t after = escape ? std::size_t(static_cast<const std::uint8_t*>(escape) -
                                                 bytes.data()) + 1
                                   : from;
  const void* line_feed = memrchr(bytes.data() + after, platform::kCharLineFeed, to - after);
  if (line_feed) return std::size_t(static_cast<const std::uint8_t*>(line_feed) - bytes.data());
  if (escape) return after - 1;
  return std::nullopt;
}

}  // namespace fbrowse::browser
