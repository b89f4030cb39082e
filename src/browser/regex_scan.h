// The line-by-line search for a compiled pattern through the FileWindow, forward from a line or
// backward from one, a window of text at a time: between two slides each stretch of whole lines
// is handed to RE2 at once, with the byte before and the byte after it as context, so that ^, $
// and \b see what lies around it. Backward reads the file a half window at a time from the end
// towards the start, as forward does the other way, and within a stretch finds the last line
// that holds a match. The search is line by line: it finds the first (or last) line that holds
// a match, and in that line its leftmost match.
//
// Long lines. A line longer than half the window is searched in pieces of at least 12 KB that
// overlap by kPieceOverlap bytes, so memory stays the window's whatever the line's length. A
// match up to kPieceOverlap bytes long is always seen whole in one piece. What can be missed: a
// match longer than that which crosses the border of two pieces (`a.*z` over 20 KB of a long
// line is not found if no shorter match lies in one piece), and a match found near the end of a
// piece may be shown shorter than it is (a greedy `x+` stops at the piece's end).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "browser/browser_state.h"
#include "browser/regex_pattern.h"

namespace fbrowse::browser {

inline constexpr std::size_t kPieceOverlap = 4096;

// Where a search found its match, as file offsets.
struct FoundLine {
  std::uint64_t line_start = 0;   // first byte of the line that holds the match
  std::uint64_t match_start = 0;  // first byte of the match
  std::uint64_t match_end = 0;    // one past its last byte (a match may be empty: ^, $)
};

// The first line from the line that starts at file offset `from` (a line start) to the end of
// the data that holds a match, and its leftmost match.
std::optional<FoundLine> SearchLinesForward(Browser& b, const CompiledPattern& pattern,
                                            std::uint64_t from);

// The nearest line that ends before the line that starts at `before` (a line start) and holds a
// match, and its leftmost match (in a long line: a match; see above). Nothing before offset 0.
std::optional<FoundLine> SearchLinesBackward(Browser& b, const CompiledPattern& pattern,
                                             std::uint64_t before);

// The start of the line that holds the byte at file offset `at` (walking back through the
// window); `at` itself when it is a line start.
std::uint64_t LineStartOf(Browser& b, std::uint64_t at);

}  // namespace fbrowse::browser
