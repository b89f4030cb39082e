// A stream (a pipe, a FIFO, a character device such as /dev/zero) copied as it arrives into an
// unlinked temporary file, which is then read like any file: memory stays that of a file of any
// size, and the disk holds only what the user has reached plus a bounded read-ahead.
//
//   auto copy = StreamCopy::Start(fd, &reason);  // takes fd; nullptr when no temporary file
//   copy->AllowFurther();                        // the user has pressed a command key
//   poll copy->WaitFd() while waiting; when it is readable, copy->CopySome();
//   copy->ReadAt(offset, buffer, ...);           // copies on first, what is ready, no waiting
//
// The copy never waits for the writer: it reads only what poll says is ready. It reads at most
// kReadAhead past the furthest byte any read had reached when the user last pressed a key, and
// then stops (bytes, whatever they hold: a line that never ends moves nothing), so a writer that never ends simply waits, as it would for any pager.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/dos_services.h"

namespace fbrowse::platform {

class StreamCopy {
 public:
  static constexpr std::uint64_t kReadAhead = std::uint64_t{64} << 20;

  // Takes `source` (closed on failure too). The temporary file goes in TMPDIR, else (unset,
  // or it cannot take one: missing, not a directory, not writable) in /tmp; nullptr when it
  // cannot be made there either, with the system's words for /tmp in `reason`. `note` (when
  // given) says why TMPDIR could not take it, or is left empty.
  static std::unique_ptr<StreamCopy> Start(int source, const char** reason,
                                           std::uint64_t read_ahead = kReadAhead,
                                           std::string* note = nullptr);
  ~StreamCopy();
  StreamCopy(const StreamCopy&) = delete;
  StreamCopy& operator=(const StreamCopy&) = delete;

  // Copies what the stream has ready, without waiting, until the file holds `want` bytes (at
  // most the read-ahead limit), or the stream has nothing ready, has ended or the file is full.
  void CopyReady(std::uint64_t want);
  // A share of that for a wait for keys, so that a key is never kept waiting long.
  void CopySome();
  // The user has pressed a key: reads may now go kReadAhead past the furthest byte read.
  void AllowFurther();
  // A command asks for the end of the stream: the copy runs on past the bound, as fast as the
  // writer gives, until RunToEnd(false), which stops it where it is (the next key moves the
  // bound on from there).
  void RunToEnd(bool run);
  // The descriptor to poll while waiting; -1 when no more is wanted now.
  int WaitFd() const;

  // Reads at `offset` as ReadFileAt does, after copying on as far as the read needs.
  std::optional<std::size_t> ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer,
                                    CriticalErrorHandler handler, void* context);
  // What the stream has delivered, after copying what is ready (up to the limit; while it runs
  // to its end, a share of it, so that a writer that never ends cannot hold the caller).
  std::uint64_t Size();

  std::uint64_t copied() const { return copied_; }
  StreamFacts facts() const { return {true, ended_ || cut_, cut_, copied_}; }
  bool ended() const { return ended_; }
  bool running() const { return running_; }
  // The temporary file could take no more: what was copied is all there will be.
  bool cut() const { return cut_; }

 private:
  StreamCopy(int source, int file, std::uint64_t read_ahead);
  // One transfer of at most `count` bytes; false when nothing more can be had now.
  bool Transfer(std::size_t count);

  int source_;
  int file_;
  std::uint64_t copied_ = 0;   // bytes in the file
  std::uint64_t reached_ = 0;  // the furthest byte a read has asked for
  std::uint64_t read_ahead_;
  std::uint64_t limit_;
  bool ended_ = false;
  bool cut_ = false;
  bool running_ = false;  // RunToEnd
  bool splice_ = true;  // moving pages from a pipe; off once the system says it cannot
  std::array<std::uint8_t, 1 << 16> buffer_{};
};

// Copies `copy` on, waiting for its writer, until it holds more than `size` bytes or will hold
// no more (ended, cut, or as far ahead as it may read).
void WaitForStream(StreamCopy& copy, std::uint64_t size);

}  // namespace fbrowse::platform
