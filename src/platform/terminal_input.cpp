// Reading and decoding the terminal's bytes.
#include "platform/terminal_input.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace fbrowse::platform {

KeyClock KeyClockNow() {
  return std::chrono::duration_cast<KeyClock>(std::chrono::steady_clock::now().time_since_epoch());
}

bool TerminalInput::Pump(int timeout_ms, int wake_fd, int other_fd) {
  if (closed_) return false;
  // A descriptor of -1 is passed over by poll.
  pollfd fds[3] = {{STDIN_FILENO, POLLIN, 0}, {wake_fd, POLLIN, 0}, {other_fd, POLLIN, 0}};
  int n = ::poll(fds, 3, keys_.free() > 0 ? timeout_ms : 0);
  bool readable = n > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR));
  const bool other_ready = n > 0 && (fds[2].revents & (POLLIN | POLLHUP | POLLERR));
  // Bytes that a full read left in the kernel were there at that read, however long the
  // program took to come back: they carry its time, so that a sequence the read cut in two
  // does not time out.
  bytes_left_ = bytes_left_ && readable;
  KeyClock now = bytes_left_ ? bytes_left_since_ : KeyClockNow();
  // An Esc that timed out first: then each byte below completes one key at most, so reading
  // no more bytes than there is room for loses none.
  keys_.PushAll(decoder_.Tick(now));
  if (readable && keys_.free() > 0) {
    std::uint8_t buffer[256];
    std::size_t wanted = std::min(sizeof buffer, keys_.free());
    ssize_t got = ::read(STDIN_FILENO, buffer, wanted);
    if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) closed_ = true;
    for (ssize_t i = 0; i < got; ++i) keys_.PushAll(decoder_.Feed(buffer[i], now));
    bytes_left_ = got == ssize_t(wanted);
    bytes_left_since_ = now;
  }
  return other_ready;
}

int TerminalInput::WaitTimeout() const {
  auto deadline = decoder_.Deadline();
  if (!deadline) return -1;
  auto left = (*deadline - KeyClockNow()).count();
  return int(std::max<std::int64_t>(0, left) + 1);
}

}  // namespace fbrowse::platform
