// The terminal backend: the BIOS and DOS services on a real Unix terminal, described by its
// terminfo entry. It takes the terminal, gives it back and presents video memory on it, with
// its own record of what the terminal shows (drawn_rows.h) and its own writer of the bytes
// (terminal_writer.h). Video memory stays the in-process VideoState; changed
// cells are drawn when the program is about to wait for a key (and at a file read long after
// the last drawing). The terminal is taken at the first drawing or key read, not before, and
// given back on every way out (TerminalSession has the signals and crashes).
#include "platform/terminal_machine.h"

// The terminal library is read for the terminfo entry and its strings only.
#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

// term.h names every terminal capability as a macro; these are also names here.
#undef columns
#undef lines

#include <algorithm>
#include <bit>
#include <csignal>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "platform/drawn_rows.h"
#include "platform/key_codes.h"
#include "platform/long_read_watch.h"
#include "platform/terminal_dos.h"
#include "platform/terminal_input.h"
#include "platform/terminal_output.h"
#include "platform/terminal_session.h"
#include "platform/terminal_stdin.h"
#include "platform/terminal_writer.h"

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
constexpr char32_t kStrikeMark = U'\u0336';  // combining long stroke overlay

// The terminal's string capability `name`, or nullptr when it has none.
const char* Capability(const char* name) {
  const char* s = tigetstr(name);
  return s && s != reinterpret_cast<const char*>(-1) ? s : nullptr;
}

// How the terminal takes 24-bit colours, into `strings`: its own strings for them (setrgbf and
// setrgbb), setaf and setab taking red * 65536 + green * 256 + blue (RGB, as a flag, as 8 bits
// a colour or as "8/8/8"), or, on a terminal of 256 colours, the usual sequences where
// COLORTERM says the terminal takes them. False when it takes none of these ways.
bool FindDirectColour(TerminalStrings& strings, int colours) {
  if (colours < 256) return false;
  strings.direct_foreground = Capability("setrgbf");
  strings.direct_background = Capability("setrgbb");
  if (strings.direct_foreground && strings.direct_background) return true;
  strings.direct_foreground = strings.direct_background = nullptr;
  const char* rgb = Capability("RGB");
  if (tigetflag("RGB") > 0 || tigetnum("RGB") == 8 || (rgb && std::strcmp(rgb, "8/8/8") == 0)) {
    strings.colours_are_rgb = true;
    return true;
  }
  const char* colorterm = std::getenv("COLORTERM");
  if (colorterm &&
      (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0)) {
    strings.direct_foreground = kDirectForeground;
    strings.direct_background = kDirectBackground;
    return true;
  }
  return false;
}

}  // namespace

struct TerminalMachine::Impl : TerminalScreen, LongReadScreen {
  class Bios : public BiosServices {
   public:
    explicit Bios(Impl& m) : m_(m) {}
    bool KeyWaiting() override {
      if (m_.input.keys().empty()) m_.Pump(0, false);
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
    void PrintRows(int first_row, int count, std::uint8_t plain_attribute) override {
      m_.PrintRows(first_row, count, plain_attribute);
    }

   private:
    Impl& m_;
    KeyMoment last_arrived_{0};
  };

  Impl(std::string program_name, std::string file_name);
  ~Impl();

  bool Take();
  void GiveBack() override;
  bool ShowWaitingLine(std::string_view text) override;
  [[noreturn]] void QuitWhileBusy(int code) override;
  void DrawWaitingLine();
  // Before the terminal is read: the watch of long reads lets go of it.
  void TakeInputFromWatch();
  void PresentIfStale() override;
  void WaitOnce(int timeout_ms) override;
  // A wait for the input before the terminal is taken (-F): nothing typed meanwhile is echoed
  // on the shell's screen; it is kept for the keyboard.
  void BeginQuietWait() override {
    TakeInputFromWatch();
    std::lock_guard lock(output);  // the watch may take the terminal
    if (usable && !taken) session.SetQuietModes();
  }
  void EndQuietWait() override { watch.Busy(); }
  void Present();
  // MapColours for the colours in force, made again only when they change.
  const ColourMap& MappedColours();
  // How cells of an attribute byte are drawn, made the first time the colours in force need it.
  struct AttributeLook {
    bool made = false;
    bool invisible = false;  // drawn as blanks (a monochrome attribute)
    TerminalLook look;
    bool strike = false;  // a stroke drawn over the character
  };
  void MakeAttributeLook(const CellLook& look, AttributeLook& l);
  const AttributeLook& LookOf(std::uint8_t attribute, const ColourMap& colours);
  const AttributeLook& StyledLook(std::uint8_t attribute, const CellStyle& style,
                                  const ColourMap& colours);
  void DrawRow(int row, const RowImage& image, const ColourMap& colours);
  // Appends `c` in the locale's encoding; false when it has none there.
  bool AppendCharacter(std::string& out, char32_t c);
  // True when a stream being copied is ready (asked only with `stream`: a look at the keyboard
  // alone, which waits for nothing, asks the terminal only).
  bool Pump(int timeout_ms, bool stream = true);
  void Drain();
  void AfterInput();
  void Resume();
  void Wait();
  void HandleResize();
  void PrintRows(int first_row, int count, std::uint8_t plain_attribute);

