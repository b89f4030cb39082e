// The watch over long reads and scans.
#include "platform/long_read_watch.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/key_codes.h"
#include "platform/key_decoder.h"
#include "platform/quoted_text.h"

namespace fbrowse::platform {
namespace {

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The exit code of a key that ends the program while it is busy; -1 for any other key.
int QuitCode(const DecodedKey& key) {
  if (key.pasted) return -1;
  if (key.code == kKeyEsc || key.code == LetterKey('q') || key.code == LetterKey('Q')) return 0;
  if (key.code == CtrlKey('c')) return 128 + SIGINT;  // the interrupt it stands for
  return -1;
}

}  // namespace

void ReadProgress::NoteRead(std::uint64_t at) {
  offset.store(at, std::memory_order_relaxed);
  read_since_ms.store(NowMs(), std::memory_order_relaxed);
}

void ReadProgress::NoteReadDone() {
  read_since_ms.store(0, std::memory_order_relaxed);
}

LongReadWatch::~LongReadWatch() {
  Stop();
}

void LongReadWatch::Start() {
  std::lock_guard lock(mutex_);
  if (started_) return;
  busy_since_ms_ = NowMs();
  sigset_t all, previous;
  sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &previous);
  thread_ = std::thread([this] { Run(); });
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  started_ = true;
}

void LongReadWatch::Stop() {
  {
    std::lock_guard lock(mutex_);
    if (!started_) return;
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
  started_ = false;
}

std::vector<std::uint8_t> LongReadWatch::Idle() {
  std::vector<std::uint8_t> held;
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    busy_ = false;
    ++generation_;
    held.swap(held_);
    wake = waiting_ == Waiting::for_change;
  }
  if (wake) changed_.notify_all();
  return held;
}

void LongReadWatch::Busy() {
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    busy_ = true;
    ++generation_;
    busy_since_ms_ = NowMs();
    wake = waiting_ != Waiting::for_patience;
  }
  if (wake) changed_.notify_all();
}

void LongReadWatch::SetSubject(std::string_view name) {
  std::lock_guard lock(mutex_);
  subject_ = QuotedForTerminal(name);
}

// The thread wakes for a busy period only once its patience runs out, not at every change:
// while the main thread goes from key to key, busy and idle a hundred times a second, the
// watch sleeps through it and then looks at what the main thread is doing at that moment.
// Only its two untimed waits are woken (by Busy, and by Idle after an Answer that stopped).
void LongReadWatch::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    waiting_ = Waiting::for_busy;
    changed_.wait(lock, [&] { return stop_ || busy_; });
    waiting_ = Waiting::for_patience;
    // The busy period in force now: wait out its patience, then look again.
    for (;;) {
      const auto due =
          std::chrono::steady_clock::time_point(std::chrono::milliseconds(busy_since_ms_)) +
          kPatience;
      changed_.wait_until(lock, due, [&] { return stop_; });
      if (stop_ || !busy_ || NowMs() - busy_since_ms_ >= kPatience.count()) break;
    }
    if (stop_) return;
    if (!busy_) continue;
    const std::uint64_t generation = generation_;
    waiting_ = Waiting::none;
    Answer(generation);
    waiting_ = Waiting::for_change;
    changed_.wait(lock, [&] { return stop_ || generation_ != generation; });
    if (stop_) return;
  }
}

std::string LongReadWatch::Line(std::int64_t busy_since_ms) {
  const std::int64_t now = NowMs();
  const std::int64_t read_since = progress_.read_since_ms.load(std::memory_order_relaxed);
  const std::uint64_t at = progress_.offset.load(std::memory_order_relaxed);
  const std::string name = subject_.empty() ? "the file" : subject_;
  std::string line;
  if (read_since != 0 && now - read_since >= kPatience.count()) {
    line = " Waiting " + std::to_string((now - read_since) / 1000) + " s for " + name +
           " to answer a read at byte " + std::to_string(at);
  } else {
    line = " Reading " + name + " at byte " + std::to_string(at) + " (" +
           std::to_string((now - busy_since_ms) / 1000) + " s)";
  }
  return line + " - q, Esc or Ctrl+C quits ";
}

// Called and returning with the lock held; lets go of it only while it polls.
void LongReadWatch::Answer(std::uint64_t generation) {
  std::unique_lock lock(mutex_, std::adopt_lock);
  const std::int64_t since = busy_since_ms_;
  KeyDecoder decoder;
  auto same = [&] { return !stop_ && generation_ == generation; };
  auto quit_on = [&](const DecodedKeys& keys) {
    for (int i = 0; i < keys.count; ++i) {
      const int code = QuitCode(keys.key[std::size_t(i)]);
      if (code >= 0) screen_.QuitWhileBusy(code);
    }
  };
  while (same()) {
    if (!screen_.ShowWaitingLine(Line(since))) break;
    int timeout = int(kTick.count());
    if (auto deadline = decoder.Deadline()) {
      timeout = std::max(0, std::min(timeout, int((*deadline - KeyClock(NowMs())).count()) + 1));
    }
    lock.unlock();
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const int ready = ::poll(&input, 1, timeout);
    lock.lock();
    if (!same()) break;
    quit_on(decoder.Tick(KeyClock(NowMs())));
    if (ready <= 0 || !(input.revents & POLLIN)) continue;
    std::uint8_t buffer[256];
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) {
      if (got == 0 || (errno != EINTR && errno != EAGAIN)) break;  // the terminal went away
      continue;
    }
    for (ssize_t i = 0; i < got; ++i) {
      held_.push_back(buffer[i]);
      quit_on(decoder.Feed(buffer[i], KeyClock(NowMs())));
    }
  }
  lock.release();
}

}  // namespace fbrowse::platform
