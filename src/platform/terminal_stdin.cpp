// Moving standard input aside for the controlling terminal.
#include "platform/terminal_stdin.h"

#include <fcntl.h>
#include <unistd.h>

namespace fbrowse::platform {

StandardInput MoveStandardInputAside() {
  const bool open_now = ::fcntl(STDIN_FILENO, F_GETFD) >= 0;
  if (open_now && ::isatty(STDIN_FILENO)) return {-1, true};
  int aside = -1;
  if (open_now) aside = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
  int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) return {aside, false};
  if (tty != STDIN_FILENO) {  // a closed standard input gets the terminal's descriptor itself
    ::dup2(tty, STDIN_FILENO);
    ::close(tty);
  }
  return {aside, false};
}

}  // namespace fbrowse::platform