  Bios bios{*this};
  TerminalDos dos;

  // The terminal.
  bool usable = false;  // standard input and output are a terminal with a known type
  bool taken = false;
  bool utf8 = false;
  ColourDepth depth = ColourDepth::monochrome;
  int term_rows = 0;  // the terminal's size
  int term_columns = 0;
  TerminalStrings strings;
  std::string bell_sequence;  // bel
  TerminalWriter writer;
  TerminalSession session;
  std::string take_back;  // the alternate screen and bracketed paste, after a stop

  TerminalInput input;
  bool mouse_wheel = false;          // --mouse: the terminal reports the wheel
  bool repaint_pending = false;      // Ctrl+L: the whole terminal is drawn again
  bool awaiting_foreground = false;  // continued in the background: the shell has the terminal

  // What was drawn last, for drawing only what changed: the rows of cells the terminal shows,
  // the display size, view origin, colours and blink state they were drawn with.
  DrawnRows drawn;
  DisplaySize drawn_size{0, 0};
  ViewOrigin drawn_origin{};  // the display cell drawn in the terminal's top-left corner
  ColourMap drawn_colours{};
  bool drawn_blink = true;
  bool redraw_all = true;    // every cell drawn again
  bool clear_pending = true;  // the terminal's screen is not known: cleared first
  // For each shown row, what it is to show now: its cells and the characters of its cells
  // (kept between presents for their room).
  std::vector<RowCharacters> showing;
  std::vector<RowImage> images;
  std::vector<std::uint8_t> stale;  // for each shown row: it differs from what the terminal shows
  bool colours_mapped = false;
  std::array<std::uint8_t, 48> mapped_registers{};  // what mapped_colours was made from
  ColourMap mapped_colours{};
  std::array<AttributeLook, 256> looks{};  // for drawn_colours and drawn_blink
  AttributeLook styled_look;               // the last StyledLook
  // What each character byte shows, in the locale's encoding, and whether the terminal's
  // width of it is surely one cell.
  struct Glyph {
    std::array<char, 8> bytes{};
    std::uint8_t size = 0;
    bool certain = true;
  };
  std::array<Glyph, 256> glyphs{};
  std::string cell_bytes;  // a cell's character and marks, kept for its room
  // Until when the terminal surely showed video memory as it was: the end of the last present,
  // or of the last wait for keys after it (nothing is drawn while the program waits). A read
  // that long after it draws what changed meanwhile, so that a long command shows how it goes.
  std::chrono::steady_clock::time_point last_present{};

