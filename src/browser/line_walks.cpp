// The shared line walks over the FileWindow and the known line-feed-free runs.
#include "browser/line_walks.h"

#include <string.h>  // memrchr

#include <cstring>

#include "browser/file_window.h"
#include "browser/known_runs.h"
#include "platform/key_codes.h"

namespace fbrowse::browser {

LineEnd WalkToLineFeed(Browser& b, WindowPosition p, bool line_start) {
  LineFeedFreeRun seen{.from = FileOffsetOf(b, p), .line_start_at_from = line_start};
  bool found = false;
  for (;;) {
    // A known run is passed over before the window is made to hold it.
    if (const LineFeedFreeRun* run = RunHolding(b.known_runs, FileOffsetOf(b, p))) {
      p = PositionOf(b, run->to);
      continue;
    }
    if (!ReadyForward(b, p)) break;
    const WindowPosition limit = DataLimit(b);
    const std::uint8_t* bytes = b.window.bytes.data();
    const void* lf = std::memchr(bytes + p, platform::kCharLineFeed, std::size_t(limit - p));
    if (lf) {
      p = WindowPosition(static_cast<const std::uint8_t*>(lf) - bytes);
      found = true;
      break;
    }
    p = limit;
  }
  // A run may reach past an end of the data that this command has met (a read that failed):
  // the data ends where the window says.
  if (!found && b.window.data_end != kFull && p > b.window.data_end) p = b.window.data_end;
  seen.to = FileOffsetOf(b, p);
  seen.line_feed_at_to = found;
  LearnLineFeedFreeRun(b, seen);
  return {p, found};
}

WindowPosition WalkBackToLineStart(Browser& b, WindowPosition p) {
  if (!ReadyBackward(b, p)) return p;
  LineFeedFreeRun seen{.to = FileOffsetOf(b, p)};
  seen.line_feed_at_to =
      p < DataLimit(b) && b.window.bytes[std::size_t(p)] == platform::kCharLineFeed;
  bool found = false;
  for (;;) {
    const std::uint64_t at = FileOffsetOf(b, p);
    if (const LineFeedFreeRun* run = at > 0 ? RunHolding(b.known_runs, at - 1) : nullptr) {
      found = run->line_start_at_from;
      p = PositionOf(b, run->from);
      if (found) break;
      continue;
    }
    if (!ReadyBackward(b, p)) break;
    const std::uint8_t* bytes = b.window.bytes.data();
    const void* lf = memrchr(bytes, platform::kCharLineFeed, std::size_t(p));
    if (lf) {
      p = WindowPosition(static_cast<const std::uint8_t*>(lf) - bytes) + 1;
      found = true;
      break;
    }
    p = 0;
  }
  seen.from = FileOffsetOf(b, p);
  seen.line_start_at_from = found || seen.from == 0;
  LearnLineFeedFreeRun(b, seen);
  return p;
}

bool KnownLineStart(Browser& b, WindowPosition p) {
  const std::uint64_t at = FileOffsetOf(b, p);
  if (at == 0) return true;
  if (p > 0 && p <= DataLimit(b))
    return b.window.bytes[std::size_t(p - 1)] == platform::kCharLineFeed;
  const KnownRuns& k = b.known_runs;
  for (std::size_t i = 0; i < k.count; ++i)
    if (k.runs[i].line_feed_at_to && k.runs[i].to + 1 == at) return true;
  return false;
}

void LearnLineFeedFreeRun(Browser& b, const LineFeedFreeRun& run) {
  LearnRun(b.known_runs, run);
}

}  // namespace fbrowse::browser
