// The terminal backend: the BIOS and DOS services on a real Unix terminal, through ncursesw.
// This is the only file that includes the terminal library. Video memory stays the in-process
// VideoState; changed cells are drawn when the program is about to wait for a key (and at a
// file read long after the last drawing). Keys are read as raw bytes from the terminal and
// decoded by KeyDecoder. The terminal is taken at the first drawing or key read, not before,
// and given back on every way out, signals and crashes included.
#include "platform/terminal_machine.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

// term.h names every terminal capability as a macro; this one is also a VideoState member.
#undef columns

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "platform/key_decoder.h"
#include "platform/posix_file.h"
#include "platform/terminal_command_line.h"
#include "platform/terminal_key_queue.h"
#include "platform/terminal_output.h"

namespace fbrowse::platform {
namespace {

constexpr std::uint8_t kUnsupportedMode = 0xFF;
constexpr auto kReadPresentInterval = std::chrono::milliseconds(100);
constexpr std::uint16_t kEscKey = 0x011B;

KeyClock Now() {
  return std::chrono::duration_cast<KeyClock>(std::chrono::steady_clock::now().time_since_epoch());
}

void WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    size -= std::size_t(n);
  }
}

// What a signal handler needs to give the terminal back. Signal handlers get no context, so
// this one record is reached through a static pointer; it is filled before any handler that
// reads it is installed.
struct SignalRestore {
  bool active = false;
  termios saved{};
  char sequence[512]{};  // leave the alternate screen, cursor visible, attributes off
  std::size_t sequence_size = 0;
  int wake_write = -1;  // the self-pipe a resize writes to
  volatile sig_atomic_t resized = 0;
};
SignalRestore* signal_restore = nullptr;

constexpr int kExitSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
struct sigaction previous_crash_actions[std::size(kCrashSignals)];

void GiveBackFromSignal() {
  SignalRestore* r = signal_restore;
  if (!r || !r->active) return;
  r->active = false;
  WriteAll(STDOUT_FILENO, r->sequence, r->sequence_size);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &r->saved);
}

extern "C" void OnExitSignal(int signal) {
  GiveBackFromSignal();
  ::_exit(128 + signal);
}

extern "C" void OnCrashSignal(int signal) {
  GiveBackFromSignal();
  // Hand the signal to whoever had it before (the default action, or a sanitizer's report).
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
    if (kCrashSignals[i] == signal) ::sigaction(signal, &previous_crash_actions[i], nullptr);
  }
  ::raise(signal);
}

extern "C" void OnResize(int) {
  int saved_errno = errno;
  if (SignalRestore* r = signal_restore) {
    r->resized = 1;
    if (r->wake_write >= 0) {
      char c = 1;
      [[maybe_unused]] ssize_t n = ::write(r->wake_write, &c, 1);
    }
  }
  errno = saved_errno;
}

}  // namespace

struct TerminalMachine::Impl {
  class Bios : public BiosServices {
   public:
    explicit Bios(Impl& m) : m_(m) {}
    bool KeyWaiting() override {
      if (m_.keys.empty()) m_.Pump(0);
      return !m_.keys.empty();
    }
    std::uint16_t ReadKey() override {
      while (m_.keys.empty()) WaitForInput();
      return m_.keys.Pop().code;
    }
    // A terminal cannot report Alt held alone.
    std::uint8_t ShiftFlags() override { return 0; }
    void DiscardTypeAhead() override {
      // Everything waiting in the kernel as well, which may take more than one read.
      do {
        m_.Pump(0);
        m_.keys.DropTyped();
      } while (m_.bytes_left && m_.keys.free() > 0);
    }
    void WaitForInput() override { m_.Wait(); }

   private:
    Impl& m_;
  };