  // Keys answered while a read or a scan runs long (from a thread of its own). Drawing on the
  // terminal while the program is busy (Present, and the watch's line) holds `output`.
  LongReadWatch watch{*this};
  std::mutex output;
  std::wstring waiting_line;        // the watch's line, drawn over the bottom row; empty: none
  bool present_while_busy = false;  // a present at a read: the line stays
};

TerminalMachine::Impl::Impl(std::string program_name, std::string file_name)
    : dos(std::move(program_name), std::move(file_name), MoveStandardInputAside(), bios, *this) {
  // An invalid locale setting leaves the "C" locale, and with it the ASCII stand-ins.
  if (std::setlocale(LC_ALL, "") != nullptr) {
    const char* codeset = nl_langinfo(CODESET);
    utf8 = codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  }
  bios.video().utf8_locale = utf8;
  for (int c = 0; c < 256; ++c) {
    const char32_t shown =
        LookOfCell(std::uint8_t(c), 0x07, {}, true, ColourDepth::ansi16, utf8).character;
    Glyph& g = glyphs[std::size_t(c)];
    std::string bytes;
    if (!AppendCharacter(bytes, shown)) bytes.push_back('?');
    g.size = std::uint8_t(std::min(bytes.size(), g.bytes.size()));
    std::copy_n(bytes.begin(), g.size, g.bytes.begin());
    g.certain = shown < 0x80 || ::wcwidth(wchar_t(shown)) == 1;
  }

  VideoState& v = bios.video();
  bios.SetDisplaySize({kScreenColumns, kScreenRows});
  v.video_mode = kUnsupportedMode;
  // Before the file is opened: a stream's copy may meet the file size limit at once.
  TerminalSession::IgnoreWriteSignals();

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
  if (Capability("cup") == nullptr) {
    del_curterm(cur_term);
    note("the terminal type " + TerminalTypeName() + " cannot move the cursor");
    return;
  }
  // The entry stays loaded for the rest of the run: the writer writes its strings.
  strings = {Capability("cup"),   Capability("clear"), Capability("el"),    Capability("sgr0"),
             Capability("bold"),  Capability("dim"),   Capability("sitm"),  Capability("smul"),
             Capability("rev"),   Capability("blink"), Capability("setaf"), Capability("setab"),
             Capability("csr"),   Capability("ind"),   Capability("indn"),  Capability("ri"),
             Capability("rin"),   Capability("civis"), Capability("cnorm"), Capability("cvvis"),
             tigetflag("am") > 0 && tigetflag("xenl") <= 0,
             tigetflag("bce") > 0};
  AppendTerminalString(bell_sequence, Capability("bel"));
  usable = true;
  dos.SetLongReadWatch(&watch);
  watch.Start();

  const char* no_color = std::getenv("NO_COLOR");
  bool monochrome = colours < 8 || (no_color && *no_color);
  const bool direct = !monochrome && FindDirectColour(strings, colours);
  depth = monochrome       ? ColourDepth::monochrome
          : direct         ? ColourDepth::direct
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
  watch.Stop();
  GiveBack();
  dos.FlushOutput();
}

bool TerminalMachine::Impl::Take() {
  if (taken) return true;
  if (!usable) return false;
  if (session.quiet()) {
    // What was typed while the modes were quiet is still there, read as keys.
    session.TakeFromQuietModes();
  } else if (!session.SaveModes()) {
    usable = false;
    return false;
  }
  session.InstallWaitHandlers();
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    session.RestoreModes();  // quiet ones too
    session.Disarm();
    usable = false;
    return false;
  }
  term_rows = size.ws_row;
  term_columns = size.ws_col;
  // Raw input as the key decoder wants it.
  session.SetRawModes();

  // The way back, written down now for the signal handlers.
  std::string give_back;
  for (const char* name : {"sgr0", "cnorm", "rmcup"}) {
    AppendTerminalString(give_back, Capability(name));
  }
  give_back += kPasteOff;
  if (mouse_wheel) give_back += kMouseOff;
  session.Arm(give_back);
  take_back.clear();
  AppendTerminalString(take_back, Capability("smcup"));
  take_back += kPasteOn;
  if (mouse_wheel) take_back += kMouseOn;

  taken = true;
  redraw_all = true;
  clear_pending = true;
  writer.Start(strings, term_rows, term_columns);
  WriteAll(STDOUT_FILENO, take_back.data(), take_back.size());
  return true;
}

void TerminalMachine::Impl::GiveBack() {
  watch.Stop();
  session.EndQuietModes();
  if (!taken) return;
  taken = false;
  WriteAll(STDOUT_FILENO, kPasteOff, sizeof kPasteOff - 1);
  if (mouse_wheel) WriteAll(STDOUT_FILENO, kMouseOff, sizeof kMouseOff - 1);
  // The terminal's own look and cursor, the cursor at the bottom left of the screen left
  // (where a terminal without an alternate screen goes on), then the screen it had.
  // Without an alternate screen that row is where the shell goes on: it is left blank.
  std::string leave;
  AppendTerminalString(leave, Capability("rmcup"));
  writer.SetLook({});
  writer.MoveTo(term_rows - 1, 0);
  if (leave.empty()) writer.ClearToEnd();
  writer.SetCursor(CursorShape::normal);
  writer.Flush(STDOUT_FILENO);
  WriteAll(STDOUT_FILENO, leave.data(), leave.size());
  session.RestoreModes();
  session.Disarm();
}

void TerminalMachine::Impl::HandleResize() {
  if (!session.TakeResize()) return;
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    term_rows = size.ws_row;
    term_columns = size.ws_col;
    writer.Resize(term_rows, term_columns);
    // The display takes it when the command loop next waits; until then what fits is shown.
    bios.RequestDisplaySize({size.ws_col, size.ws_row});
  }
  clear_pending = true;
}

const ColourMap& TerminalMachine::Impl::MappedColours() {
  // The colours follow the colour registers that the attributes' colours stand for: mapped
  // again only when one of those changed.
  const VideoState& v = bios.video();
  std::array<std::uint8_t, 48> registers;
  for (int c = 0; c < 16; ++c) {
    const std::size_t at = std::size_t(ColourRegisterOf(c)) * 3;
    std::copy_n(v.colour_registers.begin() + std::ptrdiff_t(at), 3,
                registers.begin() + std::ptrdiff_t(c) * 3);
  }
  if (!colours_mapped || registers != mapped_registers) {
    mapped_colours = MapColours(v, depth);
    mapped_registers = registers;
    colours_mapped = true;
  }
  return mapped_colours;
}

