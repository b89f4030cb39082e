// The keyboard of the terminal backend: raw bytes read from standard input, decoded into BIOS
// key codes by KeyDecoder and kept in a KeyQueue until the program reads them, each with the
// moment it arrived. Ctrl+L and Ctrl+Z are the backend's own: they are taken out here and
// reported as requests. Waiting blocks in poll on the terminal and on a wake descriptor (a
// signal's self-pipe), so an idle program uses no processor time.
#pragma once

#include <cstdint>
#include <span>
#include <utility>

#include "platform/key_decoder.h"
#include "platform/key_queue.h"

namespace fbrowse::platform {

class TerminalInput {
 public:
  // Reads what the terminal has sent and decodes it. When nothing is ready, waits up to
  // `timeout_ms` (-1: for ever) for a byte or for `wake_fd` (-1: none) to become readable.
  // With `keyboard` false only `wake_fd` is waited for and nothing is read. `other_fd` (-1:
  // none) is waited for as well; true when it is readable (the caller reads it).
  bool Pump(int timeout_ms, int wake_fd, bool keyboard = true, int other_fd = -1);
  // Reads every byte already sent, as far as the queue has room.
  void Drain(int wake_fd);
  // Decodes bytes read from the terminal elsewhere (while the program was busy), before any
  // read later, as far as the queue has room.
  void Feed(std::span<const std::uint8_t> bytes);
  // How long a wait may block before a pending sequence (a lone Esc) completes: -1 for ever.
  int WaitTimeout() const;
  // A moment after every moment handed out before: keys read later, and only they, carry a
  // later one.
  KeyMoment NextMoment();
  // The clock now, never before the last moment given; takes no moment.
  KeyMoment ClockMoment() const;

  KeyQueue& keys() { return keys_; }
  // The terminal went away (end of file or an error): no more keys will come.
  bool closed() const { return closed_; }

  // Ctrl+L was typed since the last call: repaint the whole terminal.
  bool TakeRepaint() { return std::exchange(repaint_, false); }
  // Ctrl+Z was typed since the last call: suspend.
  bool TakeSuspend() { return std::exchange(suspend_, false); }
  // A character was typed that no key code carries (outside code page 437): sound the bell.
  bool TakeRefused() { return std::exchange(refused_, false); }

 private:
  void Accept(const DecodedKeys& keys);

  KeyDecoder decoder_;
  KeyQueue keys_;
  KeyMoment last_moment_{0};
  bool closed_ = false;
  bool bytes_left_ = false;  // the last read filled its buffer: more may wait in the kernel
  KeyMoment bytes_left_since_{0};
  bool repaint_ = false;
  bool refused_ = false;
  bool suspend_ = false;
};

}  // namespace fbrowse::platform
