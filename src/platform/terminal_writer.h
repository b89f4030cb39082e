// The bytes that bring a terminal to what the backend presents: cursor moves, looks (attributes
// and colours), the characters of the cells that changed and scrolls, gathered for one write.
// The writer keeps what it left the terminal in (the cursor's place and shape, the look in
// force), so that each is written only when it changes. It writes the terminal's own strings
// (its terminfo entry's, given to it); it never reads the terminal.
//
//   TerminalWriter w;
//   w.Start(strings, rows, columns);  // nothing known of the terminal yet
//   w.Clear();
//   w.MoveTo(3, 0); w.SetLook(look); w.Put("A", 1, true);
//   w.Flush(STDOUT_FILENO);           // one write
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal_palette.h"

namespace fbrowse::platform {

// The terminal's strings (nullptr: it has none). `go_to` must be there.
struct TerminalStrings {
  const char* go_to = nullptr;         // cup
  const char* clear = nullptr;         // clear: the whole screen blank, the cursor home
  const char* clear_to_end = nullptr;  // el: the rest of the row blank
  const char* plain = nullptr;         // sgr0: no attributes, the default colours
  const char* bold = nullptr;          // bold
  const char* dim = nullptr;           // dim
  const char* italic = nullptr;        // sitm
  const char* underline = nullptr;     // smul
  const char* reverse = nullptr;       // rev
  const char* blink = nullptr;         // blink
  const char* foreground = nullptr;    // setaf
  const char* background = nullptr;    // setab
  const char* region = nullptr;        // csr
  const char* up = nullptr;            // ind
  const char* up_by = nullptr;         // indn
  const char* down = nullptr;          // ri
  const char* down_by = nullptr;       // rin
  const char* hide = nullptr;          // civis
  const char* show = nullptr;          // cnorm
  const char* show_block = nullptr;    // cvvis
  // A character written into the last cell of the bottom row scrolls the screen (am without
  // xenl): that cell is never written.
  bool scrolls_at_last_cell = false;
  // What a clear leaves blank takes the background colour in force (bce).
  bool clears_in_colour = false;
  // 24-bit colours, given red, green and blue (0-255 each): setrgbf / setrgbb, or
  // kDirectForeground / kDirectBackground where the terminal says it takes those. nullptr:
  // none.
  const char* direct_foreground = nullptr;
  const char* direct_background = nullptr;
  // setaf / setab take a 24-bit colour as red * 65536 + green * 256 + blue, and 0-7 as the
  // eight colours (RGB): the palette has nothing beyond the eight.
  bool colours_are_rgb = false;
};

// The 24-bit colour sequences that terminals commonly take.
inline constexpr char kDirectForeground[] = "\x1b[38;2;%p1%d;%p2%d;%p3%dm";
inline constexpr char kDirectBackground[] = "\x1b[48;2;%p1%d;%p2%d;%p3%dm";

// Attributes of a look.
inline constexpr std::uint8_t kLookBold = 1;
inline constexpr std::uint8_t kLookDim = 2;
inline constexpr std::uint8_t kLookItalic = 4;
inline constexpr std::uint8_t kLookUnderline = 8;
inline constexpr std::uint8_t kLookReverse = 16;
inline constexpr std::uint8_t kLookBlink = 32;

struct TerminalLook {
  std::uint8_t attributes = 0;
  TerminalColour foreground = -1;  // -1: the terminal's default
  TerminalColour background = -1;
  bool operator==(const TerminalLook&) const = default;
};

// Appends the terminal string `s` (nothing for nullptr) without its delays: a `$<5>` or
// `$<2*/>` in an entry asks for time (or pad characters) that a terminal on a slow serial
// line needed to carry the sequence out. Written as they stand they would show as text, and
// the terminals this program draws on keep up without them.
void AppendTerminalString(std::string& out, const char* s);

enum class CursorShape : std::uint8_t { hidden, normal, block };

class TerminalWriter {
 public:
  // A terminal of `rows` x `columns` in a state not known: the first look, cursor shape and
  // place are written whatever they are.
  void Start(const TerminalStrings& strings, int rows, int columns);
  void Resize(int rows, int columns);
  // Something else wrote to the terminal: its look and cursor are not known any more.
  void Forget();

  // Every cell blank in the terminal's own look, the cursor home.
  void Clear();
  void MoveTo(int row, int column);
  // A 24-bit colour is drawn as it is where the terminal takes it (DrawsDirectColour), as the
  // nearest colour of the palette where it does not.
  void SetLook(const TerminalLook& look);
  bool DrawsDirectColour() const {
    return strings_.colours_are_rgb ||
           (strings_.direct_foreground != nullptr && strings_.direct_background != nullptr);
  }
  // A character `width` cells wide (1 or 2) at the cursor, `bytes` in the locale's encoding
  // (with the marks drawn over it); the cursor is taken to have moved on by `width` unless
  // `width_certain` is false (the terminal may take it for another width), when the next
  // character is placed anew.
  void Put(std::string_view bytes, int width, bool width_certain);
  // Text that goes on from wherever the cursor is (lines of the shell's screen, with their line
  // feeds): the cursor's place is not known after it.
  void PutText(std::string_view bytes) {
    out_ += bytes;
    row_ = column_ = -1;
  }
  // Whether ClearToEnd can make a blank of `look`: a clear leaves no attribute but those that
  // change nothing on a blank, and a colour only where the terminal clears in colour.
  bool ClearsTo(const TerminalLook& look) const;
  // From the cursor to the end of the row, blanks in the look in force (see ClearsTo).
  void ClearToEnd() { Append(strings_.clear_to_end); }
  // Rows [top, bottom] move up by `by` (down when negative), through a scroll region; the rows
  // brought in are blank. False, and nothing written, when the terminal cannot.
  bool Scroll(int top, int bottom, int by);
  void SetCursor(CursorShape shape);

  std::string_view bytes() const { return out_; }
  // Writes what was gathered, in one write where the terminal takes it, and empties it.
  void Flush(int fd);

 private:
  void Append(const char* s) { AppendTerminalString(out_, s); }
  // The parametrised string `s` with its arguments, formatted once and then taken from
  // `formatted_`: a present uses the same few again and again (the rows of a scroll region, the
  // cursor's places, the colours).
  void AppendFormatted(const char* s, int count, int first, int second = 0, int third = 0);
  // The colour `colour` through `palette` (setaf / setab) or `direct`.
  void AppendColour(const char* palette, const char* direct, TerminalColour colour);

  struct Formatted {
    const char* string = nullptr;  // nullptr: empty
    int first = 0;
    int second = 0;
    int third = 0;
    std::uint8_t size = 0;
    std::array<char, 23> bytes{};  // a 24-bit colour's "ESC [ 38;2;255;255;255 m" too
  };
  // Slots for about four uses a row (a page's changed cells, scrolls, colours), a power of two
  // from 64 to 1024, made at Start and Resize.
  void SizeFormatted();

  TerminalStrings strings_{};
  int rows_ = 0;
  int columns_ = 0;
  int row_ = -1;  // the cursor; -1: not known
  int column_ = -1;
  bool look_known_ = false;
  TerminalLook look_{};
  bool shape_known_ = false;
  CursorShape shape_ = CursorShape::normal;
  std::string out_;  // kept for its room
  std::vector<Formatted> formatted_;  // a slot for each hash of the arguments
};

}  // namespace fbrowse::platform