void TerminalMachine::Impl::PresentIfStale() {
  if (taken && std::chrono::steady_clock::now() - last_present > kReadPresentInterval) {
    // Still busy: the watch's line, when it shows, stays over the bottom row.
    present_while_busy = true;
    Present();
    present_while_busy = false;
  }
}

// How a cell of `look` is drawn: its attributes and colours on the terminal.
namespace {

// The terminal's attributes of a cell's look.
std::uint8_t AttributesOf(const CellLook& look) {
  std::uint8_t a = 0;
  if (look.bold) a |= kLookBold;
  if (look.underline) a |= kLookUnderline;
  if (look.reverse) a |= kLookReverse;
  if (look.blink) a |= kLookBlink;
  if (look.dim) a |= kLookDim;
  if (look.italic) a |= kLookItalic;
  return a;
}

}  // namespace

void TerminalMachine::Impl::MakeAttributeLook(const CellLook& look, AttributeLook& l) {
  l.made = true;
  l.invisible = look.character == U' ';
  l.look = {AttributesOf(look), -1, -1};
  // A look needs both of its colours; on a monochrome terminal it has neither.
  if (depth != ColourDepth::monochrome && look.foreground >= 0 && look.background >= 0) {
    l.look.foreground = look.foreground;
    l.look.background = look.background;
  }
  l.strike = look.strike;
}

const TerminalMachine::Impl::AttributeLook& TerminalMachine::Impl::LookOf(
    std::uint8_t attribute, const ColourMap& colours) {
  AttributeLook& l = looks[attribute];
  // The look of a letter tells everything but the glyph: whether the attribute hides it.
  if (!l.made) MakeAttributeLook(LookOfCell('A', attribute, colours, bios.video().blink, depth, utf8), l);
  return l;
}

// The look of a cell with a style, made anew each time (a styled cell is drawn only when it
// changes).
const TerminalMachine::Impl::AttributeLook& TerminalMachine::Impl::StyledLook(
    std::uint8_t attribute, const CellStyle& style, const ColourMap& colours) {
  MakeAttributeLook(
      LookOfCell('A', attribute, colours, bios.video().blink, depth, utf8, 0, style), styled_look);
  return styled_look;
}

bool TerminalMachine::Impl::AppendCharacter(std::string& out, char32_t c) {
  if (utf8) {
    std::array<char, 4> bytes;
    out.append(bytes.data(), std::size_t(EncodeUtf8(c, bytes)));
    return true;
  }
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  const std::size_t n = std::wcrtomb(bytes, wchar_t(c), &state);
  if (n == std::size_t(-1)) return false;
  out.append(bytes, n);
  return true;
}

namespace {

// The offset of the first byte where `a` and `b` differ; `size` when none does.
std::size_t FirstDifference(const std::uint8_t* a, const std::uint8_t* b, std::size_t size) {
  std::size_t at = 0;
  for (; at + 8 <= size; at += 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a + at, 8);
    std::memcpy(&y, b + at, 8);
    if (x != y) {
      if constexpr (std::endian::native == std::endian::little)
        return at + std::size_t(std::countr_zero(x ^ y) / 8);
      break;
    }
  }
  while (at < size && a[at] == b[at]) ++at;
  return at;
}

}  // namespace

