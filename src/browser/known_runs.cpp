// The set of known line-feed-free runs: joining, lookup, cutting and eviction.
#include "browser/known_runs.h"

#include <algorithm>

namespace fbrowse::browser {

namespace {

void RemoveAt(KnownRuns& known, std::size_t i) {
  known.runs[i] = known.runs[known.count - 1];
  --known.count;
}

// True when a and b tell different stories about a byte both of them cover: one holds no line
// feed where the other has its ending line feed.
bool Contradict(const LineFeedFreeRun& a, const LineFeedFreeRun& b) {
  return (a.line_feed_at_to && b.from <= a.to && a.to < b.to) ||
         (b.line_feed_at_to && a.from <= b.to && b.to < a.to);
}

// True when a and b overlap or one ends where the other begins (with no line feed between).
bool Meet(const LineFeedFreeRun& a, const LineFeedFreeRun& b) {
  return a.from <= b.to && b.from <= a.to;
}

void Join(LineFeedFreeRun& into, const LineFeedFreeRun& other) {
  if (other.from < into.from) {
    into.from = other.from;
    into.line_start_at_from = other.line_start_at_from;
  } else if (other.from == into.from) {
    into.line_start_at_from = into.line_start_at_from || other.line_start_at_from;
  }
  if (other.to > into.to) {
    into.to = other.to;
    into.line_feed_at_to = other.line_feed_at_to;
  } else if (other.to == into.to) {
    into.line_feed_at_to = into.line_feed_at_to || other.line_feed_at_to;
  }
}

}  // namespace

void LearnRun(KnownRuns& known, LineFeedFreeRun run) {
  if (run.to <= run.from || run.to - run.from < kShortestKnownRun) return;
  run.last_used = ++known.clock;
  // Joining can make the run meet others it did not meet before: go round until none is left.
  for (std::size_t i = 0; i < known.count;) {
    const LineFeedFreeRun& other = known.runs[i];
    if (Contradict(run, other)) {
      RemoveAt(known, i);
      continue;
    }
    if (Meet(run, other)) {
      Join(run, other);
      RemoveAt(known, i);
      i = 0;
      continue;
    }
    ++i;
  }
  if (known.count == kKnownRuns) {
    std::size_t oldest = 0;
    for (std::size_t i = 1; i < known.count; ++i)
      if (known.runs[i].last_used < known.runs[oldest].last_used) oldest = i;
    RemoveAt(known, oldest);
  }
  known.runs[known.count++] = run;
}

const LineFeedFreeRun* RunHolding(KnownRuns& known, std::uint64_t at) {
  for (std::size_t i = 0; i < known.count; ++i) {
    LineFeedFreeRun& run = known.runs[i];
    if (run.from <= at && at < run.to) {
      run.last_used = ++known.clock;
      return &run;
    }
  }
  return nullptr;
}

void CutRunsAt(KnownRuns& known, std::uint64_t size) {
  for (std::size_t i = 0; i < known.count;) {
    LineFeedFreeRun& run = known.runs[i];
    if (run.to > size || (run.line_feed_at_to && run.to >= size)) {
      run.to = size;
      run.line_feed_at_to = false;
    }
    if (run.to <= run.from) {
      RemoveAt(known, i);
      continue;
    }
    ++i;
  }
}

void ForgetRuns(KnownRuns& known) {
  known.count = 0;
}

}  // namespace fbrowse::browser
