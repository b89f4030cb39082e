// The pattern search over terminal text as it is shown (shown_text_reader.h): the text is read
// into the shown-text buffer a piece at a time from a line start, whole lines are handed to
// RE2, and a match maps back to the file bytes of the characters it covers. A line longer than
// the buffer is searched in pieces that overlap by kShownOverlap bytes of shown text, so a
// match longer than that which crosses the border of two pieces can be missed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "browser/browser_state.h"
#include "browser/regex_pattern.h"
#include "browser/regex_scan.h"

namespace fbrowse::browser {

inline constexpr std::size_t kShownOverlap = 512;

// What the reading of shown lines does at each match it meets.
enum class ShownVisit : std::uint8_t {
  first_match,  // stop at the first match
  last_line,    // remember the first match of each line; the last one is the answer
  every_match,  // call on every match, lines up to `lines`
};

// Searches the shown text of the lines from `from` (a line start) to `to` (a file offset: the
// text of bytes before it; the line feed at `to`, if any, ends the last line), visiting as
// `visit` says. With every_match, calls `each` on each match of the first `lines` lines (until it
// returns false) and returns nothing.
std::optional<FoundLine> SearchShownLines(Browser& b, const CompiledPattern& pattern,
                                          std::uint64_t from, std::uint64_t to, ShownVisit visit,
                                          std::uint64_t lines = 0,
                                          bool (*each)(Browser&, const FoundLine&) = nullptr);

}  // namespace fbrowse::browser