// Draws the cells of a row that differ from what the row shows now (all of them when it is not
// known). A cell that shows a recorded character is drawn with it and the marks over it.
void TerminalMachine::Impl::DrawRow(int row, const RowImage& image, const ColourMap& colours) {
  const int shown_columns = std::min(term_columns, drawn.columns());
  const bool known = drawn.Known(row);
  const std::span<const std::uint8_t> before = drawn.Bytes(row);
  const RowCharacters& now_characters = *image.characters;
  const RowCharacters& drawn_characters = drawn.Characters(row);
  std::size_t now_at = 0, drawn_at = 0;
  static const ShownCell kGlyph{};
  // The blanks at the end of a row that reaches the terminal's right edge, when they are all of
  // one look that the terminal's clear to the end of the row makes: cleared in one go.
  int blanks_from = shown_columns;
  if (shown_columns == term_columns && shown_columns > 0) {
    const std::uint8_t attribute = image.bytes[std::size_t(shown_columns - 1) * 2 + 1];
    const int recorded_end =
        now_characters.empty() ? 0 : now_characters.back().column + 1;  // ordered by column
    // The row's tail (the cells that repeat its last one) is its blanks when that cell is one.
    const std::span<const std::uint8_t> cells = image.bytes.first(std::size_t(shown_columns) * 2);
    const int tail_from = image.tail_from >= 0 && cells.size() == image.bytes.size()
                              ? image.tail_from
                              : RowTailFrom(cells);
    blanks_from = cells[cells.size() - 2] == ' ' ? std::max(tail_from, recorded_end) : shown_columns;
    const AttributeLook& look = LookOf(attribute, colours);
    if (shown_columns - blanks_from < 4 || look.strike || !writer.ClearsTo(look.look))
      blanks_from = shown_columns;
  }
  for (int c = 0; c < shown_columns; ++c) {
    if (known) {
      // Up to the next cell where something is recorded (now or as drawn), only the bytes can
      // differ: the cells that are the same are passed over a word at a time.
      int plain_end = blanks_from;
      if (now_at < now_characters.size())
        plain_end = std::min<int>(plain_end, now_characters[now_at].column);
      if (drawn_at < drawn_characters.size())
        plain_end = std::min<int>(plain_end, drawn_characters[drawn_at].column);
      if (c < plain_end) {
        const std::size_t from = std::size_t(c) * 2, to = std::size_t(plain_end) * 2;
        c += int(FirstDifference(before.data() + from, image.bytes.data() + from, to - from) / 2);
        if (c == plain_end && c == shown_columns) break;
      }
    }
    if (c == blanks_from) {
      const std::size_t at = std::size_t(c) * 2;
      const bool same = known && drawn_at == drawn_characters.size() &&
                        std::equal(before.begin() + at, before.end(), image.bytes.begin() + at);
      if (same) return;
      writer.MoveTo(row, c);
      writer.SetLook(LookOf(image.bytes[at + 1], colours).look);
      writer.ClearToEnd();
      return;
    }
    const ShownCell* shown = &kGlyph;
    if (now_at < now_characters.size() && now_characters[now_at].column == c)
      shown = &now_characters[now_at++].shown;
    const ShownCell* shown_before = &kGlyph;
    if (drawn_at < drawn_characters.size() && drawn_characters[drawn_at].column == c)
      shown_before = &drawn_characters[drawn_at++].shown;
    const std::size_t at = std::size_t(c) * 2;
    const std::uint8_t character = image.bytes[at];
    const std::uint8_t attribute = image.bytes[at + 1];
    if (known && before[at] == character && before[at + 1] == attribute && *shown == *shown_before)
      continue;
    // Drawn with the wide character before it (drawn left to right, so always after it).
    if (shown->kind == ShownCell::Kind::covered) continue;
    const AttributeLook& look = shown->style.Plain() ? LookOf(attribute, colours)
                                                     : StyledLook(attribute, shown->style, colours);
    writer.MoveTo(row, c);
    writer.SetLook(look.look);
    const bool plain_glyph = look.invisible || shown->kind == ShownCell::Kind::glyph;
    if (plain_glyph && !(look.strike && utf8)) {
      if (look.invisible) {
        writer.Put(" ", 1, true);
      } else {
        const Glyph& g = glyphs[character];
        writer.Put(std::string_view(g.bytes.data(), g.size), 1, g.certain);
      }
      continue;
    }
    // The character and the marks over it, and a long stroke over them for a struck cell
    // where it has room for one more mark.
    std::string& text = cell_bytes;
    text.clear();
    std::size_t marks = 0;
    int width = 1;
    bool certain = true;
    if (look.invisible) {
      text.push_back(' ');
    } else if (plain_glyph) {
      const Glyph& g = glyphs[character];
      text.append(g.bytes.data(), g.size);
      certain = g.certain;
    } else {
      width = shown->kind == ShownCell::Kind::wide ? 2 : 1;
      if (!AppendCharacter(text, shown->character)) text.push_back('?');
      certain = ::wcwidth(wchar_t(shown->character)) == width;
      for (; marks < shown->marks.size() && shown->marks[marks] != 0; ++marks)
        AppendCharacter(text, shown->marks[marks]);
    }
    if (look.strike && utf8 && marks < kMaxMarks) AppendCharacter(text, kStrikeMark);
    writer.Put(text, width, certain);
  }
}

