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

#include "platform/key_codes.h"
#include "platform/terminal_dos.h"
#include "platform/terminal_input.h"
#include "platform/terminal_output.h"
#include "platform/terminal_session.h"
#include "platform/terminal_stdin.h"

namespace fbrowse::platform {
namespace {

constexpr std::uint8_t kUnsupportedMode = 0xFF;
constexpr auto kReadPresentInterval = std::chrono::milliseconds(100);
constexpr int kForegroundCheckMs = 100;
constexpr char kPasteOn[] = "\x1b[?2004h";
constexpr char kPasteOff[] = "\x1b[?2004l";
// Button events (the wheel among them), reported in the SGR form.
constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1006h";
constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1000l";

// TERM as a message may show it: printable ASCII in quotes, anything else as "?".
std::string TerminalTypeName() {
  const char* term = std::getenv("TERM");
  if (term == nullptr) term = "";
  std::string name = "\"";
  for (const char* c = term; *c != '\0'; ++c) name += *c >= 0x20 && *c < 0x7F ? *c : '?';
  return name + '"';
}

// Why setupterm refused the terminal (`error` as it reported it).
std::string UnknownTerminalReason(int error) {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') return "TERM is not set, so the terminal type is unknown";
  if (error == 1) return "the terminal type " + TerminalTypeName() + " is a printing terminal";
  if (error == 0)
    return "the terminal type " + TerminalTypeName() + " is unknown (no terminfo entry)";
  return "no terminfo database to look up the terminal type " + TerminalTypeName();
}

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
      const DecodedKey key = m_.input.keys().Pop();
      last_arrived_ = key.arrived;
      return key.code;
    }
    KeyMoment LastKeyArrived() const override { return last_arrived_; }
    // A terminal cannot report Alt held alone.
    std::uint8_t ShiftFlags() override { return 0; }
    KeyMoment PresentForKeys() override {
      m_.Present();
      // Everything sent until the screen showed is read now, so that it carries an earlier
      // moment than the screen's.
      m_.Drain();
      return m_.input.NextMoment();
    }
    void DiscardTypeAhead(KeyMoment shown) override { m_.input.keys().DropBefore(shown); }
    void DiscardPastesBefore(KeyMoment moment) override {
      m_.input.keys().DropPastesBefore(moment);
    }
    void DropPastes() override {
      m_.Drain();
      m_.input.keys().DropPastesBefore(m_.input.NextMoment());
    }
    void WaitForInput() override { m_.Wait(); }

   private:
    Impl& m_;
    KeyMoment last_arrived_{0};
  };

  Impl(std::string program_name, std::string file_name);
  ~Impl();

  bool Take();
  void GiveBack() override;
  void PresentIfStale() override;
  void WaitOnce(int timeout_ms) override;
  void Present();
  // True when a stream being copied is ready.
  bool Pump(int timeout_ms);
  void Drain();
  void AfterInput();
  void Resume();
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
  std::string take_back;  // the alternate screen and bracketed paste, after a stop

  TerminalInput input;
  bool mouse_wheel = false;          // --mouse: the terminal reports the wheel
  bool repaint_pending = false;      // Ctrl+L: the whole terminal is drawn again
  bool awaiting_foreground = false;  // continued in the background: the shell has the terminal

  // What was drawn last, for drawing only what changed: the cells' bytes, and beside them what
  // each showed in place of its glyph; and the display size they were drawn at.
  std::array<std::uint8_t, kVideoMemorySize> drawn{};
  std::array<ShownCell, kVideoMemorySize / 2> drawn_characters{};  // one a cell
  DisplaySize drawn_size{};
  ViewOrigin drawn_origin{};  // the display cell drawn in the terminal's top-left corner
  ColourMap drawn_colours{};
  bool drawn_blink = true;
  bool redraw_all = true;
  std::chrono::steady_clock::time_point last_present{};
};