  class Dos : public DosServices {
   public:
    explicit Dos(Impl& m) : m_(m) {}
    DosVersion Version() override { return {5, 0}; }
    CommandTail CommandLine() override { return {m_.file_name, true}; }
    void WriteText(std::string_view text) override {
      // Kept until the terminal is given back, so that it lands on the shell's screen.
      m_.pending_output.append(text.substr(0, text.find('$')));
      m_.pending_output += '\n';
    }
    std::uint8_t ReadCharacter() override {
      if (pending_scan_ >= 0) {
        auto s = std::uint8_t(pending_scan_);
        pending_scan_ = -1;
        return s;
      }
      std::uint16_t key = m_.bios.ReadKey();
      auto c = std::uint8_t(key & 0xFF);
      if (c == 0) pending_scan_ = key >> 8;
      return c;
    }
    std::optional<FileHandle> Open(const char* name) override {
      auto fd = OpenReadOnlyFile(name);
      if (fd) positions_[*fd] = 0;
      return fd;
    }
    void Seek(FileHandle handle, std::uint64_t offset) override {
      if (auto it = positions_.find(handle); it != positions_.end()) it->second = offset;
    }
    std::optional<std::size_t> Read(FileHandle handle, std::span<std::uint8_t> buffer) override {
      auto it = positions_.find(handle);
      if (it == positions_.end()) return std::nullopt;
      // A read long after the last drawing may start a long scan: show what was painted.
      if (m_.taken && std::chrono::steady_clock::now() - m_.last_present > kReadPresentInterval) {
        m_.Present();
      }
      auto got = ReadFileAt(handle, it->second, buffer, handler_, context_);
      if (got) it->second += *got;
      return got;
    }
    void Close(FileHandle handle) override {
      if (positions_.erase(handle) > 0) ::close(handle);
    }
    std::optional<std::uint64_t> FileSize(FileHandle handle) override {
      if (!positions_.contains(handle)) return std::nullopt;
      return FileSizeOf(handle);
    }
    void SetCriticalErrorHandler(CriticalErrorHandler handler, void* context) override {
      handler_ = handler;
      context_ = context;
    }

   protected:
    [[noreturn]] void DoTerminate(int code) override {
      m_.GiveBack();
      m_.FlushOutput();
      std::exit(code);
    }

   private:
    Impl& m_;
    int pending_scan_ = -1;
    std::map<FileHandle, std::uint64_t> positions_;
    CriticalErrorHandler handler_ = nullptr;
    void* context_ = nullptr;
  };

  Impl(int argc, char** argv);
  ~Impl();

  bool Take();
  void GiveBack();
  void FlushOutput();
  void Present();
  void Pump(int timeout_ms);
  void Wait();
  void HandleResize();

  Bios bios{*this};
  Dos dos{*this};

  std::string file_name;
  std::string pending_output;

  // The terminal.
  bool usable = false;  // standard input and output are a terminal with a known type
  bool taken = false;
  bool utf8 = false;
  ColourDepth depth = ColourDepth::monochrome;
  SCREEN* screen = nullptr;
  SignalRestore restore;
  int wake_read = -1;
  struct sigaction previous_exit_actions[std::size(kExitSignals)]{};
  struct sigaction previous_resize_action {};

  // The keyboard.
  KeyDecoder decoder;
  TerminalKeyQueue keys;
  bool input_closed = false;
  bool bytes_left = false;  // the last read filled its buffer: more may wait in the kernel
  KeyClock bytes_left_since{0};

  // What was drawn last, for drawing only what changed.
  std::array<std::uint8_t, kScreenColumns * kScreenRows * 2> drawn{};
  ColourMap drawn_colours{};
  bool drawn_blink = true;
  bool redraw_all = true;
  std::chrono::steady_clock::time_point last_present{};
};

TerminalMachine::Impl::Impl(int argc, char** argv) {
  CommandLineRequest request = ParseCommandLine(argc, argv);
  switch (request.kind) {
    case CommandLineRequest::Kind::help:
      std::fwrite(kUsageText.data(), 1, kUsageText.size(), stdout);
      std::exit(0);
    case CommandLineRequest::Kind::version:
      std::fwrite(kVersionText.data(), 1, kVersionText.size(), stdout);
      std::exit(0);
    case CommandLineRequest::Kind::bad_option:
      std::fprintf(stderr, "fbrowse: unknown option %.*s (try --help)\n", int(request.name.size()),
                   request.name.data());
      std::exit(2);
    case CommandLineRequest::Kind::browse:
      file_name = request.name;
      break;
  }

  // An invalid locale setting leaves the "C" locale, and with it the ASCII stand-ins.
  if (std::setlocale(LC_ALL, "") != nullptr) {
    const char* codeset = nl_langinfo(CODESET);
    utf8 = codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  }

  VideoState& v = bios.video();
  v.columns = kScreenColumns;
  v.font_rows_minus_one = kScreenRows - 1;
  v.video_mode = kUnsupportedMode;

  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) return;
  int error = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) return;
  int colours = tigetnum("colors");
  // A terminal that cannot place the cursor (a "dumb" one) cannot show a screen.
  const char* cup = tigetstr("cup");
  bool addressable = cup != nullptr && cup != reinterpret_cast<const char*>(-1);
  del_curterm(cur_term);
  if (!addressable) return;
  usable = true;

  const char* no_color = std::getenv("NO_COLOR");
  bool monochrome = colours < 8 || (no_color && *no_color);
  depth = monochrome       ? ColourDepth::monochrome
          : colours >= 256 ? ColourDepth::palette256
          : colours >= 16  ? ColourDepth::ansi16
                           : ColourDepth::ansi8;
  if (monochrome) v.display_code = 0x07;  // VGA with a monochrome display

  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col >= kScreenColumns &&
      size.ws_row >= kScreenRows) {
    v.video_mode = monochrome ? 7 : 3;
  }
}