void TerminalMachine::Impl::Present() {
  std::lock_guard lock(output);
  if (!Take()) return;
  if (!waiting_line.empty() && !present_while_busy) {
    waiting_line.clear();
    redraw_all = true;  // every row drawn again, the bottom one under the line too
  }
  Resume();
  if (awaiting_foreground) return;
  StopHeld held;
  if (repaint_pending) {
    repaint_pending = false;
    clear_pending = true;
  }
  HandleResize();
  VideoState& v = bios.video();
  const ColourMap colours = MappedColours();
  const DisplaySize size = bios.Size();
  // A terminal smaller than the display shows the part around the screen that waits.
  const ViewOrigin origin = bios.ViewOriginFor({term_columns, term_rows});
  if (colours != drawn_colours || v.blink != drawn_blink) {
    // Every look is made again for the new colours.
    for (AttributeLook& l : looks) l.made = false;
    drawn_colours = colours;
    drawn_blink = v.blink;
    redraw_all = true;
  }
  if (size != drawn_size || origin != drawn_origin) {
    drawn_size = size;
    drawn_origin = origin;
    redraw_all = true;
  }

  // The displayed page, where the program says it starts (it stays 0 here); the terminal shows
  // as much of the display as fits.
  const std::size_t display_bytes = std::size_t(size.columns) * std::size_t(size.rows) * 2;
  const std::size_t base = std::min<std::size_t>(v.page_offset, kVideoMemorySize - display_bytes);
  const int shown_rows = std::min(term_rows, size.rows - origin.row);
  const int shown_columns = std::min(term_columns, size.columns - origin.column);
  if (drawn.rows() != shown_rows || drawn.columns() != shown_columns) {
    drawn.Resize(shown_columns, shown_rows);
    redraw_all = true;
  }
  if (clear_pending) {
    writer.Clear();  // no cell of an earlier size stays on the terminal
    clear_pending = false;
    redraw_all = true;
  }
  if (redraw_all) drawn.Forget();
  const std::span<const std::uint8_t> video(v.video_memory);
  showing.resize(std::size_t(shown_rows));
  images.resize(std::size_t(shown_rows));
  stale.resize(std::size_t(shown_rows));
  int first = -1, last = -1;
  for (int r = 0; r < shown_rows; ++r) {
    const std::size_t at =
        base +
        (std::size_t(r + origin.row) * std::size_t(size.columns) + std::size_t(origin.column)) * 2;
    RowCharacters& characters = showing[std::size_t(r)];
    characters.clear();
    // The cells' decorations: their styles, and characters recorded beside them on a terminal
    // that can show them.
    if (v.characters.MayHold(at / 2, std::size_t(shown_columns))) {
      for (int c = 0; c < shown_columns; ++c) {
        ShownCell shown =
            v.characters.Shown(at / 2 + std::size_t(c), video, c > 0, c + 1 < shown_columns);
        if (!utf8) shown = {ShownCell::Kind::glyph, 0, {}, shown.style};
        if (shown.kind != ShownCell::Kind::glyph || !shown.style.Plain())
          characters.push_back({std::uint16_t(c), shown});
      }
    }
    const std::span<const std::uint8_t> bytes = video.subspan(at, std::size_t(shown_columns) * 2);
    images[std::size_t(r)] = MakeRowImage(bytes, &characters);
    const bool differs = !drawn.Matches(r, images[std::size_t(r)]);
    stale[std::size_t(r)] = differs;
    if (differs) {
      if (first < 0) first = r;
      last = r;
    }
  }
  // Rows that only moved are scrolled there on the terminal. The rows the move keeps were found
  // to match what was drawn; the rows it brings in are blank.
  if (const RowMove move = FindRowMove(drawn, images, first, last);
      move.by != 0 && writer.Scroll(move.top, move.bottom, move.by)) {
    drawn.Move(move);
    const int by = std::abs(move.by);
    const int kept_top = move.by > 0 ? move.top : move.top + by;
    const int kept_bottom = move.by > 0 ? move.bottom - by : move.bottom;
    for (int r = move.top; r <= move.bottom; ++r)
      stale[std::size_t(r)] = r < kept_top || r > kept_bottom;
  }
  for (int r = std::max(first, 0); r <= last; ++r) {
    if (!stale[std::size_t(r)]) continue;
    const RowImage& image = images[std::size_t(r)];
    DrawRow(r, image, colours);
    drawn.Store(r, image);
  }
  redraw_all = false;

  // Cursor: 0607h the normal one, 0207h the block; start line bit 5 hides it, as on the
  // adapter. Off the drawn area it is hidden as well, and left wherever drawing left it.
  const int cursor_row = v.cursor_row - origin.row, cursor_column = v.cursor_column - origin.column;
  bool hidden = (v.cursor_shape & kCursorHidden) || cursor_row < 0 || cursor_row >= shown_rows ||
                cursor_column < 0 || cursor_column >= shown_columns;
  if (!waiting_line.empty()) DrawWaitingLine();
  if (hidden) {
    writer.SetCursor(CursorShape::hidden);
  } else {
    writer.MoveTo(cursor_row, cursor_column);
    writer.SetCursor(v.cursor_shape == kCursorInsert ? CursorShape::block : CursorShape::normal);
  }
  writer.Flush(STDOUT_FILENO);
  last_present = std::chrono::steady_clock::now();
}

