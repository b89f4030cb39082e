// Where in the bytes of terminal text a match of the search over its shown text may lie, found
// at memory speed over the file bytes without reading the text as shown (shown_text_scan.h reads
// it only from just before each such place). A match of the shown text either
// - holds no escape and no backspace in its file bytes: then they are the search text itself, an
//   occurrence in the file bytes (one may also lie inside a sequence's parameters, or be
//   overstruck: reading decides);
// - holds an escape, and no backspace before its first escape E: the bytes just before E are
//   shown as themselves and are the search text's first k characters, for some k below its
//   length;
// - or holds a backspace.
// Each of these places (the occurrence's first byte, the escape, the backspace) is a lead. Text
// read as shown from any escape or line feed on shows what it shows when read from further back
// (only the styles differ), so a match that starts at or before a lead starts at or after the
// last escape or line feed before it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "browser/search_scan.h"

namespace fbrowse::browser {

// A search text made ready for finding leads.
struct MatchLeads {
  SearchPattern pattern;
  // 1 for a byte that can be one of the first length - 1 characters of the text.
  std::array<std::uint8_t, 256> in_prefix{};
  // The same set for sixteen bytes at a time: byte c may be in it when
  // by_low_half[c & 15] & by_high_half[c >> 4] is not 0.
  std::array<std::uint8_t, 16> by_low_half{};
  std::array<std::uint8_t, 16> by_high_half{};
  // Where the processor can (AVX2): thirty-two places at a time, escapes filtered by the byte
  // before them; else sixteen, each escape looked at alone. The same leads either way.
  bool thirty_two_at_a_time = false;
};

// False when the text holds an escape, a backspace or a line feed, where leads do not say where
// its matches may be.
bool LeadsFindMatches(const SearchPattern& pattern);
MatchLeads MakeMatchLeads(const SearchPattern& pattern);

// The first lead in bytes[from, to): an occurrence only where the whole text lies before `to`.
// The escape's test reads the bytes before it, back to bytes[0]; where it would need bytes
// before bytes[0], the escape is a lead. Requires from <= to <= bytes.size(). None for a text
// of length 0.
std::optional<std::size_t> NextLead(std::span<const std::uint8_t> bytes, std::size_t from,
                                    std::size_t to, const MatchLeads& leads);

// The last escape or line feed in bytes[from, to): a place where reading the shown text can
// start.
std::optional<std::size_t> LastReadingStart(std::span<const std::uint8_t> bytes,
                                            std::size_t from, std::size_t to);

}  // namespace fbrowse::browser
