// The terminal session: modes, signal handlers and the wake pipe of the terminal backend.
#include "platform/terminal_session.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace fbrowse::platform {
namespace {

TerminalSession* session = nullptr;

// The holds of StopHeld in force, and a stop that came while one was.
std::atomic<int> stop_holds{0};
std::atomic<bool> stop_waiting{false};
static_assert(std::atomic<int>::is_always_lock_free, "read in signal handlers");

extern "C" void OnExitSignal(int signal) {
  if (session) session->GiveBackFromSignal();
  ::_exit(128 + signal);
}

extern "C" void OnCrashSignal(int signal) {
  if (session) {
    session->GiveBackFromSignal();
    // Hand the signal to whoever had it before (the default action, or a sanitizer's report).
    for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
      if (kCrashSignals[i] == signal)
        ::sigaction(signal, &session->previous_crash_action(i), nullptr);
    }
  }
  ::raise(signal);
}

// Gives the terminal back, stops as the default action would, and comes back here when the
// process goes on. SIGTSTP is blocked while this handler runs, so the raised one waits until
// it is let through below.
extern "C" void OnStop(int) {
  int saved_errno = errno;
  if (stop_holds.load() > 0) {
    stop_waiting.store(true);
    // The last hold may have ended since it was looked at: then the stop is this handler's,
    // unless that hold took it and sends it again.
    if (stop_holds.load() > 0 || !stop_waiting.exchange(false)) {
      errno = saved_errno;
      return;
    }
  }
  if (session) session->NoteStop();
  struct sigaction stop_default {};
  stop_default.sa_handler = SIG_DFL;
  sigemptyset(&stop_default.sa_mask);
  struct sigaction ours {};
  ::sigaction(SIGTSTP, &stop_default, &ours);
  ::raise(SIGTSTP);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigset_t previous;
  ::sigprocmask(SIG_UNBLOCK, &stop, &previous);  // stopped here until SIGCONT
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
  ::sigaction(SIGTSTP, &ours, nullptr);
  // Also when the stop did not happen (a process group without a shell to come back to).
  if (session) session->NoteContinue();
  errno = saved_errno;
}

extern "C" void OnContinue(int) {
  int saved_errno = errno;
  if (session) session->NoteContinue();
  errno = saved_errno;
}

extern "C" void OnResize(int) {
  int saved_errno = errno;
  if (session) session->NoteResize();
  errno = saved_errno;
}

}  // namespace

void WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    size -= std::size_t(n);
  }
}

TerminalSession::~TerminalSession() {
  Disarm();
  if (session == this) session = nullptr;
  if (wake_read_ >= 0) ::close(wake_read_);
  if (wake_write_ >= 0) ::close(wake_write_);
}

bool TerminalSession::SaveModes() {
  return ::tcgetattr(STDIN_FILENO, &saved_) == 0;
}

void TerminalSession::SetRawModes() {
  termios raw_modes{};
  if (::tcgetattr(STDIN_FILENO, &raw_modes) != 0) return;
  raw_modes.c_iflag &= ~tcflag_t(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
  raw_modes.c_lflag &= ~tcflag_t(ICANON | ECHO | ISIG | IEXTEN);
  raw_modes.c_cc[VMIN] = 1;
  raw_modes.c_cc[VTIME] = 0;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &raw_modes);
}

void TerminalSession::RestoreModes() {
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &saved_);
}

void TerminalSession::SetQuietModes() {
  if (quiet_ || !SaveModes()) return;
  termios quiet = saved_;
  quiet.c_lflag &= ~tcflag_t(ICANON | ECHO | ECHONL | IEXTEN);
  quiet.c_iflag &= ~tcflag_t(ICRNL | INLCR | IGNCR);
  quiet.c_cc[VMIN] = 1;
  quiet.c_cc[VTIME] = 0;
  Arm({});
  quiet_ = true;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
}

void TerminalSession::EndQuietModes() {
  if (!quiet_) return;
  quiet_ = false;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
  Disarm();
}

void TerminalSession::InstallWaitHandlers() {
  int pipe_fds[2];
  if (wake_read_ < 0 && ::pipe2(pipe_fds, O_CLOEXEC | O_NONBLOCK) == 0) {
    wake_read_ = pipe_fds[0];
    wake_write_ = pipe_fds[1];
  }
  session = this;
  struct sigaction a {};
  sigemptyset(&a.sa_mask);
  a.sa_flags = SA_RESTART;
  a.sa_handler = OnResize;
  ::sigaction(SIGWINCH, &a, &previous_resize_action_);
  a.sa_handler = OnContinue;
  ::sigaction(SIGCONT, &a, &previous_continue_action_);
  // While stopped nothing else runs: the exit signals wait until the process goes on.
  sigfillset(&a.sa_mask);
  sigdelset(&a.sa_mask, SIGCONT);
  for (int crash : kCrashSignals) sigdelset(&a.sa_mask, crash);
  a.sa_handler = OnStop;
  ::sigaction(SIGTSTP, &a, &previous_stop_action_);
  stop_handled_ = previous_stop_action_.sa_handler != SIG_IGN;
  if (!stop_handled_) ::sigaction(SIGTSTP, &previous_stop_action_, nullptr);
  wait_handlers_installed_ = true;
}