// Over the terminal's bottom row: the line in reverse, the rest of the row blank.
void TerminalMachine::Impl::DrawWaitingLine() {
  writer.MoveTo(term_rows - 1, 0);
  writer.SetLook({kLookReverse, -1, -1});
  int column = 0;
  std::string& text = cell_bytes;
  for (const wchar_t c : waiting_line) {
    if (column >= term_columns) break;
    text.clear();
    if (!AppendCharacter(text, char32_t(c))) text.push_back('?');
    writer.Put(text, 1, c < 0x80);
    if (c >= 0x80) writer.MoveTo(term_rows - 1, column + 1);
    ++column;
  }
  writer.SetLook({});
  for (; column < term_columns; ++column) {
    writer.MoveTo(term_rows - 1, column);
    writer.Put(" ", 1, true);
  }
}

// The rows become lines of the terminal's own screen, drawn with the terminal's own sequences
// for their colours and attributes (never a byte of the input), a change of look at a time.
void TerminalMachine::Impl::PrintRows(int first_row, int count, std::uint8_t plain_attribute) {
  GiveBack();
  if (!usable) return;
  const VideoState& v = bios.video();
  const std::span<const std::uint8_t> video(v.video_memory);
  const ColourMap colours = MapColours(v, depth);
  // What the plain attribute looks like stands for the terminal's own look.
  const CellLook plain = LookOfCell(' ', plain_attribute, colours, v.blink, depth, utf8);
  const DisplaySize size = bios.Size();
  // The shell's screen, in a look not known: the writer's looks go after whatever it shows.
  TerminalWriter out;
  out.Start(strings, size.rows, size.columns);
  std::string text;
  auto put_character = [&text](char32_t c) {
    std::array<char, 4> bytes;
    text.append(bytes.data(), std::size_t(EncodeUtf8(c, bytes)));
  };
  for (int r = first_row; r < first_row + count && r < size.rows; ++r) {
    const std::size_t row = std::size_t(r) * std::size_t(size.columns);  // its first cell
    // Blanks of the plain attribute at the end of the row are not drawn.
    int end = size.columns;
    while (end > 0) {
      const std::size_t cell = row + std::size_t(end - 1);
      if (video[cell * 2] != ' ' || video[cell * 2 + 1] != plain_attribute ||
          v.characters.Current(cell, video))
        break;
      --end;
    }
    for (int c = 0; c < end; ++c) {
      const std::size_t cell = row + std::size_t(c);
      ShownCell shown = v.characters.Shown(cell, video, c > 0, c + 1 < size.columns);
      if (!utf8) shown = {ShownCell::Kind::glyph, 0, {}, shown.style};
      if (shown.kind == ShownCell::Kind::covered) continue;
      const char32_t recorded = shown.kind == ShownCell::Kind::glyph ? 0 : shown.character;
      CellLook look = LookOfCell(video[cell * 2], video[cell * 2 + 1], colours, v.blink, depth,
                                 utf8, recorded, shown.style);
      look.bold = look.bold && !plain.bold;
      look.underline = look.underline && !plain.underline;
      look.reverse = look.reverse && !plain.reverse;
      look.blink = look.blink && !plain.blink;
      out.SetLook({AttributesOf(look),
                   look.foreground == plain.foreground ? TerminalColour{-1} : look.foreground,
                   look.background == plain.background ? TerminalColour{-1} : look.background});
      text.assign(look.glyph.data(), look.glyph_size);
      std::size_t marks = 0;
      if (recorded != 0 && look.character == recorded) {
        for (; marks < shown.marks.size() && shown.marks[marks] != 0; ++marks)
          put_character(shown.marks[marks]);
      }
      if (look.strike && utf8 && marks < kMaxMarks) put_character(kStrikeMark);
      out.PutText(text);
    }
    // Each line ends in the terminal's own look.
    out.SetLook({});
    out.PutText("\n");
  }
  out.Flush(STDOUT_FILENO);
}

bool TerminalMachine::Impl::Pump(int timeout_ms, bool stream) {
  TakeInputFromWatch();
  struct BusyAfter {
    LongReadWatch& watch;
    ~BusyAfter() { watch.Busy(); }
  } busy_after{watch};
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
  } else if (!stream && timeout_ms == 0) {
    // Nothing waited for: the wake pipe matters only to a wait it would end.
    stream_ready = input.Pump(0, -1, true, -1);
  } else {
    stream_ready = input.Pump(timeout_ms, session.wake_fd(), true, dos.StreamWaitFd());
  }
  AfterInput();
  return stream_ready;
}

