// The leads of a search over shown terminal text. One pass over the bytes, sixteen places at a
// time, tests each place for the text's first and last character (as FindPattern does) and for
// an escape or a backspace; only the places that pass are looked at one by one.
#include "browser/shown_match_leads.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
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
// are the text's first k characters, for some k from 1 to length - 1.
bool EscapeMayLead(const std::uint8_t* bytes, std::size_t e, const MatchLeads& leads) {
  const SearchPattern& p = leads.pattern;
  if (e == 0) return p.length > 1;
  if (leads.in_prefix[bytes[e - 1]] == 0) return false;
  for (std::size_t k = 1; k < p.length; ++k) {
    if (k > e) return true;  // the bytes before bytes[0] are not known
    const std::uint8_t* at = bytes + (e - k);
    if (!CharacterMatches(at[k - 1], p, k - 1)) continue;
    std::size_t i = 0;
    while (i + 1 < k && CharacterMatches(at[i], p, i)) ++i;
    if (i + 1 == k) return true;
  }
  return false;
}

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
  return leads;
}

std::optional<std::size_t> NextLead(std::span<const std::uint8_t> bytes, std::size_t from,
                                    std::size_t to, const MatchLeads& leads) {
  const SearchPattern& p = leads.pattern;
  const std::size_t length = p.length;
  if (length == 0) return std::nullopt;
  const std::uint8_t* data = bytes.data();
  auto lead = [&](std::size_t at) {
    const std::uint8_t c = data[at];
    if (c == kEscape) return EscapeMayLead(data, at, leads);
    if (c == kBackspace) return true;
    return at + length <= to && OccursAt(data + at, p);
  };
  std::size_t q = from;
#if defined(__SSE2__)
  const __m128i first_mask = _mm_set1_epi8(char(p.mask[0]));
  const __m128i first_want = _mm_set1_epi8(char(p.want[0]));
  const __m128i last_mask = _mm_set1_epi8(char(p.mask[length - 1]));
  const __m128i last_want = _mm_set1_epi8(char(p.want[length - 1]));
  const __m128i escape = _mm_set1_epi8(char(kEscape)), backspace = _mm_set1_epi8(char(kBackspace));
  // Sixteen places while the text fits after each of them.
  for (; q + 15 + length <= to; q += 16) {
    const __m128i firsts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + q));
    const __m128i lasts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + q + length - 1));
    const __m128i occurs =
        _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(firsts, first_mask), first_want),
                      _mm_cmpeq_epi8(_mm_or_si128(lasts, last_mask), last_want));
    const __m128i special =
        _mm_or_si128(_mm_cmpeq_epi8(firsts, escape), _mm_cmpeq_epi8(firsts, backspace));
    unsigned bits = unsigned(_mm_movemask_epi8(_mm_or_si128(occurs, special)));
    while (bits != 0) {
      const std::size_t at = q + std::size_t(__builtin_ctz(bits));
      if (lead(at)) return at;
      bits &= bits - 1;
    }
  }
#endif
  for (; q < to; ++q)
    if (lead(q)) return q;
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