TerminalMachine::Impl::Impl(std::string program_name, std::string file_name)
    : dos(std::move(program_name), std::move(file_name), MoveStandardInputAside(), bios, *this) {
  // An invalid locale setting leaves the "C" locale, and with it the ASCII stand-ins.
  if (std::setlocale(LC_ALL, "") != nullptr) {
    const char* codeset = nl_langinfo(CODESET);
    utf8 = codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  }
  bios.video().utf8_locale = utf8;

  VideoState& v = bios.video();
  bios.SetDisplaySize({kScreenColumns, kScreenRows});
  v.video_mode = kUnsupportedMode;

  // Why the screen cannot be shown, said before the fatal message.
  auto note = [&](const std::string& reason) {
    dos.SetErrorNote(dos.program_name() + ": " + reason + "\n");
  };
  if (!::isatty(STDIN_FILENO)) {
    note("there is no terminal to read keys from");
    return;
  }
  if (!::isatty(STDOUT_FILENO)) return;
  int error = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) {
    note(UnknownTerminalReason(error));
    return;
  }
  int colours = tigetnum("colors");
  // A terminal that cannot place the cursor (a "dumb" one) cannot show a screen.
  const char* cup = tigetstr("cup");
  bool addressable = cup != nullptr && cup != reinterpret_cast<const char*>(-1);
  del_curterm(cur_term);
  if (!addressable) {
    note("the terminal type " + TerminalTypeName() + " cannot move the cursor");
    return;
  }
  usable = true;

  const char* no_color = std::getenv("NO_COLOR");
  bool monochrome = colours < 8 || (no_color && *no_color);
  depth = monochrome       ? ColourDepth::monochrome
          : colours >= 256 ? ColourDepth::palette256
          : colours >= 16  ? ColourDepth::ansi16
                           : ColourDepth::ansi8;
  if (monochrome) v.display_code = 0x07;  // VGA with a monochrome display

  // The display is the terminal's size now; a terminal larger than the largest display shows
  // it in its top-left part.
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return;
  if (size.ws_col >= kMinScreenColumns && size.ws_row >= kMinScreenRows) {
    bios.SetDisplaySize({size.ws_col, size.ws_row});
    v.video_mode = monochrome ? kVideoModeMonochrome : kVideoModeColour;
  } else {
    const std::string& name = dos.program_name();
    dos.SetErrorNote(name + ": the terminal is " + std::to_string(size.ws_col) + " x " +
                     std::to_string(size.ws_row) + "; " + name + " needs at least " +
                     std::to_string(kMinScreenColumns) + " x " + std::to_string(kMinScreenRows) +
                     "\n");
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
  // Our resize and stop handlers go in first, so that ncurses leaves those signals to us.
  session.InstallWaitHandlers();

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
  if (mouse_wheel) give_back += kMouseOff;
  session.Arm(give_back);
  take_back.clear();
  if (const char* s = tigetstr("smcup"); s && s != reinterpret_cast<const char*>(-1)) {
    take_back = s;
  }
  take_back += kPasteOn;
  if (mouse_wheel) take_back += kMouseOn;

  taken = true;
  redraw_all = true;
  clear();
  refresh();
  WriteAll(STDOUT_FILENO, kPasteOn, sizeof kPasteOn - 1);
  if (mouse_wheel) WriteAll(STDOUT_FILENO, kMouseOn, sizeof kMouseOn - 1);
  return true;
}

void TerminalMachine::Impl::GiveBack() {
  if (!taken) return;
  taken = false;
  WriteAll(STDOUT_FILENO, kPasteOff, sizeof kPasteOff - 1);
  if (mouse_wheel) WriteAll(STDOUT_FILENO, kMouseOff, sizeof kMouseOff - 1);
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
    // The display takes it when the command loop next waits; until then what fits is shown.
    bios.RequestDisplaySize({size.ws_col, size.ws_row});
  }
  clearok(curscr, TRUE);
  redraw_all = true;
}

