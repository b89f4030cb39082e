// Keys answered while the program is busy: a read that blocks (a stalled network or FUSE file),
// or a scan that runs long (a hole of a terabyte), must never hold the user. A thread of its
// own watches the program's main thread; once that has been away from every wait for keys for
// kPatience, the watch takes over the terminal's input: it puts a line on the bottom row that
// says what the program is waiting for, reads what the user types, and on q, Esc or Ctrl+C
// gives the terminal back and ends the process at once, abandoning the read. Every other byte is
// kept, in order, and handed back to the keyboard when the main thread comes back to wait.
//
// The main thread is never held up: it marks where it waits (Idle) and where it works again
// (Busy) once a wait, and its reads note their place in atomics; neither wakes the thread
// while it waits out its patience. Only one thread reads the
// terminal at a time: the watch reads only while it holds its lock and the busy period it
// took over lasts, and Idle ends the period under that lock.
//
//   LongReadWatch watch(screen);        // screen: draws the line and quits (LongReadScreen)
//   watch.Start();                      // once the terminal is the keyboard
//   auto held = watch.Idle();           // before reading the terminal: the bytes typed since
//   ... read keys ...
//   watch.Busy();                       // after
//   watch.progress().NoteRead(offset);  ...  watch.progress().NoteReadDone(count);
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace fbrowse::platform {

// What the watch asks of the terminal backend. Both are called from the watch's thread.
class LongReadScreen {
 public:
  // Shows `text` on the bottom row (taking the terminal first if need be); false when there
  // is no terminal to show it on, and then the watch reads nothing.
  virtual bool ShowWaitingLine(std::string_view text) = 0;
  // Gives the terminal back and ends the process with `code`, now.
  [[noreturn]] virtual void QuitWhileBusy(int code) = 0;

 protected:
  ~LongReadScreen() = default;
};

// Where the main thread's reads are, for the line the watch shows. Written by the main thread
// (relaxed atomics: a few nanoseconds a read), read by the watch.
struct ReadProgress {
  std::atomic<std::int64_t> read_since_ms{0};  // a read in progress began then; 0: none
  std::atomic<std::uint64_t> offset{0};        // where the last read began
  void NoteRead(std::uint64_t at);
  void NoteReadDone();
};

class LongReadWatch {
 public:
  // A read or scan that runs longer than this hands the keys to the watch.
  static constexpr std::chrono::milliseconds kPatience{200};
  // How often the line is brought up to date while the watch has the keys.
  static constexpr std::chrono::milliseconds kTick{100};

  explicit LongReadWatch(LongReadScreen& screen) : screen_(screen) {}
  ~LongReadWatch();
  LongReadWatch(const LongReadWatch&) = delete;
  LongReadWatch& operator=(const LongReadWatch&) = delete;

  // Starts the watching thread (with every signal blocked: the handlers run on the main
  // thread). Until then Idle and Busy cost next to nothing.
  void Start();
  // Ends the thread (before the terminal is given back on the way out).
  void Stop();

  // The main thread is about to read the terminal or wait for it: the watch lets go of the
  // input, and what it read meanwhile is returned, to be decoded before anything read later.
  std::vector<std::uint8_t> Idle();
  // The main thread works again.
  void Busy();

  // The name shown in the line (the file being read).
  void SetSubject(std::string_view name);
  ReadProgress& progress() { return progress_; }

 private:
  void Run();
  // Holds the keys while the busy period `generation` lasts; returns when it ends or on quit.
  void Answer(std::uint64_t generation);
  std::string Line(std::int64_t busy_since_ms);

  LongReadScreen& screen_;
  ReadProgress progress_;
  std::thread thread_;
  std::mutex mutex_;  // guards what follows, and is held while the watch reads the terminal
  std::condition_variable changed_;
  bool started_ = false;
  bool stop_ = false;
  bool busy_ = true;  // the program starts busy: it opens and reads before it first waits
  // Which wait the thread is in: Idle and Busy wake it only from the waits that need them.
  enum class Waiting : std::uint8_t { none, for_busy, for_patience, for_change };
  Waiting waiting_ = Waiting::none;
  std::uint64_t generation_ = 1;  // counts busy periods
  std::int64_t busy_since_ms_ = 0;
  std::vector<std::uint8_t> held_;  // typed while the watch had the keys
  std::string subject_;
};

}  // namespace fbrowse::platform
