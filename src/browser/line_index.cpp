// Counting lines through the FileWindow, and the index of places counted before.
#include "browser/line_index.h"

#include <bit>
#include <cstring>

#include "browser/browser_state.h"
#include "browser/file_window.h"
#include "platform/key_codes.h"

namespace fbrowse::browser {

namespace {

// A long count also notes where it has been, this often, so that the next count near there
// starts close by.
constexpr std::uint64_t kNoteEvery = std::uint64_t{32} << 20;

// What a count has read so far, for its watch.
struct CountProgress {
  std::uint64_t read = 0;
  std::uint64_t next_look = kCountStepBytes;
  bool told = false;

  // True when the watch stops the count after `n` more bytes.
  bool Advance(Browser& b, const CountWatch& watch, std::uint64_t n) {
    read += n;
    if (read < next_look) return false;
    next_look = read + kCountStepBytes;
    if (!told && read >= kQuietCountBytes) {
      told = true;
      if (watch.begin) watch.begin(b);
    }
    const bool key = watch.key_waiting && watch.key_waiting(b);
    if (!told || !key) return false;
    if (watch.take_key) watch.take_key(b);
    return true;
  }
};

// Notes the start of the line after the last line feed of [from, to) as line `line`, when
// enough has been read since the last note.
void NoteOnTheWay(Browser& b, LineIndex& index, WindowPosition from, WindowPosition to,
                  std::uint64_t line, std::uint64_t& last_note) {
  if (FileOffsetOf(b, to) - last_note < kNoteEvery) return;
  const void* lf =
      memrchr(b.window.bytes.data() + from, platform::kCharLineFeed, std::size_t(to - from));
  if (lf == nullptr) return;
  const WindowPosition after = static_cast<const std::uint8_t*>(lf) - b.window.bytes.data() + 1;
  last_note = FileOffsetOf(b, after);
  NoteLinePlace(index, {last_note, line});
}

}  // namespace

std::size_t CountLineFeeds(const std::uint8_t* bytes, std::size_t n) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  constexpr std::uint64_t kLineFeeds = 0x0A0A0A0A0A0A0A0AULL;
  std::size_t count = 0;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    const std::uint64_t x = word ^ kLineFeeds;  // a zero byte where a line feed was
    // The top bit of each byte that is zero, and of no other (no borrow between bytes).
    const std::uint64_t zero = ~(((x & kLow7) + kLow7) | x | kLow7);
    count += std::size_t(std::popcount(zero));
  }
  for (; i < n; ++i) count += bytes[i] == platform::kCharLineFeed;
  return count;
}

void NoteLinePlace(LineIndex& index, LinePlace place) {
  std::size_t at = 0;
  while (at < index.count && index.places[at].offset < place.offset) ++at;
  if (at < index.count && index.places[at].offset == place.offset) return;
  if (index.count == kLinePlaces) {
    // Make room: drop the place (never the first) that lies closest after its neighbour.
    std::size_t drop = 1;
    for (std::size_t i = 2; i < index.count; ++i) {
      if (index.places[i].offset - index.places[i - 1].offset <
          index.places[drop].offset - index.places[drop - 1].offset)
        drop = i;
    }
    for (std::size_t i = drop; i + 1 < index.count; ++i) index.places[i] = index.places[i + 1];
    --index.count;
    if (drop < at) --at;
  }
  for (std::size_t i = index.count; i > at; --i) index.places[i] = index.places[i - 1];
  index.places[at] = place;
  ++index.count;
}

LinePlace PlaceAtOrBefore(const LineIndex& index, std::uint64_t offset) {
  LinePlace best = index.places[0];
  for (std::size_t i = 0; i < index.count && index.places[i].offset <= offset; ++i)
    best = index.places[i];
  return best;
}

LinePlace PlaceForLine(const LineIndex& index, std::uint64_t line) {
  LinePlace best = index.places[0];
  for (std::size_t i = 0; i < index.count && index.places[i].line <= line; ++i)
    best = index.places[i];
  return best;
}

void ForgetLinePlaces(LineIndex& index) {
  index.count = 1;
}

CountResult CountLinesTo(Browser& b, LineIndex& index, std::uint64_t line_start,
                         const CountWatch& watch) {
  LinePlace place = PlaceAtOrBefore(index, line_start);
  std::uint64_t last_note = place.offset;
  CountProgress progress;
  while (place.offset < line_start) {
    WindowPosition p = PositionOf(b, place.offset);
    if (!ReadyForward(b, p)) return {CountOutcome::ended, place};
    const WindowPosition limit = DataLimit(b);
    const std::uint64_t left = line_start - place.offset;
    const WindowPosition to = left < std::uint64_t(limit - p) ? p + WindowPosition(left) : limit;
    place.line += CountLineFeeds(b.window.bytes.data() + p, std::size_t(to - p));
    place.offset = FileOffsetOf(b, to);
    NoteOnTheWay(b, index, p, to, place.line, last_note);
    if (place.offset < line_start && progress.Advance(b, watch, std::uint64_t(to - p)))
      return {CountOutcome::stopped, place};
  }
  NoteLinePlace(index, place);
  return {CountOutcome::done, place};
}

CountResult FindLine(Browser& b, LineIndex& index, std::uint64_t line, const CountWatch& watch) {
  LinePlace place = PlaceForLine(index, line);
  std::uint64_t last_note = place.offset;
  CountProgress progress;
  while (place.line < line) {
    WindowPosition p = PositionOf(b, place.offset);
    if (!ReadyForward(b, p)) return {CountOutcome::ended, place};
    const WindowPosition limit = DataLimit(b);
    const std::uint8_t* bytes = b.window.bytes.data();
    const std::size_t here = CountLineFeeds(bytes + p, std::size_t(limit - p));
    if (place.line + here < line) {
      place.line += here;
      place.offset = FileOffsetOf(b, limit);
      NoteOnTheWay(b, index, p, limit, place.line, last_note);
      if (progress.Advance(b, watch, std::uint64_t(limit - p)))
        return {CountOutcome::stopped, place};
      continue;
    }
    // The line feed that ends the line before it lies in this stretch.
    while (place.line < line) {
      const void* lf = std::memchr(bytes + p, platform::kCharLineFeed, std::size_t(limit - p));
      p = static_cast<const std::uint8_t*>(lf) - bytes + 1;
      ++place.line;
    }
    place.offset = FileOffsetOf(b, p);
  }
  // A line start at the end of the data is no line: the one before was the last.
  WindowPosition p = PositionOf(b, place.offset);
  if (!ReadyForward(b, p)) return {CountOutcome::ended, place};
  NoteLinePlace(index, place);
  return {CountOutcome::done, place};
}

}  // namespace fbrowse::browser