void TerminalMachine::Impl::PresentIfStale() {
  if (taken && std::chrono::steady_clock::now() - last_present > kReadPresentInterval) Present();
}

void TerminalMachine::Impl::Present() {
  if (!Take()) return;
  Resume();
  if (awaiting_foreground) return;
  StopHeld held;
  if (repaint_pending) {
    repaint_pending = false;
    clearok(curscr, TRUE);
    redraw_all = true;
  }
  HandleResize();
  VideoState& v = bios.video();
  ColourMap colours = MapColours(v, depth);
  const DisplaySize size = bios.Size();
  // A terminal smaller than the display shows the part around the screen that waits.
  const ViewOrigin origin = bios.ViewOriginFor({COLS, LINES});
  if (colours != drawn_colours || v.blink != drawn_blink || size != drawn_size ||
      origin != drawn_origin) {
    redraw_all = true;
  }

  // The displayed page, where the program says it starts (it stays 0 here); the terminal shows
  // as much of the display as fits.
  const std::size_t display_bytes = std::size_t(size.columns) * std::size_t(size.rows) * 2;
  const std::size_t base = std::min<std::size_t>(v.page_offset, kVideoMemorySize - display_bytes);
  const int shown_rows = std::min(LINES, size.rows - origin.row);
  const int shown_columns = std::min(COLS, size.columns - origin.column);
  if (redraw_all) erase();  // no cell of an earlier size stays on the terminal
  for (int r = 0; r < shown_rows; ++r) {
    for (int c = 0; c < shown_columns; ++c) {
      std::size_t at = (std::size_t(r + origin.row) * std::size_t(size.columns) +
                        std::size_t(c + origin.column)) *
                       2;
      std::uint8_t character = v.video_memory[base + at];
      std::uint8_t attribute = v.video_memory[base + at + 1];
      // A character recorded beside the cell, on a terminal that can show it.
      const ShownCell shown =
          utf8 ? v.characters.Shown((base + at) / 2, v.video_memory, c > 0, c + 1 < shown_columns)
               : ShownCell{};
      if (!redraw_all && drawn[at] == character && drawn[at + 1] == attribute &&
          drawn_characters[at / 2] == shown)
        continue;
      drawn[at] = character;
      drawn[at + 1] = attribute;
      drawn_characters[at / 2] = shown;
      // Drawn with the wide character before it (drawn left to right, so always after it).
      if (shown.kind == ShownCell::Kind::covered) continue;
      const char32_t recorded = shown.kind == ShownCell::Kind::glyph ? 0 : shown.character;
      CellLook look = LookOfCell(character, attribute, colours, v.blink, depth, utf8, recorded);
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
      // The character and the marks over it (a cell of the terminal library holds them all).
      static_assert(1 + kMaxMarks <= CCHARW_MAX);
      wchar_t text[1 + kMaxMarks + 1] = {wchar_t(look.character)};
      if (recorded != 0 && look.character == recorded) {
        for (std::size_t i = 0; i < shown.marks.size() && shown.marks[i] != 0; ++i)
          text[1 + i] = wchar_t(shown.marks[i]);
      }
      cchar_t cell;
      setcchar(&cell, text, a, 0, &pair);
      mvadd_wch(r, c, &cell);
    }
  }
  drawn_colours = colours;
  drawn_blink = v.blink;
  drawn_size = size;
  drawn_origin = origin;
  redraw_all = false;

  // Cursor: 0607h the normal one, 0207h the block; start line bit 5 hides it, as on the
  // adapter. Off the drawn area it is hidden as well.
  const int cursor_row = v.cursor_row - origin.row, cursor_column = v.cursor_column - origin.column;
  bool hidden = (v.cursor_shape & kCursorHidden) || cursor_row < 0 || cursor_row >= shown_rows ||
                cursor_column < 0 || cursor_column >= shown_columns;
  if (hidden) {
    curs_set(0);
  } else {
    curs_set(v.cursor_shape == kCursorInsert ? 2 : 1);
    move(cursor_row, cursor_column);
  }
  refresh();
  last_present = std::chrono::steady_clock::now();
}