TerminalMachine::Impl::~Impl() {
  GiveBack();
  FlushOutput();
}

bool TerminalMachine::Impl::Take() {
  if (taken) return true;
  if (!usable) return false;
  if (::tcgetattr(STDIN_FILENO, &restore.saved) != 0) {
    usable = false;
    return false;
  }
  int pipe_fds[2];
  if (wake_read < 0 && ::pipe2(pipe_fds, O_CLOEXEC | O_NONBLOCK) == 0) {
    wake_read = pipe_fds[0];
    restore.wake_write = pipe_fds[1];
  }
  signal_restore = &restore;

  // Our resize handler goes in first, so that ncurses leaves SIGWINCH to us.
  struct sigaction resize {};
  resize.sa_handler = OnResize;
  sigemptyset(&resize.sa_mask);
  resize.sa_flags = SA_RESTART;
  ::sigaction(SIGWINCH, &resize, &previous_resize_action);

  screen = newterm(nullptr, stdout, stdin);
  if (!screen) {
    ::sigaction(SIGWINCH, &previous_resize_action, nullptr);
    usable = false;
    return false;
  }
  set_term(screen);
  if (depth != ColourDepth::monochrome) start_color();
  noecho();
  raw();
  nonl();
  keypad(stdscr, FALSE);
  intrflush(stdscr, FALSE);
  leaveok(stdscr, FALSE);

  // Raw input as the key decoder wants it: every byte as it comes, Ctrl+C, Ctrl+Z, Ctrl+\ and
  // Ctrl+S / Ctrl+Q as characters.
  termios raw_modes{};
  if (::tcgetattr(STDIN_FILENO, &raw_modes) == 0) {
    raw_modes.c_iflag &= ~tcflag_t(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
    raw_modes.c_lflag &= ~tcflag_t(ICANON | ECHO | ISIG | IEXTEN);
    raw_modes.c_cc[VMIN] = 1;
    raw_modes.c_cc[VTIME] = 0;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw_modes);
    def_prog_mode();
  }

  // The way back, written down now for the signal handlers.
  std::string sequence;
  for (const char* name : {"sgr0", "cnorm", "rmcup"}) {
    const char* s = tigetstr(name);
    if (s && s != reinterpret_cast<const char*>(-1)) sequence += s;
  }
  sequence += "\x1b[?2004l";  // bracketed paste off
  restore.sequence_size = std::min(sequence.size(), sizeof restore.sequence);
  std::memcpy(restore.sequence, sequence.data(), restore.sequence_size);
  restore.active = true;

  for (std::size_t i = 0; i < std::size(kExitSignals); ++i) {
    struct sigaction a {};
    a.sa_handler = OnExitSignal;
    sigfillset(&a.sa_mask);
    ::sigaction(kExitSignals[i], &a, &previous_exit_actions[i]);
  }
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
    struct sigaction a {};
    a.sa_handler = OnCrashSignal;
    sigemptyset(&a.sa_mask);
    a.sa_flags = SA_RESETHAND;
    ::sigaction(kCrashSignals[i], &a, &previous_crash_actions[i]);
  }

  taken = true;
  redraw_all = true;
  clear();
  refresh();
  static constexpr char kPasteOn[] = "\x1b[?2004h";
  WriteAll(STDOUT_FILENO, kPasteOn, sizeof kPasteOn - 1);
  return true;
}

void TerminalMachine::Impl::GiveBack() {
  if (!taken) return;
  taken = false;
  restore.active = false;
  static constexpr char kPasteOff[] = "\x1b[?2004l";
  WriteAll(STDOUT_FILENO, kPasteOff, sizeof kPasteOff - 1);
  curs_set(1);
  endwin();
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &restore.saved);
  delscreen(screen);
  screen = nullptr;
  for (std::size_t i = 0; i < std::size(kExitSignals); ++i) {
    ::sigaction(kExitSignals[i], &previous_exit_actions[i], nullptr);
  }
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
    ::sigaction(kCrashSignals[i], &previous_crash_actions[i], nullptr);
  }
  ::sigaction(SIGWINCH, &previous_resize_action, nullptr);
}

void TerminalMachine::Impl::FlushOutput() {
  std::fflush(stdout);
  WriteAll(STDOUT_FILENO, pending_output.data(), pending_output.size());
  pending_output.clear();
}

void TerminalMachine::Impl::HandleResize() {
  if (!restore.resized) return;
  restore.resized = 0;
  char drain[64];
  while (wake_read >= 0 && ::read(wake_read, drain, sizeof drain) > 0) {
  }
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resize_term(size.ws_row, size.ws_col);
  }
  clearok(curscr, TRUE);
  redraw_all = true;
}

