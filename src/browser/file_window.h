// The FileWindow: 32,768 bytes of the file in two halves of 16,384, through which every reader
// walks the file one byte at a time (NextByte, PrevByte) or a run of bytes at a time
// (ReadyForward, ReadyBackward and the window's bytes). Walking off either end slides the window
// by 16,384 bytes and moves every kept position of the browser with the data.
//
// Positions beyond the window. A window position counts from the window's first byte, and the
// window slides in fixed 16 KB steps, so a page that spans more than 16 KB of text or a line
// longer than 16 KB could carry a kept position (top_of_page, search_line_start, ...) off the
// window. Here a WindowPosition is a signed 64-bit number: a position that the window has slid
// away from keeps naming the same file byte (window_position + position), below 0 or above
// 32,768. Every slide and every reload moves all kept positions by the same amount, so they
// always agree with each other and with the window. When a reader is given a position outside
// the window, the window is reloaded around it: its first byte moves to a multiple of 16,384
// near the position (one read of 32,768 bytes) and the reader goes on. So every command sees
// exactly the bytes it would see through a window of unlimited size; the window keeps its size,
// its halves and its 16 KB slides.
//
// File offsets are 64-bit, so files over 4 GiB are shown as they are.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "browser/browser_state.h"

namespace fbrowse::browser {

// Which way the reader that needs a read is going: a failed read ends the data at its first
// byte for a reader going forward, and starts it after its last byte for one going backward,
// for the rest of the command (browser_state.h).
enum class ReadDirection { forward, backward };

// The one routine that reads the file: the bytes [f, f + into.size()) into `into`. Bytes that
// a failed read of the same command has made unreadable are not read again: the read stops
// short of them; a read answered fail makes them so (from f on for a reader going forward, up
// to the read's end for one going backward). `got` counts the bytes read (0 for a failed
// read); `whole` is false when the read failed or stopped short so.
struct FileRead {
  std::size_t got = 0;
  bool whole = true;
};
FileRead ReadFileBytes(Browser& b, std::uint64_t f, std::span<std::uint8_t> into,
                       ReadDirection direction = ReadDirection::forward);

// n bytes at file offset f into the window at d, for a file read in place no further than the
// size its last look found (browser/file_watch.h). A short read (or a failed one, counted as 0
// bytes) sets data_end to where the data stops. False when the read failed or stopped short
// at a failed read's place (the data then ends there).
bool ReadIntoWindow(Browser& b, std::uint64_t f, WindowPosition d, std::size_t n,
                    ReadDirection direction = ReadDirection::forward);

// Makes sure the window holds the start of the file, sets horizontal_offset to 0 and returns
// the position of the file's first byte. Reads nothing when the window starts there already.
WindowPosition LoadFromStart(Browser& b);

void SlideForward(Browser& b);
// False, with the window left as it was, when the half before it cannot be read.
bool SlideBackward(Browser& b);

// Reloads the window so that its first byte is file offset `base` (a multiple of 16,384),
// moving the kept positions and `p` with the data. Reads nothing if it starts there already.
void MoveWindowTo(Browser& b, std::uint64_t base, WindowPosition& p);

// The positions below the data limit hold file data.
inline WindowPosition DataLimit(const Browser& b) {
  return b.window.data_end < kWindowEnd ? b.window.data_end : kWindowEnd;
}

inline std::uint64_t FileOffsetOf(const Browser& b, WindowPosition p) {
  return std::uint64_t(WindowPosition(b.window.window_position) + p);
}
inline WindowPosition PositionOf(const Browser& b, std::uint64_t offset) {
  return WindowPosition(offset) - WindowPosition(b.window.window_position);
}

bool ReadyForwardSlow(Browser& b, WindowPosition& p);
bool ReadyBackwardSlow(Browser& b, WindowPosition& p);

// True when p names a byte that NextByte would return; slides or reloads the window as needed
// (moving p), so that afterwards 0 <= p < DataLimit(b). False at the end of the data.
inline bool ReadyForward(Browser& b, WindowPosition& p) {
  if (p >= 0 && p < DataLimit(b)) return true;
  return ReadyForwardSlow(b, p);
}

// True when there is a byte before p; slides or reloads the window as needed (moving p), so
// that afterwards 0 < p <= DataLimit(b). False at the file's first byte.
inline bool ReadyBackward(Browser& b, WindowPosition& p) {
  if (p > 0 && p <= DataLimit(b)) return true;
  return ReadyBackwardSlow(b, p);
}

// The byte at p, with p moved past it; nullopt (end) at the end of the data, p unchanged
// except for a slide.
inline std::optional<std::uint8_t> NextByte(Browser& b, WindowPosition& p) {
  if (!ReadyForward(b, p)) return std::nullopt;
  return b.window.bytes[std::size_t(p++)];
}

// The byte before p, with p moved onto it; nullopt (start) at the file's first byte.
inline std::optional<std::uint8_t> PrevByte(Browser& b, WindowPosition& p) {
  if (!ReadyBackward(b, p)) return std::nullopt;
  return b.window.bytes[std::size_t(--p)];
}

// Brings b.file up to date with what a stream has delivered so far and whether more will come;
// a file read in place keeps the size it was opened with (browser/file_watch.h watches it).
void NoteStreamFacts(Browser& b);

// If an earlier command found the end of the data at data_end, reads there again (the file
// may have grown). True when more data came.
bool ReadAgainAtDataEnd(Browser& b);

// How far before the end of the file End starts to read on as a reader walking forward would.
inline constexpr std::uint64_t kEndRun = std::uint64_t{1} << 20;

// Reads on until the window holds the end of the data, as a reader walking forward does (a slide
// at a time), so that it stops where a failed read would stop that reader; from further off than
// kEndRun before the end that the system reports, it first jumps there. Afterwards data_end is
// not full.
void ReadToDataEnd(Browser& b);

}  // namespace fbrowse::browser
