// The FileWindow: reading, sliding and reloading, with the kept positions moved along.
#include "browser/file_window.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace fbrowse::browser {

namespace {

// Every position the browser keeps moves with the data, on slides in both directions and on
// reloads, so that each one goes on naming the same file byte.
void MoveKeptPositions(Browser& b, WindowPosition delta) {
  b.top_of_page += delta;
  b.page_end += delta;
  b.match_start += delta;
  b.match_end += delta;
  b.search_line_start += delta;
}

std::uint64_t AlignDown(std::uint64_t offset) {
  return offset & ~std::uint64_t(kHalfWindow - 1);
}

// Moves the window's first byte to file offset `base` without reading: the kept positions and p
// move with it. The caller reads the window's bytes.
void PlaceWindowAt(Browser& b, std::uint64_t base, WindowPosition& p) {
  if (b.window.window_position != kNothingLoaded) {
    WindowPosition delta = WindowPosition(b.window.window_position) - WindowPosition(base);
    MoveKeptPositions(b, delta);
    p += delta;
  }
  b.window.window_position = base;
}

// Reloads around p for a reader going forward (p lands in the lower half) or backward (the
// byte before p lands in the upper half where the file allows).
void ReloadAround(Browser& b, WindowPosition& p, bool backward) {
  WindowPosition at = WindowPosition(b.window.window_position) + p;
  if (at < 0) at = 0;
  std::uint64_t offset = std::uint64_t(at);
  std::uint64_t base;
  if (!backward) {
    // The two halves are read one after the other, as a reader walking forward would read
    // them a slide at a time, so that a failing read ends the data where it would end for that
    // reader (a jump over a known run lands here).
    base = AlignDown(offset);
    if (b.window.window_position == base) return;
    PlaceWindowAt(b, base, p);
    if (ReadIntoWindow(b, base, 0, kHalfWindow) && b.window.data_end == kFull)
      ReadIntoWindow(b, base + kHalfWindow, kHalf, kHalfWindow);
    return;
  } else {
    base = offset == 0 ? 0 : AlignDown(offset - 1);
    if (base >= kHalfWindow) base -= kHalfWindow;
  }
  MoveWindowTo(b, base, p);
}

}  // namespace

FileRead ReadFileBytes(Browser& b, std::uint64_t f, std::span<std::uint8_t> into,
                       ReadDirection direction) {
  ReadFailures& failed = b.window.failures;
  if (failed.command != b.command) failed = ReadFailures{.command = b.command};
  // What this command has already found unreadable is not asked for again.
  const std::size_t n = into.size();
  std::size_t wanted = n;
  if (f < failed.data_starts_at) {
    wanted = 0;
  } else if (f + n > failed.data_ends_at) {
    wanted = f >= failed.data_ends_at ? 0 : std::size_t(failed.data_ends_at - f);
  }
  FileRead read{.got = 0, .whole = wanted == n};
  if (wanted > 0) {
    b.dos.Seek(b.file_handle, f);
    auto got = b.dos.Read(b.file_handle, into.first(wanted));
    if (got) {
      read.got = std::min(*got, wanted);
    } else {
      read.whole = false;
      if (direction == ReadDirection::forward) {
        failed.data_ends_at = std::min(failed.data_ends_at, f);
      } else {
        failed.data_starts_at = std::max(failed.data_starts_at, f + n);
      }
    }
  }
  return read;
}

bool ReadIntoWindow(Browser& b, std::uint64_t f, WindowPosition d, std::size_t n,
                    ReadDirection direction) {
  b.window.data_end = kFull;
  b.window.data_end_read_by = b.command;
  // A file read in place is read no further than the size its last look found: what lies past
  // that is read after the next look, which tells whether the file only grew (file_watch.h).
  std::size_t wanted = n;
  if (b.watch.taken)
    wanted = f >= b.watch.size ? 0 : std::size_t(std::min<std::uint64_t>(n, b.watch.size - f));
  const FileRead read =
      ReadFileBytes(b, f, std::span(b.window.bytes).subspan(std::size_t(d), wanted), direction);
  if (read.got != n) b.window.data_end = d + WindowPosition(read.got);
  return read.whole;
}

// The file is shorter now than what the window holds: it was cut, and the window's bytes past
// its end are gone from it.
bool FileHasShrunk(Browser& b) {
  return b.dos.FileSize(b.file_handle) < FileOffsetOf(b, DataLimit(b));
}

WindowPosition LoadFromStart(Browser& b) {
  if (b.window.window_position != 0 || FileHasShrunk(b)) {
    if (b.window.window_position != kNothingLoaded)
      MoveKeptPositions(b, WindowPosition(b.window.window_position));
    b.window.window_position = 0;
    ReadIntoWindow(b, 0, 0, kWindowSize);
  }
  b.horizontal_offset = 0;
  return 0;
}

void SlideForward(Browser& b) {
  MoveKeptPositions(b, -kHalf);
  std::memcpy(b.window.bytes.data(), b.window.bytes.data() + kHalfWindow, kHalfWindow);
  ReadIntoWindow(b, b.window.window_position + kWindowSize, kHalf, kHalfWindow);
  b.window.window_position += kHalfWindow;
}

