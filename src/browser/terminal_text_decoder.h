// The terminal-text view's decoder: the text read as a terminal shows it, over the decoder of
// its encoding (code page 437 or UTF-8; text_decoder.h).
// - An SGR sequence (ESC [ ... m) sets the style of the characters after it: bold, dim, italic,
//   underline, blink, reverse, strike and their resets; colours in 8 and 16 colours, from the
//   256-colour palette (38;5;n, 48;5;n) and in 24 bits (38;2;r;g;b), also with ':' between the
//   parts. Every other escape sequence (other CSI sequences, OSC, DCS, SOS, PM, APC, the short
//   ESC sequences) only takes no cell; the text between the two halves of an OSC 8 link shows.
// - A sequence that does not end within its bound (kSequenceBound bytes from its ESC, for the
//   strings OSC, DCS, SOS, PM and APC kStringSequenceBound), meets a line feed or the end of the
//   data before its end, or holds a byte its kind does not allow is no sequence: its ESC shows
//   as its glyph and the bytes after it as text, so nothing can hide text for ever.
// - Backspace overstrike: c BS c is a bold c, _ BS c and c BS _ an underlined c, any other
//   x BS y shows y (a wide character may take two backspaces); the pairs chain (_ BS c BS c is
//   bold and underlined), up to kMaxOverstrikes of them. A backspace that overstrikes nothing
//   shows as its glyph.
// The style starts plain at every line: a program that writes for a terminal ends its styles
// before the line feed, and a page that starts at any line then looks the same however it was
// reached. Sequences never span a line feed, so the lines are those of every other view.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "browser/text_decoder.h"
#include "platform/cell_style.h"
#include "platform/char_width.h"

namespace fbrowse::browser {

inline constexpr std::size_t kSequenceBound = 256;
// A string's bound leaves room for a hyperlink to a deep path. It stays well within half the
// window: a sequence that the window's end cuts starts in its upper half, and one slide makes
// room for all of it.
inline constexpr std::size_t kStringSequenceBound = 4096;
static_assert(kStringSequenceBound <= kHalfWindow / 4);
inline constexpr int kMaxOverstrikes = 8;
inline constexpr std::uint8_t kEscape = 0x1B;
inline constexpr std::uint8_t kBackspace = 0x08;

struct EscapeSequence {
  enum class Kind : std::uint8_t {
    sgr,             // ESC [ parameters m: the parameters are bytes [at + 2, end - 1)
    other,           // any other sequence
    not_a_sequence,  // the ESC is only a byte
    cut,             // may end past the end of a full window: slide and read it again
  };
  Kind kind = Kind::not_a_sequence;
  WindowPosition end = 0;  // one past its last byte
};

// The sequence whose ESC is at `at` (at < in.limit).
EscapeSequence ReadEscapeSequence(const DecodeInput& in, WindowPosition at);

// Applies the parameters of an SGR sequence to `style`.
void ApplySgr(const std::uint8_t* parameters, std::size_t length, platform::CellStyle& style);

template <class Base>
class TerminalTextDecoder {
 public:
  static constexpr bool kMarks = Base::kMarks;

  void StartLine() {
    style_ = {};
    styled_ = false;
  }
  // The end of the run of bytes from p that show as themselves, one cell each, in the style in
  // force (printable ASCII, and bytes from 80h up where each is its glyph), short of one that a
  // backspace may follow; p itself when there is none. The caller draws them as such.
  WindowPosition PlainRun(const DecodeInput& in, WindowPosition p) const {
    // Most often a run ends at an escape sequence or a line feed, and the next starts after it.
    if (p < in.limit && (in.bytes[p] & in.mask) < 0x20) return p;
    WindowPosition q = p;
#if defined(__SSE2__)
    // Sixteen bytes at a time. As signed bytes, printable ASCII is those above 1Fh but 7Fh, and
    // the bytes from 80h up (each its glyph unless UTF-8 decodes them) those below 0.
    const __m128i mask = _mm_set1_epi8(char(in.mask));
    const __m128i below_blank = _mm_set1_epi8(0x1F), del = _mm_set1_epi8(0x7F);
    for (; q + 16 <= in.limit; q += 16) {
      const __m128i v =
          _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in.bytes + q)), mask);
      __m128i plain = _mm_andnot_si128(_mm_cmpeq_epi8(v, del), _mm_cmpgt_epi8(v, below_blank));
      if constexpr (!Base::kMarks) plain = _mm_or_si128(plain, _mm_cmplt_epi8(v, _mm_setzero_si128()));
      const unsigned others = ~unsigned(_mm_movemask_epi8(plain)) & 0xFFFFu;
      if (others != 0) {
        q += WindowPosition(__builtin_ctz(others));
        return EndOfRun(in, p, q);
      }
    }
