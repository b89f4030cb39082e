// The keyboard of the terminal backend: raw bytes read from standard input, decoded into BIOS
// key codes by KeyDecoder and kept in a TerminalKeyQueue until the program reads them. Waiting
// blocks in poll on the terminal and on a wake descriptor (a signal's self-pipe), so an idle
// program uses no processor time.
#pragma once

#include <chrono>

#include "platform/key_decoder.h"
#include "platform/terminal_key_queue.h"

namespace fbrowse::platform {

// Now, on the clock the key decoder and the queue use.
KeyClock KeyClockNow();

class TerminalInput {
 public:
  // Reads what the terminal has sent and decodes it. When nothing is ready, waits up to
  // `timeout_ms` (-1: for ever) for a byte or for `wake_fd` or `other_fd` (-1: none) to become
  // readable. True when `other_fd` is readable (the caller reads it).
  bool Pump(int timeout_ms, int wake_fd, int other_fd = -1);
  // How long a wait may block before a pending sequence (a lone Esc) completes: -1 for ever.
  int WaitTimeout() const;

  TerminalKeyQueue& keys() { return keys_; }
  // The terminal went away (end of file or an error): no more keys will come.
  bool closed() const { return closed_; }
  // The last read filled its buffer: more bytes may wait in the kernel.
  bool bytes_left() const { return bytes_left_; }

 private:
  KeyDecoder decoder_;
  TerminalKeyQueue keys_;
  bool closed_ = false;
  bool bytes_left_ = false;
  KeyClock bytes_left_since_{0};
};

}  // namespace fbrowse::platform
