// Line numbers: the lines of the file counted from its start, or from the nearest place whose
// number a count has found before (a small index of such places, kept sorted by offset), for
// going to a line and for telling the top line's number. A count runs through the FileWindow
// half a window at a time, so a count over the whole file reads it once and holds no more than
// the window. A long count tells the user (CountWatch::begin) and stops when a key waits
// (CountWatch::stop); on a stream it counts as far as the data has arrived.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace fbrowse::browser {

struct Browser;

// The start of line `line` (line 1 starts at offset 0).
struct LinePlace {
  std::uint64_t offset = 0;
  std::uint64_t line = 1;
};

inline constexpr std::size_t kLinePlaces = 64;

struct LineIndex {
  std::array<LinePlace, kLinePlaces> places{};  // sorted by offset; places[0] is line 1 at 0
  std::size_t count = 1;
};

// Notes a place; when the index is full, the place closest after its neighbour gives way.
void NoteLinePlace(LineIndex& index, LinePlace place);
// The known place nearest before `offset` (at it included) / before line `line`.
LinePlace PlaceAtOrBefore(const LineIndex& index, std::uint64_t offset);
LinePlace PlaceForLine(const LineIndex& index, std::uint64_t line);
// Forgets every place but the first (the file was cut under the index).
void ForgetLinePlaces(LineIndex& index);

// Counted quietly up to this many bytes; past it the user is told and a key stops the count.
// At the speed of a count on a machine of today (several GB/s from the page cache, some
// hundreds of MB/s from a disk), about a tenth of a second.
inline constexpr std::uint64_t kQuietCountBytes = std::uint64_t{64} << 20;
// How often a count looks at the keyboard: from the start, so that the terminal's input is
// read now and then (the backend's watch of a long busy time then stays away), and once the
// user has been told, a waiting key stops the count.
inline constexpr std::uint64_t kCountStepBytes = std::uint64_t{1} << 20;

struct CountWatch {
  void (*begin)(Browser& b) = nullptr;        // the count has passed kQuietCountBytes
  bool (*key_waiting)(Browser& b) = nullptr;  // asked every kCountStepBytes
  void (*take_key)(Browser& b) = nullptr;     // the key that stops the count, once told
};

enum class CountOutcome : std::uint8_t {
  done,     // counted to where it was asked
  ended,    // the data ended first: the place is the last line's start
  stopped,  // the watch stopped it
};

struct CountResult {
  CountOutcome outcome = CountOutcome::done;
  LinePlace place;
};

// The number of the line that starts at `line_start` (a line start).
CountResult CountLinesTo(Browser& b, LineIndex& index, std::uint64_t line_start,
                         const CountWatch& watch);
// The start of line `line` (1 or more); with `ended`, the start of the data's last line.
CountResult FindLine(Browser& b, LineIndex& index, std::uint64_t line, const CountWatch& watch);

// The number of line feeds in bytes[0, n).
std::size_t CountLineFeeds(const std::uint8_t* bytes, std::size_t n);

}  // namespace fbrowse::browser
