// Watching the file read in place between commands: grown only, or written anew.
#include "browser/file_watch.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "browser/browser_state.h"
#include "browser/file_window.h"
#include "browser/known_runs.h"
#include "browser/line_index.h"

namespace fbrowse::browser {

namespace {

std::uint64_t TailStart(std::uint64_t size) {
  return size - std::min<std::uint64_t>(size, kTailBytes);
}

// Keeps the tail below the size of the look just taken: from the window when it holds those
// bytes (the window's bytes are the file's as the looks have found it), else, when `may_read`,
// by one small read. Unknown otherwise, or when that read fails or comes short (the file has
// changed again, and the next look finds it written anew).
void TakeTail(Browser& b, bool may_read) {
  FileWatch& w = b.watch;
  const std::uint64_t start = TailStart(w.size);
  w.tail_length = std::size_t(w.size - start);
  const WindowPosition at = PositionOf(b, start);
  if (at >= 0 && at + WindowPosition(w.tail_length) <= DataLimit(b)) {
    std::memcpy(w.tail.data(), b.window.bytes.data() + at, w.tail_length);
    w.tail_known = true;
    return;
  }
  w.tail_known = false;
  if (!may_read) return;
  const FileRead read = ReadFileBytes(b, start, std::span(w.tail).first(w.tail_length));
  w.tail_known = read.got == w.tail_length;
}

// The file has more than the last look's w.size bytes now, `size`: true when only its end was
// added, that is when the old tail still stands where it stood; with `keep`, the new tail is then
// kept. The old tail and the new one come in one read when the growth fits between them.
bool OnlyGrown(Browser& b, std::uint64_t size, bool keep) {
  FileWatch& w = b.watch;
  if (!w.tail_known) return false;
  const std::uint64_t old_start = w.size - w.tail_length;
  const std::uint64_t new_start = TailStart(size);
  const std::size_t new_length = std::size_t(size - new_start);
  const bool one_read = keep && size - old_start <= kLookRead;
  const std::span<std::uint8_t> old_tail =
      std::span(w.scratch).first(one_read ? std::size_t(size - old_start) : w.tail_length);
  if (ReadFileBytes(b, old_start, old_tail).got != old_tail.size() ||
      std::memcmp(old_tail.data(), w.tail.data(), w.tail_length) != 0) {
    return false;
  }
  if (!keep) return true;
  w.tail_length = new_length;
  if (one_read) {
    std::memcpy(w.tail.data(), old_tail.data() + (new_start - old_start), new_length);
  } else if (ReadFileBytes(b, new_start, std::span(w.tail).first(new_length)).got != new_length) {
    w.tail_known = false;
  }
  return true;
}

}  // namespace

void WatchFile(Browser& b) {
  FileWatch& w = b.watch;
  w.taken = b.window.window_position != kNothingLoaded && !b.dos.StreamState(b.file_handle).stream;
  if (!w.taken) return;
  const auto now = b.dos.SizeAndStampOf(b.file_handle);
  w.size = now.size;
  w.stamp = now.stamp;
  TakeTail(b, false);
}

namespace {

// A look; growth is taken in (the size, the stamp and the new tail kept) only when `take_growth`.
void LookAtFile(Browser& b, bool take_growth) {
  FileWatch& w = b.watch;
  if (!w.taken) {
    WatchFile(b);
    return;
  }
  const auto [size, stamp] = b.dos.SizeAndStampOf(b.file_handle);
  if (size == w.size && stamp == w.stamp) {
    // The window's bytes are the file's still: it gives the tail when it holds it (after End or
    // G, say) and none was kept yet.
    if (!w.tail_known) TakeTail(b, false);
    return;
  }
  // Cut short, rewritten at the same size, or grown over bytes that are no longer the old ones:
  // nothing read from the file before holds, and the window reads its bytes again where it is.
  const bool grown = size > w.size && OnlyGrown(b, size, take_growth);
  if (grown && !take_growth) return;
  w.size = size;
  w.stamp = stamp;
  if (grown) return;
  ForgetRuns(b.known_runs);
  ForgetLinePlaces(b.pattern.lines);
  ReadIntoWindow(b, b.window.window_position, 0, kWindowSize);
  TakeTail(b, true);
}

}  // namespace

void NoticeFileChanges(Browser& b) {
  LookAtFile(b, true);
}

void NoticeFileWrittenAnew(Browser& b) {
  LookAtFile(b, false);
}

}  // namespace fbrowse::browser
