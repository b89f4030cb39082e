// The search's inner scan over a stretch of bytes in memory: finds the first place where the
// search text occurs, letters a to z folded onto A to Z, without a call per byte. The caller
// (search.cpp) feeds it the FileWindow's bytes between slides and keeps the line start and the
// window positions; this file knows nothing about the window.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace fbrowse::browser {

inline constexpr std::size_t kSearchTextWidth = 32;
// The bytes a search text may take once written in the encoding of the view: each of its
// characters at most four bytes (UTF-32).
inline constexpr std::size_t kSearchPatternBytes = 4 * kSearchTextWidth;

// A search text made ready for the scan. A file byte b matches character i when
// (b | mask[i]) == want[i]: for the capitals A to Z mask is 20h and want the small letter, so
// both cases match; for every other character mask is 0 and only the byte itself matches.
struct SearchPattern {
  std::array<std::uint8_t, kSearchPatternBytes> mask{};
  std::array<std::uint8_t, kSearchPatternBytes> want{};
  std::size_t length = 0;  // 0: the text can match nothing (see MakeSearchPattern)
};

// Prepares the text in `text` (a field buffer's characters, or what SearchTextInUtf8 made of
// them): it ends at the first 00h byte (unless not `ends_at_nul`: a text written in units of
// UTF-16 or UTF-32 holds 00h bytes), at the end of `text` or after kSearchPatternBytes bytes. A text that holds a small letter a to z can match nothing,
// since a folded file byte is never a small letter, and so can one with a line feed after its
// first character, since a line feed ends every candidate; both get length 0, as does an empty
// text.
SearchPattern MakeSearchPattern(std::span<const std::uint8_t> text, bool ends_at_nul = true);

// The search text `text` (code page 437 bytes, as typed, ending at the first 00h or after
// kSearchTextWidth characters) as the UTF-8 text the UTF-8 view holds: ASCII as it is, every
// other byte as the UTF-8 of the character it shows. Returns the part of `out` used.
std::span<const std::uint8_t> SearchTextInUtf8(std::span<const std::uint8_t> text,
                                               std::span<std::uint8_t, kSearchPatternBytes> out);

// The byte fold of the search: 61h to 7Ah lose bit 5, every other byte stays.
constexpr std::uint8_t FoldByte(std::uint8_t b) {
  return (b >= 0x61 && b <= 0x7A) ? std::uint8_t(b & 0xDF) : b;
}

// The first q in [from, to - length] at which all `length` characters of `pattern` match the
// bytes bytes[q ...]; nullopt when there is none (and always for a pattern of length 0).
// Requires from <= to <= bytes.size().
std::optional<std::size_t> FindPattern(std::span<const std::uint8_t> bytes, std::size_t from,
                                       std::size_t to, const SearchPattern& pattern);

// The index just after the last line feed in bytes[from, to), or nullopt when there is none.
std::optional<std::size_t> AfterLastLineFeed(std::span<const std::uint8_t> bytes, std::size_t from,
                                             std::size_t to);

}  // namespace fbrowse::browser
