// Stretches of the file known to hold no line feed, kept from one command to the next as file
// offsets, so that a long line walked or drawn once is not read again by the keys after it: a
// walk forward that reaches one goes on past its end (straight to the line feed that ends it,
// where that is known), a walk back jumps to its start (and stops there when its start is known
// to be a line start), and the page drawing skips the rest of a long line past it.
//
// The set is small and fixed; runs that meet or overlap are joined, and when no place is left
// the one used longest ago gives way. What the set knows holds only while the file's bytes do:
// a file written anew forgets it (browser/file_watch.h), one that only grew keeps it (it changed
// only past its old end, which no run claims to know).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace fbrowse::browser {

// File offsets [from, to) that hold no line feed.
struct LineFeedFreeRun {
  std::uint64_t from = 0;
  std::uint64_t to = 0;             // empty when to <= from
  bool line_feed_at_to = false;     // the byte at `to` is the line feed that ends the run
  bool line_start_at_from = false;  // `from` is the file's first byte or follows a line feed
  std::uint64_t last_used = 0;      // when the run was last learned or used (KnownRuns::clock)
};

// A run shorter than this is not kept: reading it costs less than a place in the set.
inline constexpr std::uint64_t kShortestKnownRun = 4096;
// Enough for a page of long lines on the tallest display (253 rows of text).
inline constexpr std::size_t kKnownRuns = 256;

struct KnownRuns {
  std::array<LineFeedFreeRun, kKnownRuns> runs{};
  std::size_t count = 0;
  std::uint64_t clock = 0;  // counts learnings and uses, for the choice of the run to give way
};

// Adds `run` (ignored when shorter than kShortestKnownRun), joined with every run it meets or
// overlaps; a run that says otherwise about a byte (a line feed where `run` holds none, or the
// other way round) is the file's older state and is dropped.
void LearnRun(KnownRuns& known, LineFeedFreeRun run);
// The run that holds file offset `at`, or nullptr; a run found counts as used.
const LineFeedFreeRun* RunHolding(KnownRuns& known, std::uint64_t at);
// The file now ends at `size`: what lies at or past it is no longer known.
void CutRunsAt(KnownRuns& known, std::uint64_t size);
void ForgetRuns(KnownRuns& known);

}  // namespace fbrowse::browser
