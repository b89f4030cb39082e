// Reading and decoding the terminal's bytes.
#include "platform/terminal_input.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>

#include "platform/key_codes.h"

namespace fbrowse::platform {
namespace {

KeyMoment ClockNow() {
  return std::chrono::duration_cast<KeyMoment>(std::chrono::steady_clock::now().time_since_epoch());
}

}  // namespace

KeyMoment TerminalInput::ClockMoment() const {
  return std::max(ClockNow(), last_moment_);
}

KeyMoment TerminalInput::NextMoment() {
  // The clock in milliseconds, moved on by one where two moments would fall together: a key
  // and a screen shown in the same millisecond must still come in order.
  last_moment_ = std::max(ClockNow(), last_moment_ + KeyMoment(1));
  return last_moment_;
}

void TerminalInput::Accept(const DecodedKeys& keys) {
  if (keys.refused) refused_ = true;
  for (int i = 0; i < keys.count; ++i) {
    const DecodedKey& k = keys.key[std::size_t(i)];
    if (k.code == kKeyCtrlL || k.code == kKeyCtrlZ) {
      // Typed, they are requests to the backend; pasted, they are text no field takes.
      if (!k.pasted) (k.code == kKeyCtrlL ? repaint_ : suspend_) = true;
      continue;
    }
    keys_.Push(k);
  }
}

bool TerminalInput::Pump(int timeout_ms, int wake_fd, bool keyboard, int other_fd) {
  constexpr short kReady = POLLIN | POLLHUP | POLLERR;
  if (closed_) return false;
  // A descriptor of -1 is passed over by poll.
  if (!keyboard) {
    pollfd fds[2] = {{wake_fd, POLLIN, 0}, {other_fd, POLLIN, 0}};
    return ::poll(fds, 2, timeout_ms) > 0 && (fds[1].revents & kReady);
  }
  pollfd fds[3] = {{STDIN_FILENO, POLLIN, 0}, {wake_fd, POLLIN, 0}, {other_fd, POLLIN, 0}};
  int n = ::poll(fds, 3, keys_.free() > 0 ? timeout_ms : 0);
  bool readable = n > 0 && (fds[0].revents & kReady);
  const bool other_ready = n > 0 && (fds[2].revents & kReady);
  // Bytes that a full read left in the kernel were there at that read, however long the
  // program took to come back: they carry its moment, so that a sequence the read cut in two
  // does not time out and a key typed ahead stays typed ahead.
  bytes_left_ = bytes_left_ && readable;
  // A new moment only for bytes read: the moments move on by one where they would fall
  // together, so taking one at every wait would run them ahead of the clock while a stream
  // keeps the waits short (End on a stream that never ends), and an Esc's time-out, measured
  // against the clock, would then end seconds late, pairing the Esc with the next key.
  KeyMoment now = bytes_left_ ? bytes_left_since_ : readable ? NextMoment() : ClockMoment();
  // An Esc that timed out first: then each byte below completes one key at most, so reading
  // no more bytes than there is room for loses none.
  Accept(decoder_.Tick(now));
  if (readable && keys_.free() > 0) {
    std::uint8_t buffer[256];
    std::size_t wanted = std::min(sizeof buffer, keys_.free());
    ssize_t got = ::read(STDIN_FILENO, buffer, wanted);
    if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) closed_ = true;
    for (ssize_t i = 0; i < got; ++i) Accept(decoder_.Feed(buffer[i], now));
    bytes_left_ = got == ssize_t(wanted);
    bytes_left_since_ = now;
  }
  return other_ready;
}

void TerminalInput::Feed(std::span<const std::uint8_t> bytes) {
  const KeyMoment now = NextMoment();
  for (std::uint8_t byte : bytes) {
    if (keys_.free() == 0) break;
    Accept(decoder_.Feed(byte, now));
  }
}

void TerminalInput::Drain(int wake_fd) {
  do {
    Pump(0, wake_fd);
  } while (bytes_left_ && keys_.free() > 0 && !closed_);
}

int TerminalInput::WaitTimeout() const {
  auto deadline = decoder_.Deadline();
  // A paste left unended ends by itself: the wait wakes for it.
  if (auto paste = decoder_.PasteDeadline(); paste && (!deadline || *paste < *deadline)) {
    deadline = paste;
  }
  if (!deadline) return -1;
  auto left = (*deadline - ClockNow()).count();
  return int(std::max<std::int64_t>(0, left) + 1);
}

}  // namespace fbrowse::platform