bool TerminalMachine::Impl::Pump(int timeout_ms) {
  if (!usable || input.closed() || !Take()) {
    // No keyboard to read (not a terminal, or it went away): Esc, so that every prompt and
    // the command loop find their way out instead of waiting for ever.
    if (input.keys().empty()) input.keys().Push({kKeyEsc, false, input.NextMoment()});
    return false;
  }
  bool stream_ready;
  if (awaiting_foreground) {
    // The terminal is the shell's: nothing is read, and the wait ends now and then to see
    // whether the shell has handed the terminal over (fg need not send a signal to a job
    // that runs).
    stream_ready = input.Pump(kForegroundCheckMs, session.wake_fd(), false, dos.StreamWaitFd());
  } else {
    stream_ready = input.Pump(timeout_ms, session.wake_fd(), true, dos.StreamWaitFd());
  }
  AfterInput();
  return stream_ready;
}

void TerminalMachine::Impl::Drain() {
  if (!usable || input.closed() || !Take() || awaiting_foreground) return;
  input.Drain(session.wake_fd());
  AfterInput();
}

void TerminalMachine::Impl::AfterInput() {
  if (input.TakeRepaint()) repaint_pending = true;
  if (input.TakeSuspend()) session.Suspend();
  Resume();
}

// After a stop the terminal is taken again as it was taken at the start: the program's modes,
// the alternate screen and bracketed paste; then the whole screen is drawn anew at the size
// the terminal has now (a resize while stopped went to the shell, not to us). ncurses is not
// put through endwin here: that would leave the alternate screen once more and move the
// shell's cursor.
void TerminalMachine::Impl::Resume() {
  if (!session.TakeContinue() && !awaiting_foreground) return;
  if (!taken) return;
  // Continued in the background (kill -CONT): the shell's fg continues it again.
  awaiting_foreground = ::tcgetpgrp(STDIN_FILENO) != ::getpgrp();
  if (awaiting_foreground) return;
  StopHeld held;
  if (session.TakeGivenBack()) {
    reset_prog_mode();
    WriteAll(STDOUT_FILENO, take_back.data(), take_back.size());
    // The give-back showed the cursor; ncurses must know, so that hiding it again is written.
    curs_set(1);
    session.Rearm();
  }
  clearok(curscr, TRUE);
  redraw_all = true;
  session.NoteResize();
}

void TerminalMachine::Impl::Wait() {
  Present();
  dos.AllowStreamsFurther();
  while (input.keys().empty()) {
    // A stream is copied while the program waits, a share at a time, so no key waits long.
    if (Pump(input.WaitTimeout())) dos.CopyStreams();
    if (session.resize_pending()) {
      Present();
      // The caller may be the command loop's wait, where the display takes the new size.
      return;
    }
    if (repaint_pending) Present();
  }
}

void TerminalMachine::Impl::WaitOnce(int timeout_ms) {
  Present();
  int decoder = input.WaitTimeout();
  if (decoder >= 0 && (timeout_ms < 0 || decoder < timeout_ms)) timeout_ms = decoder;
  if (Pump(timeout_ms)) dos.CopyStreams();
  if (session.resize_pending() || repaint_pending) Present();
}

TerminalMachine::TerminalMachine(std::string program_name, std::string file_name)
    : impl_(std::make_unique<Impl>(std::move(program_name), std::move(file_name))) {}
TerminalMachine::~TerminalMachine() = default;
DosServices& TerminalMachine::dos() {
  return impl_->dos;
}
BiosServices& TerminalMachine::bios() {
  return impl_->bios;
}
void TerminalMachine::AskForMouseWheel() {
  impl_->mouse_wheel = true;
}

}  // namespace fbrowse::platform