bool SlideBackward(Browser& b) {
  // A failed read of this command has made the bytes before the window unreadable already.
  const ReadFailures& failed = b.window.failures;
  if (failed.command == b.command && b.window.window_position < failed.data_starts_at + kHalfWindow)
    return false;
  // The lower half is whole file data unless the file has shrunk under a reload.
  const WindowPosition kept = std::min(DataLimit(b), kHalf);
  const WindowPosition old_end = b.window.data_end;
  MoveKeptPositions(b, kHalf);
  std::memcpy(b.window.bytes.data() + kHalfWindow, b.window.bytes.data(), kHalfWindow);
  b.window.window_position -= kHalfWindow;
  if (!ReadIntoWindow(b, b.window.window_position, 0, kHalfWindow, ReadDirection::backward)) {
    // The bytes before the window could not be read (the critical-error handler answered
    // fail). Keeping the slide would show whatever the lower half held before as file data,
    // so put the window back: the old lower half from its copy, the old upper half read again.
    // What lies before the window then reads as the start of the data.
    std::memcpy(b.window.bytes.data(), b.window.bytes.data() + kHalfWindow, kHalfWindow);
    b.window.window_position += kHalfWindow;
    MoveKeptPositions(b, -kHalf);
    if (old_end != kFull && old_end <= kHalf) {
      b.window.data_end = old_end;
    } else {
      ReadIntoWindow(b, b.window.window_position + kHalfWindow, kHalf, kHalfWindow);
    }
    return false;
  }
  if (b.window.data_end == kFull && kept < kHalf) b.window.data_end = kHalf + kept;
  return true;
}

void MoveWindowTo(Browser& b, std::uint64_t base, WindowPosition& p) {
  if (b.window.window_position == base) return;
  PlaceWindowAt(b, base, p);
  ReadIntoWindow(b, base, 0, kWindowSize);
}

bool ReadAgainAtDataEnd(Browser& b) {
  FileWindow& w = b.window;
  if (w.data_end == kFull || w.data_end_read_by == b.command || w.window_position == kNothingLoaded)
    return false;
  const WindowPosition end = w.data_end;
  ReadIntoWindow(b, FileOffsetOf(b, end), end, kWindowSize - std::size_t(end));
  return w.data_end != end;
}

bool ReadyForwardSlow(Browser& b, WindowPosition& p) {
  for (;;) {
    if (p >= 0 && p < DataLimit(b)) return true;
    // At or past the end of the data (data_end is below 32,768 whenever it is not full); read
    // there again if an earlier command found the end, as the file may have grown since.
    if (p >= b.window.data_end) {
      if (!ReadAgainAtDataEnd(b)) return false;
      continue;
    }
    if (p == kWindowEnd) {
      SlideForward(b);
      p -= kHalf;
    } else {
      ReloadAround(b, p, false);
      if (p >= b.window.data_end) return false;
    }
  }
}

bool ReadyBackwardSlow(Browser& b, WindowPosition& p) {
  for (;;) {
    WindowPosition limit = DataLimit(b);
    if (p > 0 && p <= limit) return true;
    if (p == 0) {
      if (b.window.window_position == 0 || !SlideBackward(b)) return false;
      p += kHalf;
    } else if (p < 0 && p >= -kHalf && b.window.window_position != 0) {
      // Just before the window (a page longer than half of it has left its top there): slide
      // back as a reader walking back would. When the half before cannot be read, the window
      // stays as it was and the reader stands at its start, the first byte that can be read.
      if (!SlideBackward(b)) {
        p = 0;
        return false;
      }
      p += kHalf;
    } else if (p < 0 || p > kWindowEnd) {
      ReloadAround(b, p, true);
      // Past the end of a file that has shrunk: go on from the end of what is there.
      if (p > DataLimit(b)) p = DataLimit(b);
    } else {
      p = limit;  // past the end of a file that has shrunk
    }
  }
}

void NoteStreamFacts(Browser& b) {
  const platform::StreamFacts s = b.dos.StreamState(b.file_handle);
  if (!s.stream) return;
  b.file.size = s.delivered;
  b.file.still_arriving = !s.ended;
}

void ReadToDataEnd(Browser& b) {
  ReadAgainAtDataEnd(b);
  // As far as the reads go: for a file read in place, the size its last look found.
  const std::uint64_t size = b.watch.taken ? b.watch.size : b.dos.FileSize(b.file_handle);
  const bool shrunk = size < FileOffsetOf(b, DataLimit(b));
  if (b.window.data_end != kFull && !shrunk) return;
  const std::uint64_t window_end = b.window.window_position + kWindowSize;
  if (shrunk || size > window_end + kEndRun) {
    // Jump to a little before the end (to the new end of a file that was cut): the window's
    // two halves are read one after the other, each as a slide would read it, so that a
    // failing half ends the data where it would end for a reader that walked all the way.
    std::uint64_t base = shrunk ? AlignDown(size) : AlignDown(size - kEndRun);
    if (shrunk && base >= kHalfWindow) base -= kHalfWindow;
    WindowPosition unused = 0;
    PlaceWindowAt(b, base, unused);
    if (ReadIntoWindow(b, b.window.window_position, 0, kHalfWindow) && b.window.data_end == kFull)
      ReadIntoWindow(b, b.window.window_position + kHalfWindow, kHalf, kHalfWindow);
  }
  while (b.window.data_end == kFull) SlideForward(b);
}

}  // namespace fbrowse::browser
