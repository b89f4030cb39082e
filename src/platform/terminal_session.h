// The terminal session without the terminal library: the modes the terminal had before
// fbrowse took it and the raw modes it reads keys in, the signal handlers that give the terminal
// back on every way out (exit signals, crashes), the resize signal and the self-pipe that wakes
// a wait. Signal handlers get no context, so the one session record is reached through a
// static pointer, set before any handler that reads it is installed.
//
// Suspending is a signal too: SIGTSTP (from outside, or raised for Ctrl+Z) gives the terminal
// back as on quit and stops the process; when it goes on (SIGCONT), TakeContinue reports it so
// that the backend takes the terminal again.
//
//   TerminalSession s;
//   if (!s.SaveModes()) ...;            // not a terminal after all
//   s.InstallWaitHandlers();            // before the terminal library, which then leaves
//                                       // resize and stop to us
//   ... the library takes the screen ...
//   s.SetRawModes();
//   s.Arm(give_back_sequence);          // the signal handlers can now give the terminal back
//   ...
//   s.Disarm(); s.RestoreModes();       // on the way out, in that order
#pragma once

#include <signal.h>
#include <termios.h>

#include <atomic>
#include <cstddef>
#include <iterator>
#include <string_view>

namespace fbrowse::platform {

// Written in full, however many calls it takes; gives up on an error other than EINTR.
void WriteAll(int fd, const char* data, std::size_t size);

// Every signal whose default action ends the process: sent from outside, each gives the
// terminal back and ends the process with 128 + its number; the real-time signals (SIGRTMIN to
// SIGRTMAX, not constants) are handled the same way.
inline constexpr int kExitSignals[] = {SIGTERM, SIGHUP,    SIGINT,  SIGQUIT, SIGUSR1,
                                       SIGUSR2, SIGALRM,   SIGVTALRM, SIGPROF, SIGXCPU,
                                       SIGIO,   SIGSTKFLT, SIGPWR};
// The faults: the terminal is given back, then the signal goes to whoever had it before.
inline constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};
// Ignored while the program runs on the terminal: a write to a pipe whose reader has gone fails
// with EPIPE instead, and a copy that meets the file size limit (ulimit -f) fails with EFBIG,
// which ends the copy as a full disk does.
inline constexpr int kIgnoredSignals[] = {SIGPIPE, SIGXFSZ};
inline constexpr int kMaxRealtimeSignals = 64;

class TerminalSession {
 public:
  TerminalSession() = default;
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Remembers the terminal's modes, to give them back; false when standard input has none.
  bool SaveModes();
  // Every byte as it comes: Ctrl+C, Ctrl+Z, Ctrl+\ and Ctrl+S / Ctrl+Q as characters.
  void SetRawModes();
  void RestoreModes();
  // Before the terminal is taken, while the program waits for its input: what is typed is
  // neither echoed nor taken as a line to edit, but kept byte for byte for the keyboard to read
  // once the terminal is taken (Ctrl+C and the other keys that send signals still act). The
  // modes are saved, and armed to be given back on every way out (Arm with nothing to write).
  // Nothing when standard input has no modes, or while they are quiet already.
  void SetQuietModes();
  bool quiet() const { return quiet_; }
  // The modes back as they were and disarmed; nothing unless they are quiet.
  void EndQuietModes();
  // The terminal is taken from the quiet modes: the modes saved then are the ones to give back
  // (SaveModes is not called again), and the next Arm only changes what is written.
  void TakeFromQuietModes() { quiet_ = false; }

  // The resize, stop and continue handlers and the wake pipe. Go in before the terminal
  // library starts. A stop signal that the shell had set to be ignored stays ignored.
  void InstallWaitHandlers();
  // Ignores kIgnoredSignals for the rest of the process (in place before any copy is made).
  static void IgnoreWriteSignals();
  // From here on an exit signal or a crash writes `give_back` (leave the alternate screen,
  // cursor visible, attributes off), restores the modes and ends the process. Armed already:
  // only what is written changes.
  void Arm(std::string_view give_back);
  // Puts back every handler that Arm and InstallResizeHandler replaced.
  void Disarm();

  // A resize came since the last call; drains the wake pipe.
  bool TakeResize();
  bool resize_pending() const { return resized_ != 0; }
  // The process went on after a stop (or was sent SIGCONT) since the last call.
  bool TakeContinue();
  // The terminal was given back for a stop since the last call: it must be taken again.
  bool TakeGivenBack();
  // The give-back of Arm is armed again, once the terminal has been taken back.
  void Rearm() { active_.store(true); }
  // Stops the process as Ctrl+Z does on a terminal in its usual modes, unless stopping is
  // ignored.
  void Suspend();
  // Readable when a signal wants the wait for keys to end; -1 when there is no pipe.
  int wake_fd() const { return wake_read_; }

  // For the signal handlers only.
  void GiveBackFromSignal();
  void NoteResize();
  void NoteStop();
  void NoteContinue();
  const struct sigaction& previous_crash_action(std::size_t i) const {
    return previous_crash_actions_[i];
  }

 private:
  void DrainWake();

  // The handlers may give the terminal back; the first to take it does (a signal may come
  // while another handler runs).
  std::atomic<bool> active_{false};
  static_assert(std::atomic<bool>::is_always_lock_free, "read in signal handlers");
  termios saved_{};
  char give_back_[512]{};
  std::atomic<std::size_t> give_back_size_{0};
  int wake_read_ = -1;
  int wake_write_ = -1;
  volatile sig_atomic_t resized_ = 0;
  volatile sig_atomic_t continued_ = 0;
  volatile sig_atomic_t given_back_for_stop_ = 0;
  bool wait_handlers_installed_ = false;
  bool stop_handled_ = false;
  bool armed_ = false;
  bool quiet_ = false;
  struct sigaction previous_exit_actions_[std::size(kExitSignals)]{};
  struct sigaction previous_crash_actions_[std::size(kCrashSignals)]{};
  struct sigaction previous_realtime_actions_[kMaxRealtimeSignals]{};
  struct sigaction previous_resize_action_ {};
  struct sigaction previous_stop_action_ {};
  struct sigaction previous_continue_action_ {};
};

// Holds a stop back while the backend writes to the terminal, so that a stop never cuts an
// escape sequence in two: it comes when the writing is done. Without a system call: a stop that
// comes meanwhile (on whichever thread holds it) is noted by the handler and sent again, to the
// process, when the last hold ends.
class StopHeld {
 public:
  StopHeld();
  ~StopHeld();
  StopHeld(const StopHeld&) = delete;
  StopHeld& operator=(const StopHeld&) = delete;
};

}  // namespace fbrowse::platform