void TerminalSession::IgnoreWriteSignals() {
  for (int ignored : kIgnoredSignals) ::signal(ignored, SIG_IGN);
}

void TerminalSession::Arm(std::string_view give_back) {
  // A signal meanwhile writes nothing or the new string, never a part: the size is set last.
  const std::size_t size = std::min(give_back.size(), sizeof give_back_);
  give_back_size_ = 0;
  if (size > 0) std::memcpy(give_back_, give_back.data(), size);
  give_back_size_ = size;
  session = this;
  active_ = true;
  if (armed_) return;
  for (std::size_t i = 0; i < std::size(kExitSignals); ++i) {
    struct sigaction a {};
    a.sa_handler = OnExitSignal;
    sigfillset(&a.sa_mask);
    ::sigaction(kExitSignals[i], &a, &previous_exit_actions_[i]);
  }
  for (int i = 0; i <= SIGRTMAX - SIGRTMIN && i < kMaxRealtimeSignals; ++i) {
    struct sigaction a {};
    a.sa_handler = OnExitSignal;
    sigfillset(&a.sa_mask);
    ::sigaction(SIGRTMIN + i, &a, &previous_realtime_actions_[i]);
  }
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
    struct sigaction a {};
    a.sa_handler = OnCrashSignal;
    sigemptyset(&a.sa_mask);
    a.sa_flags = SA_RESETHAND;
    ::sigaction(kCrashSignals[i], &a, &previous_crash_actions_[i]);
  }
  armed_ = true;
}

void TerminalSession::Disarm() {
  active_ = false;
  if (armed_) {
    for (std::size_t i = 0; i < std::size(kExitSignals); ++i) {
      ::sigaction(kExitSignals[i], &previous_exit_actions_[i], nullptr);
    }
    for (int i = 0; i <= SIGRTMAX - SIGRTMIN && i < kMaxRealtimeSignals; ++i) {
      ::sigaction(SIGRTMIN + i, &previous_realtime_actions_[i], nullptr);
    }
    for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
      ::sigaction(kCrashSignals[i], &previous_crash_actions_[i], nullptr);
    }
    armed_ = false;
  }
  if (wait_handlers_installed_) {
    ::sigaction(SIGWINCH, &previous_resize_action_, nullptr);
    ::sigaction(SIGCONT, &previous_continue_action_, nullptr);
    if (stop_handled_) ::sigaction(SIGTSTP, &previous_stop_action_, nullptr);
    wait_handlers_installed_ = false;
  }
}

bool TerminalSession::TakeResize() {
  if (!resized_) return false;
  resized_ = 0;
  DrainWake();
  return true;
}

void TerminalSession::DrainWake() {
  char drain[64];
  while (wake_read_ >= 0 && ::read(wake_read_, drain, sizeof drain) > 0) {
  }
}

bool TerminalSession::TakeContinue() {
  if (!continued_) return false;
  continued_ = 0;
  DrainWake();
  return true;
}

bool TerminalSession::TakeGivenBack() {
  if (!given_back_for_stop_) return false;
  given_back_for_stop_ = 0;
  return true;
}

void TerminalSession::Suspend() {
  // The whole process group, as the terminal's own Ctrl+Z would stop it (a pipeline feeding
  // fbrowse stops with it). Our handler runs before kill returns.
  if (stop_handled_) ::kill(0, SIGTSTP);
}

void TerminalSession::NoteStop() {
  if (!active_) return;
  GiveBackFromSignal();
  given_back_for_stop_ = 1;
}

void TerminalSession::NoteContinue() {
  continued_ = 1;
  if (wake_write_ >= 0) {
    char c = 1;
    [[maybe_unused]] ssize_t n = ::write(wake_write_, &c, 1);
  }
}

StopHeld::StopHeld() {
  stop_holds.fetch_add(1);
}

StopHeld::~StopHeld() {
  // To the process, not this thread: the watch's thread blocks every signal.
  if (stop_holds.fetch_sub(1) == 1 && stop_waiting.exchange(false)) ::kill(::getpid(), SIGTSTP);
}

void TerminalSession::GiveBackFromSignal() {
  if (!active_.exchange(false)) return;
  WriteAll(STDOUT_FILENO, give_back_, give_back_size_);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
}

void TerminalSession::NoteResize() {
  resized_ = 1;
  if (wake_write_ >= 0) {
    char c = 1;
    [[maybe_unused]] ssize_t n = ::write(wake_write_, &c, 1);
  }
}

}  // namespace fbrowse::platform