#endif
    const std::uint8_t top = Base::kMarks ? 0x7E : 0xFF;  // UTF-8 decodes from 80h up
    while (q < in.limit) {
      const std::uint8_t c = in.bytes[q] & in.mask;
      if (c < 0x20 || c > top || c == 0x7F) break;
      ++q;
    }
    return EndOfRun(in, p, q);
  }
  const platform::CellStyle* RunStyle() const { return styled_ ? &style_ : nullptr; }
  // The simplest overstrike, at p: x BS y, each a byte shown as itself, with no backspace after
  // it (so no chain): the byte it shows and the attributes it adds, as Next gives them. `byte`
  // is 0 for anything else, which Next reads.
  struct Pair {
    std::uint8_t byte = 0;
    std::uint8_t overstrike = 0;
  };
  Pair OverstrikePair(const DecodeInput& in, WindowPosition p) const {
    if (p + 3 >= in.limit) return {};
    const std::uint8_t x = in.bytes[p] & in.mask, y = in.bytes[p + 2] & in.mask;
    if ((in.bytes[p + 1] & in.mask) != kBackspace || (in.bytes[p + 3] & in.mask) == kBackspace ||
        !ShownAsItself(x) || !ShownAsItself(y))
      return {};
    if (x == y) return {x, platform::kStyleBold};
    if (y == '_') return {x, platform::kStyleUnderline};
    if (x == '_') return {y, platform::kStyleUnderline};
    return {y, 0};
  }
  // The run of such overstrikes from p, at most `room` of them: each one's byte into `to` with
  // `attribute` (a cell of video memory, byte and attribute), and the attributes it adds into
  // `added`; p moves past them. How many there were.
  std::size_t OverstrikeRun(const DecodeInput& in, WindowPosition& p, std::size_t room,
                            std::uint8_t* to, std::uint8_t attribute, std::uint8_t* added) const {
    // Through locals, which the stores through `to` and `added` cannot change.
    const std::uint8_t* const bytes = in.bytes;
    const std::uint8_t mask = in.mask;
    const WindowPosition limit = in.limit;
    WindowPosition q = p;
    std::size_t n = 0;
    for (; n < room && q + 3 < limit; ++n, q += 3) {
      const std::uint8_t x = bytes[q] & mask, y = bytes[q + 2] & mask;
      if ((bytes[q + 1] & mask) != kBackspace || (bytes[q + 3] & mask) == kBackspace ||
          !ShownAsItself(x) || !ShownAsItself(y))
        break;
      std::uint8_t shown = y, bits = 0;
      if (x == y) {
        bits = platform::kStyleBold;
      } else if (y == '_') {
        shown = x;
        bits = platform::kStyleUnderline;
      } else if (x == '_') {
        bits = platform::kStyleUnderline;
      }
      to[2 * n] = shown;
      to[2 * n + 1] = attribute;
      added[n] = bits;
    }
    p = q;
    return n;
  }
  const platform::CellStyle& style() const { return style_; }

  DecodeStep Next(const DecodeInput& in, WindowPosition& p, ShownChar& out) {
    if ((in.bytes[p] & in.mask) == kEscape) {
      const EscapeSequence e = ReadEscapeSequence(in, p);
      if (e.kind == EscapeSequence::Kind::cut) return DecodeStep::slide;
      if (e.kind != EscapeSequence::Kind::not_a_sequence) {
        if (e.kind == EscapeSequence::Kind::sgr) {
          ApplySgr(in.bytes + p + 2, std::size_t(e.end - p - 3), style_);
          styled_ = !style_.Plain();
        }
        out.kind = ShownChar::Kind::nothing;
        out.text_at = p;
        out.text_length = 0;
        p = e.end;
        return DecodeStep::done;
      }
    }
    WindowPosition q = p;
    if (base_.Next(in, q, out) == DecodeStep::slide) return DecodeStep::slide;
    out.overstrike = 0;
    if (Overstrikes(out)) {
      for (int n = 0; n < kMaxOverstrikes; ++n) {
        // A backspace (or two after a wide character), then a character.
        WindowPosition r = q;
        int backspaces = 0;
        const int most = Wide(out) ? 2 : 1;
        while (backspaces < most && r < in.limit && (in.bytes[r] & in.mask) == kBackspace) {
          ++r;
          ++backspaces;
        }
        if (r >= in.limit) {
          if (in.more_after_limit) return DecodeStep::slide;
          break;
        }
        if (backspaces == 0 || (in.bytes[r] & in.mask) == kEscape) break;
        ShownChar over;
        if (base_.Next(in, r, over) == DecodeStep::slide) return DecodeStep::slide;
        if (!Overstrikes(over)) break;
        Overstrike(out, over);
        q = r;
      }
    }
    p = q;
    return DecodeStep::done;
  }

 private:
  // A byte that shows as its glyph in one cell: printable ASCII, and from 80h up where the
  // encoding does not decode it.
  static bool ShownAsItself(std::uint8_t c) {
    return c >= 0x20 && c != 0x7F && (!Base::kMarks || c <= 0x7E);
  }
  // The run [p, q) of bytes that show as themselves, short of one that a backspace follows (or
  // may, past the end of a full window).
  static WindowPosition EndOfRun(const DecodeInput& in, WindowPosition p, WindowPosition q) {
    if (q > p && (q < in.limit ? (in.bytes[q] & in.mask) == kBackspace : in.more_after_limit))
      --q;
    return q;
  }
  static bool Overstrikes(const ShownChar& c) {
    if (c.kind == ShownChar::Kind::byte) return c.byte >= 0x20 && c.byte != 0x7F;
    const platform::CharWidth w = platform::WidthOf(c.code_point);
    return c.kind == ShownChar::Kind::code_point &&
           (w == platform::CharWidth::one || w == platform::CharWidth::two);
  }
  static bool Wide(const ShownChar& c) {
    return c.kind == ShownChar::Kind::code_point &&
           platform::WidthOf(c.code_point) == platform::CharWidth::two;
  }
  static bool Same(const ShownChar& a, const ShownChar& b) {
    return a.kind == b.kind &&
           (a.kind == ShownChar::Kind::byte ? a.byte == b.byte : a.code_point == b.code_point);
  }
  static bool Underscore(const ShownChar& c) {
    return c.kind == ShownChar::Kind::byte && c.byte == '_';
  }
  // `out` struck over with `over`. The character is taken over a field at a time: a copy of the
  // whole value would wait on the stores just made to its parts.
  static void Overstrike(ShownChar& out, const ShownChar& over) {
    if (Same(out, over)) {
      out.overstrike |= platform::kStyleBold;
    } else if (Underscore(over)) {
      out.overstrike |= platform::kStyleUnderline;
    } else {
      if (Underscore(out)) out.overstrike |= platform::kStyleUnderline;
      out.kind = over.kind;
      out.byte = over.byte;
      out.code_point = over.code_point;
      out.text_at = over.text_at;
      out.text_length = over.text_length;
    }
  }

  Base base_;
  platform::CellStyle style_;
  bool styled_ = false;  // style_ is not plain
};

// Calls `use` with the decoder of the view in force: terminal text over code page 437 bytes or
// UTF-8, else the view's own decoder. Every reader of shown characters goes through it, so a new
// view is added here once.
template <class Use>
auto WithViewDecoder(const Browser& b, Use&& use) {
  if (b.terminal_text) {
    if (b.view == TextView::utf8) return use(TerminalTextDecoder<Utf8Decoder>{});
    return use(TerminalTextDecoder<CodePage437Decoder>{});
  }
  switch (b.view) {
    case TextView::utf8:
      return use(Utf8Decoder{});
    case TextView::charset:
      return use(CharsetDecoder{&b.charset.code_point});
    case TextView::utf16le:
      return use(Utf16LeDecoder{});
    case TextView::utf16be:
      return use(Utf16BeDecoder{});
    case TextView::utf32le:
      return use(Utf32LeDecoder{});
    case TextView::utf32be:
      return use(Utf32BeDecoder{});
    case TextView::code_page_437:
      break;
  }
  return use(CodePage437Decoder{});
}

}  // namespace fbrowse::browser