void TerminalMachine::Impl::Drain() {
  TakeInputFromWatch();
  if (usable && !input.closed() && Take() && !awaiting_foreground) {
    input.Drain(session.wake_fd());
    AfterInput();
  }
  watch.Busy();
}

void TerminalMachine::Impl::TakeInputFromWatch() {
  const std::vector<std::uint8_t> held = watch.Idle();
  if (!held.empty()) input.Feed(held);
  // The program looks at the keys itself again (a wait, or a long count that a key stops): the
  // watch's line goes, and the bottom row shows what the program put there.
  std::lock_guard lock(output);
  if (!waiting_line.empty()) {
    waiting_line.clear();
    redraw_all = true;
  }
}

// From the watch's thread, while the main thread is busy and draws nothing but through Present
// (which holds `output` too). The line is drawn over the bottom row, also by the presents made
// at reads meanwhile; the first present of a wait draws the whole terminal again.
bool TerminalMachine::Impl::ShowWaitingLine(std::string_view text) {
  std::lock_guard lock(output);
  if (!usable || awaiting_foreground || !Take()) return false;
  StopHeld held;
  waiting_line.clear();
  std::mbstate_t state{};
  for (std::size_t at = 0; at < text.size();) {
    wchar_t c = 0;
    const std::size_t n = std::mbrtowc(&c, text.data() + at, text.size() - at, &state);
    if (n == 0 || n > text.size() - at) break;  // the text is quoted: never invalid
    waiting_line += c;
    at += n;
  }
  DrawWaitingLine();
  writer.Flush(STDOUT_FILENO);
  return true;
}

void TerminalMachine::Impl::QuitWhileBusy(int code) {
  std::lock_guard lock(output);  // never in the middle of a present
  session.GiveBackFromSignal();
  ::_exit(code);
}

void TerminalMachine::Impl::AfterInput() {
  if (input.TakeRepaint()) repaint_pending = true;
  if (input.TakeSuspend()) session.Suspend();
  if (input.TakeRefused() && !bell_sequence.empty())
    WriteAll(STDOUT_FILENO, bell_sequence.data(), bell_sequence.size());
  Resume();
}

// After a stop the terminal is taken again as it was taken at the start: the program's modes,
// the alternate screen and bracketed paste; then the whole screen is drawn anew at the size
// the terminal has now (a resize while stopped went to the shell, not to us).
void TerminalMachine::Impl::Resume() {
  if (!session.TakeContinue() && !awaiting_foreground) return;
  if (!taken) return;
  // Continued in the background (kill -CONT): the shell's fg continues it again.
  const pid_t foreground = ::tcgetpgrp(STDIN_FILENO);
  if (foreground < 0 && errno != EINTR) {
    // The terminal has gone (closed while the program ran in the background, where no hangup
    // comes): nobody can ever bring it back, so the program ends as on a hangup.
    session.GiveBackFromSignal();
    dos.FlushOutput();
    ::_exit(128 + SIGHUP);
  }
  awaiting_foreground = foreground != ::getpgrp();
  if (awaiting_foreground) return;
  StopHeld held;
  if (session.TakeGivenBack()) {
    session.SetRawModes();
    WriteAll(STDOUT_FILENO, take_back.data(), take_back.size());
    session.Rearm();
  }
  // The give-back showed the cursor and set the terminal's look: neither is known now.
  writer.Forget();
  clear_pending = true;
  session.NoteResize();
}

void TerminalMachine::Impl::Wait() {
  // A resize that came while the program was busy is taken by this present: it ends the wait
  // as one during it does, or the command loop would take the new size only at the next key.
  // (Only when the present took it: continued in the background, the program takes none.)
  const bool resized = session.resize_pending();
  Present();
  if (resized && !session.resize_pending()) return;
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
  // What follows is the command's work: it is long only when it has taken long since now.
  last_present = std::chrono::steady_clock::now();
}

void TerminalMachine::Impl::WaitOnce(int timeout_ms) {
  Present();
  int decoder = input.WaitTimeout();
  if (decoder >= 0 && (timeout_ms < 0 || decoder < timeout_ms)) timeout_ms = decoder;
  if (Pump(timeout_ms)) dos.CopyStreams();
  if (session.resize_pending() || repaint_pending) Present();
  last_present = std::chrono::steady_clock::now();
}

TerminalMachine::TerminalMachine(std::string program_name, std::string file_name)
    : impl_(std::make_unique<Impl>(std::move(program_name), std::move(file_name))) {
  // Most of it is cleared queues and tables, which cost memory only once they are used.
  ReleaseZeroPages(impl_.get(), sizeof(Impl));
}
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