void TerminalMachine::Impl::Present() {
  if (!Take()) return;
  HandleResize();
  VideoState& v = bios.video();
  ColourMap colours = MapColours(v, depth);
  if (colours != drawn_colours || v.blink != drawn_blink) redraw_all = true;

  // The displayed page, where the program says it starts (it stays 0 here).
  std::size_t base = std::min<std::size_t>(v.page_offset, kVideoMemorySize - drawn.size());
  int shown_rows = std::min(LINES, kScreenRows);
  int shown_columns = std::min(COLS, kScreenColumns);
  for (int r = 0; r < shown_rows; ++r) {
    for (int c = 0; c < shown_columns; ++c) {
      std::size_t at = std::size_t(r * kScreenColumns + c) * 2;
      std::uint8_t character = v.video_memory[base + at];
      std::uint8_t attribute = v.video_memory[base + at + 1];
      if (!redraw_all && drawn[at] == character && drawn[at + 1] == attribute) continue;
      drawn[at] = character;
      drawn[at + 1] = attribute;
      CellLook look = LookOfCell(character, attribute, colours, v.blink, depth, utf8);
      attr_t a = A_NORMAL;
      if (look.bold) a |= A_BOLD;
      if (look.underline) a |= A_UNDERLINE;
      if (look.reverse) a |= A_REVERSE;
      if (look.blink) a |= A_BLINK;
      int pair = 0;
      if (depth != ColourDepth::monochrome) {
        pair = alloc_pair(look.foreground, look.background);
        if (pair < 0) pair = 0;
      }
      wchar_t text[2] = {wchar_t(look.character), L'\0'};
      cchar_t cell;
      setcchar(&cell, text, a, 0, &pair);
      mvadd_wch(r, c, &cell);
    }
  }
  drawn_colours = colours;
  drawn_blink = v.blink;
  redraw_all = false;

  // Cursor: 0607h the normal one, 0207h the block; start line bit 5 hides it, as on the
  // adapter. Off the drawn area it is hidden as well.
  bool hidden =
      (v.cursor_shape & 0x2000) || v.cursor_row >= shown_rows || v.cursor_column >= shown_columns;
  if (hidden) {
    curs_set(0);
  } else {
    curs_set(v.cursor_shape == kCursorInsert ? 2 : 1);
    move(v.cursor_row, v.cursor_column);
  }
  refresh();
  last_present = std::chrono::steady_clock::now();
}

void TerminalMachine::Impl::Pump(int timeout_ms) {
  if (!usable || input_closed || !Take()) {
    // No keyboard to read (not a terminal, or it went away): Esc, so that every prompt and
    // the command loop find their way out instead of waiting for ever.
    if (keys.empty()) keys.Push({kEscKey, false});
    return;
  }
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_read, POLLIN, 0}};
  int n = ::poll(fds, wake_read >= 0 ? 2 : 1, keys.free() > 0 ? timeout_ms : 0);
  bool readable = n > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR));
  // Bytes that a full read left in the kernel were there at that read, however long the
  // program took to come back: they carry its time, so that a sequence the read cut in two
  // does not time out.
  bytes_left = bytes_left && readable;
  KeyClock now = bytes_left ? bytes_left_since : Now();
  // An Esc that timed out first: then each byte below completes one key at most, so reading
  // no more bytes than there is room for loses none.
  keys.PushAll(decoder.Tick(now));
  if (readable && keys.free() > 0) {
    std::uint8_t buffer[256];
    std::size_t wanted = std::min(sizeof buffer, keys.free());
    ssize_t got = ::read(STDIN_FILENO, buffer, wanted);
    if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) input_closed = true;
    for (ssize_t i = 0; i < got; ++i) keys.PushAll(decoder.Feed(buffer[i], now));
    bytes_left = got == ssize_t(wanted);
    bytes_left_since = now;
  }
}

void TerminalMachine::Impl::Wait() {
  Present();
  while (keys.empty()) {
    int timeout = -1;
    if (auto deadline = decoder.Deadline()) {
      auto left = (*deadline - Now()).count();
      timeout = int(std::max<std::int64_t>(0, left) + 1);
    }
    Pump(timeout);
    if (restore.resized) Present();
  }
}

TerminalMachine::TerminalMachine(int argc, char** argv)
    : impl_(std::make_unique<Impl>(argc, argv)) {}
TerminalMachine::~TerminalMachine() = default;
DosServices& TerminalMachine::dos() {
  return impl_->dos;
}
BiosServices& TerminalMachine::bios() {
  return impl_->bios;
}

}  // namespace fbrowse::platform
