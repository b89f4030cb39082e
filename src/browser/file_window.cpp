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

// Reloads around p for a reader going forward (p lands in the lower half) or backward (the
// byte before p lands in the upper half where the file allows).
void ReloadAround(Browser& b, WindowPosition& p, bool backward) {
  WindowPosition at = WindowPosition(b.window.window_position) + p;
  if (at < 0) at = 0;
  std::uint64_t offset = std::uint64_t(at);
  std::uint64_t base;
  if (!backward) {
    base = AlignDown(offset);
  } else {
    base = offset == 0 ? 0 : AlignDown(offset - 1);
    if (base >= kHalfWindow) base -= kHalfWindow;
  }
  MoveWindowTo(b, base, p);
}

}  // namespace

bool ReadIntoWindow(Browser& b, std::uint64_t f, WindowPosition d, std::size_t n) {
  b.window.data_end = kFull;
  b.dos.Seek(b.file_handle, f);
  auto got = b.dos.Read(b.file_handle, std::span(b.window.bytes).subspan(std::size_t(d), n));
  std::size_t k = got ? std::min(*got, n) : 0;
  if (k != n) b.window.data_end = d + WindowPosition(k);
  return got.has_value();
}

WindowPosition LoadFromStart(Browser& b) {
  if (b.window.window_position != 0) {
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
  // The lower half is whole file data unless the file has shrunk under a reload.
  const WindowPosition kept = std::min(DataLimit(b), kHalf);
  const WindowPosition old_end = b.window.data_end;
  MoveKeptPositions(b, kHalf);
  std::memcpy(b.window.bytes.data() + kHalfWindow, b.window.bytes.data(), kHalfWindow);
  b.window.window_position -= kHalfWindow;
  if (!ReadIntoWindow(b, b.window.window_position, 0, kHalfWindow)) {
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
  if (b.window.window_position != kNothingLoaded) {
    WindowPosition delta = WindowPosition(b.window.window_position) - WindowPosition(base);
    MoveKeptPositions(b, delta);
    p += delta;
  }
  b.window.window_position = base;
  ReadIntoWindow(b, base, 0, kWindowSize);
}

bool ReadyForwardSlow(Browser& b, WindowPosition& p) {
  for (;;) {
    if (p >= 0 && p < DataLimit(b)) return true;
    // At or past the end of the data (data_end is below 32,768 whenever it is not full).
    if (p >= b.window.data_end) return false;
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
    } else if (p < 0 || p > kWindowEnd) {
      ReloadAround(b, p, true);
      // Past the end of a file that has shrunk: go on from the end of what is there.
      if (p > DataLimit(b)) p = DataLimit(b);
    } else {
      p = limit;  // past the end of a file that has shrunk
    }
  }
}

std::uint64_t FindDataEnd(Browser& b) {
  if (b.window.data_end != kFull) return FileOffsetOf(b, b.window.data_end);
  auto has_byte = [&b](std::uint64_t offset) {
    std::uint8_t one[1];
    b.dos.Seek(b.file_handle, offset);
    auto got = b.dos.Read(b.file_handle, one);
    return got && *got == 1;
  };
  // The window is full, so the byte before its end is file data: search upward from there.
  std::uint64_t known = b.window.window_position + kWindowSize - 1;
  std::uint64_t step = kWindowSize;
  std::uint64_t beyond = known + step;
  while (has_byte(beyond)) {
    known = beyond;
    if (step < (std::uint64_t{1} << 61)) step *= 2;
    beyond = known + step;
  }
  while (beyond - known > 1) {
    std::uint64_t mid = known + (beyond - known) / 2;
    if (has_byte(mid)) {
      known = mid;
    } else {
      beyond = mid;
    }
  }
  return beyond;
}

}  // namespace fbrowse::browser
