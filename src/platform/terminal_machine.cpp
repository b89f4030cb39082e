// The terminal backend: the BIOS and DOS services on a real Unix terminal, through ncursesw.
// This is the only file that includes the terminal library: it takes the terminal, gives it
// back and presents video memory on it. Video memory stays the in-process VideoState; changed
// cells are drawn when the program is about to wait for a key (and at a file read long after
// the last drawing). The terminal is taken at the first drawing or key read, not before, and
// given back on every way out (TerminalSession has the signals and crashes).
#include "platform/terminal_machine.h"

#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

// term.h names every terminal capability as a macro; this one is also a VideoState member.
#undef columns

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/terminal_dos.h"
#include "platform/terminal_input.h"
#include "platform/terminal_output.h"
#include "platform/terminal_session.h"
#include "platform/terminal_stdin.h"

namespace fbrowse::platform {
namespace {

constexpr std::uint8_t kUnsupportedMode = 0xFF;
constexpr auto kReadPresentInterval = std::chrono::milliseconds(100);
constexpr std::uint16_t kEscKey = 0x011B;
constexpr char kPasteOn[] = "\x1b[?2004h";
constexpr char kPasteOff[] = "\x1b[?2004l";

}  // namespace

struct TerminalMachine::Impl : TerminalScreen {
  class Bios : public BiosServices {
   public:
    explicit Bios(Impl& m) : m_(m) {}
    bool KeyWaiting() override {
      if (m_.input.keys().empty()) m_.Pump(0);
      return !m_.input.keys().empty();
    }
    std::uint16_t ReadKey() override {
      while (m_.input.keys().empty()) WaitForInput();
      return m_.input.keys().Pop().code;
    }
    // A terminal cannot report Alt held alone.
    std::uint8_t ShiftFlags() override { return 0; }
    void DiscardTypeAhead() override {
      // Everything waiting in the kernel as well, which may take more than one read.
      do {
        m_.Pump(0);
        m_.input.keys().DropTyped();
      } while (m_.input.bytes_left() && m_.input.keys().free() > 0);
    }
    void WaitForInput() override { m_.Wait(); }

   private:
    Impl& m_;
  };

  explicit Impl(std::string file_name);
  ~Impl();

  bool Take();
  void GiveBack() override;
  void PresentIfStale() override;
  void WaitOnce(int timeout_ms) override;
  void Present();
  // True when a stream being copied is ready.
  bool Pump(int timeout_ms);
  void Wait();
  void HandleResize();

  Bios bios{*this};
  TerminalDos dos;

  // The terminal.
  bool usable = false;  // standard input and output are a terminal with a known type
  bool taken = false;
  bool utf8 = false;
  ColourDepth depth = ColourDepth::monochrome;
  SCREEN* screen = nullptr;
  TerminalSession session;

  TerminalInput input;

  // What was drawn last, for drawing only what changed.
  std::array<std::uint8_t, kScreenColumns * kScreenRows * 2> drawn{};
  ColourMap drawn_colours{};
  bool drawn_blink = true;
  bool redraw_all = true;
  std::chrono::steady_clock::time_point last_present{};
};

TerminalMachine::Impl::Impl(std::string file_name)
    : dos(std::move(file_name), MoveStandardInputAside(), bios, *this) {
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
  dos.FlushOutput();
}

bool TerminalMachine::Impl::Take() {
  if (taken) return true;
  if (!usable) return false;
  if (!session.SaveModes()) {
    usable = false;
    return false;
  }
  // Our resize handler goes in first, so that ncurses leaves SIGWINCH to us.
  session.InstallResizeHandler();

  screen = newterm(nullptr, stdout, stdin);
  if (!screen) {
    session.Disarm();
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
  // Raw input as the key decoder wants it, kept by ncurses as the program's modes.
  session.SetRawModes();
  def_prog_mode();

  // The way back, written down now for the signal handlers.
  std::string give_back;
  for (const char* name : {"sgr0", "cnorm", "rmcup"}) {
    const char* s = tigetstr(name);
    if (s && s != reinterpret_cast<const char*>(-1)) give_back += s;
  }
  give_back += kPasteOff;
  session.Arm(give_back);

  taken = true;
  redraw_all = true;
  clear();
  refresh();
  WriteAll(STDOUT_FILENO, kPasteOn, sizeof kPasteOn - 1);
  return true;
}

void TerminalMachine::Impl::GiveBack() {
  if (!taken) return;
  taken = false;
  WriteAll(STDOUT_FILENO, kPasteOff, sizeof kPasteOff - 1);
  curs_set(1);
  endwin();
  session.RestoreModes();
  delscreen(screen);
  screen = nullptr;
  session.Disarm();
}

void TerminalMachine::Impl::HandleResize() {
  if (!session.TakeResize()) return;
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resize_term(size.ws_row, size.ws_col);
  }
  clearok(curscr, TRUE);
  redraw_all = true;
}

void TerminalMachine::Impl::PresentIfStale() {
  if (taken && std::chrono::steady_clock::now() - last_present > kReadPresentInterval) Present();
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

bool TerminalMachine::Impl::Pump(int timeout_ms) {
  if (!usable || input.closed() || !Take()) {
    // No keyboard to read (not a terminal, or it went away): Esc, so that every prompt and
    // the command loop find their way out instead of waiting for ever.
    if (input.keys().empty()) input.keys().Push({kEscKey, false});
    return false;
  }
  return input.Pump(timeout_ms, session.wake_fd(), dos.StreamWaitFd());
}

void TerminalMachine::Impl::Wait() {
  Present();
  dos.AllowStreamsFurther();
  while (input.keys().empty()) {
    // A stream is copied while the program waits, a share at a time, so no key waits long.
    if (Pump(input.WaitTimeout())) dos.CopyStreams();
    if (session.resize_pending()) Present();
  }
}

void TerminalMachine::Impl::WaitOnce(int timeout_ms) {
  Present();
  int decoder = input.WaitTimeout();
  if (decoder >= 0 && (timeout_ms < 0 || decoder < timeout_ms)) timeout_ms = decoder;
  if (Pump(timeout_ms)) dos.CopyStreams();
  if (session.resize_pending()) Present();
}

TerminalMachine::TerminalMachine(std::string file_name)
    : impl_(std::make_unique<Impl>(std::move(file_name))) {}
TerminalMachine::~TerminalMachine() = default;
DosServices& TerminalMachine::dos() {
  return impl_->dos;
}
BiosServices& TerminalMachine::bios() {
  return impl_->bios;
}

}  // namespace fbrowse::platform
