// The decoders of the page: each reads the window's bytes one shown character at a time, for
// the page drawing (page_renderer.cpp) and for the shown text the search reads (shown_text.h).
// A decoder is a small value with two operations:
//
//   DecodeStep Next(const DecodeInput& in, WindowPosition& p, ShownChar& out);
//     decodes what begins at p (p < in.limit) and moves p past it; or, when what begins there
//     may run on past the end of a full window, answers DecodeStep::slide and leaves p where it
//     was: the caller slides the window and asks again;
//   void StartLine();
//     called at the start of every line (at the first position drawn and after each line feed):
//     a decoder keeps no state from one line into the next, so decoding can start at any line;
//   static WindowPosition StartOfCharBefore(const std::uint8_t* bytes, WindowPosition from,
//                                           WindowPosition k);
//     where the character that ends just before k begins, given that one begins at `from`;
//   WindowPosition PlainRun(const DecodeInput& in, WindowPosition p) const;
//   const platform::CellStyle* RunStyle() const;
//     the end of the run of bytes from p that each show as their glyph in one cell, and the
//     style they all have (nullptr: none), for drawing them without decoding each;
//
// The decoders of an encoding (code page 437 bytes, UTF-8) keep no state at all; the
// terminal-text decoder (terminal_text_decoder.h) is one over either of them. Tabs, carriage
// returns and line feeds come out as bytes, and the caller gives them their meaning.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "browser/browser_state.h"
#include "platform/cell_style.h"
#include "platform/utf8_decode.h"

namespace fbrowse::browser {

// Eight bytes at a time: a run is looked at a word at a time, and the word where it may end
// byte by byte.
namespace byte_words {
inline std::uint64_t Word(const std::uint8_t* at) {
  std::uint64_t w;
  std::memcpy(&w, at, sizeof w);
  return w;
}
// `byte` in each byte of a word.
constexpr std::uint64_t Each(std::uint8_t byte) {
  return 0x0101010101010101u * byte;
}
// Nonzero when a byte of `x` is 0.
constexpr std::uint64_t AnyZero(std::uint64_t x) {
  return (x - Each(0x01)) & ~x & Each(0x80);
}
// Nonzero when a byte of `x` is below `n` (at most 80h).
constexpr std::uint64_t AnyBelow(std::uint64_t x, std::uint8_t n) {
  return (x - Each(n)) & ~x & Each(0x80);
}
}  // namespace byte_words

// The bytes a decoder reads: the window's, up to `limit`; `more_after_limit` when the data may
// go on past it (the window is full), so that something cut there is read whole after a slide.
struct DecodeInput {
  const std::uint8_t* bytes;
  WindowPosition limit;
  bool more_after_limit;
  std::uint8_t mask;           // char_mask, ANDed into every byte a decoder looks at alone
  std::uint64_t window_offset;  // the file offset of bytes[0], for the units of UTF-16 and -32
};

inline DecodeInput DecodeInputOf(const Browser& b, WindowPosition limit) {
  return {b.window.bytes.data(), limit, limit == kWindowEnd, b.char_mask,
          b.window.window_position};
}

enum class DecodeStep : std::uint8_t { done, slide };

struct ShownChar {
  enum class Kind : std::uint8_t {
    byte,        // `byte`, shown as its code page 437 glyph
    code_point,  // `code_point`, shown by its width (platform/char_width.h)
    nothing,     // takes no cell and shows nothing: an escape sequence
  };
  Kind kind = Kind::byte;
  std::uint8_t byte = 0;
  std::uint8_t text_length = 1;  // the bytes of the shown character in the window
  WindowPosition text_at = 0;    // (with an overstrike, those of the character shown)
  char32_t code_point = 0;
  // The attributes (bold, underline) an overstrike adds to the style in force (RunStyle).
  std::uint8_t overstrike = 0;
};

// Every byte its glyph.
struct CodePage437Decoder {
  static constexpr bool kMarks = false;
  void StartLine() {}
  static WindowPosition StartOfCharBefore(const std::uint8_t*, WindowPosition from,
                                          WindowPosition k) {
    return k > from ? k - 1 : from;
  }
  // The end of the run of bytes from p that are each one cell with their glyph, in no style:
  // all but tabs, carriage returns and line feeds.
  WindowPosition PlainRun(const DecodeInput& in, WindowPosition p) const {
    using namespace byte_words;
    const std::uint64_t mask = Each(in.mask);
    while (p + 8 <= in.limit) {
      const std::uint64_t x = Word(in.bytes + p) & mask;
      if (AnyZero(x ^ Each(0x09)) | AnyZero(x ^ Each(0x0A)) | AnyZero(x ^ Each(0x0D))) break;
      p += 8;
    }
    while (p < in.limit) {
      const std::uint8_t c = in.bytes[p] & in.mask;
      if (c == 0x09 || c == 0x0A || c == 0x0D) break;
      ++p;
    }
    return p;
  }
  const platform::CellStyle* RunStyle() const { return nullptr; }
  DecodeStep Next(const DecodeInput& in, WindowPosition& p, ShownChar& out) const {
    out.kind = ShownChar::Kind::byte;
    out.byte = in.bytes[p] & in.mask;
    out.text_at = p++;
    out.text_length = 1;
    return DecodeStep::done;
  }
};

// Each valid UTF-8 sequence one character; a byte below 80h and a byte that begins no valid
// sequence (an invalid byte, an overlong form, a surrogate) its glyph.
struct Utf8Decoder {
  static constexpr bool kMarks = true;
  void StartLine() {}
  // Each byte that is no continuation byte (80h-BFh) begins a character or is one, so the
  // character before k begins at the last such byte of the three before k; after three
  // continuation bytes, k - 1 is an invalid byte of its own.
  static WindowPosition StartOfCharBefore(const std::uint8_t* bytes, WindowPosition from,
                                          WindowPosition k) {
    if (k <= from) return from;
    WindowPosition j = k - 1;
    while (j > from && k - j < 4 && (bytes[j] & 0xC0) == 0x80) --j;
    return (bytes[j] & 0xC0) == 0x80 && k - j == 4 ? k - 1 : j;
  }
  // The end of the run of printable ASCII bytes from p, each one cell with its glyph.
  WindowPosition PlainRun(const DecodeInput& in, WindowPosition p) const {
    using namespace byte_words;
    const std::uint64_t mask = Each(in.mask);
    while (p + 8 <= in.limit) {
      const std::uint64_t x = Word(in.bytes + p) & mask;
      if ((x & Each(0x80)) | AnyBelow(x, 0x20) | AnyZero(x ^ Each(0x7F))) break;
      p += 8;
    }
    while (p < in.limit) {
      const std::uint8_t c = in.bytes[p] & in.mask;
      if (c < 0x20 || c > 0x7E) break;
      ++p;
    }
    return p;
  }
  const platform::CellStyle* RunStyle() const { return nullptr; }
  DecodeStep Next(const DecodeInput& in, WindowPosition& p, ShownChar& out) const {
    const std::uint8_t c = in.bytes[p] & in.mask;
    out.text_at = p;
    if (c < 0x80) {
      out.kind = ShownChar::Kind::byte;
      out.byte = c;
      out.text_length = 1;
      ++p;
      return DecodeStep::done;
    }
    const platform::Decoded d =
        platform::DecodeUtf8(std::span(in.bytes + p, std::size_t(in.limit - p)));
    if (d.kind == platform::Decoded::Kind::incomplete && in.more_after_limit)
      return DecodeStep::slide;
    if (d.kind != platform::Decoded::Kind::valid) {
      out.kind = ShownChar::Kind::byte;
      out.byte = c;
      out.text_length = 1;
      ++p;
      return DecodeStep::done;
    }
    out.kind = ShownChar::Kind::code_point;
    out.code_point = d.code_point;
    out.text_length = d.length;
    p += d.length;
    return DecodeStep::done;
  }
};

// Each byte the character a single-byte character set gives it (charset.h); a byte the set
// leaves undefined its glyph. Bytes below 80h that stand for themselves stay bytes, so tabs, line
// ends and ASCII go the way they go in every view.
struct CharsetDecoder {
  static constexpr bool kMarks = true;
  const std::array<char32_t, 256>* code_point;
  void StartLine() {}
  static WindowPosition StartOfCharBefore(const std::uint8_t*, WindowPosition from,
                                          WindowPosition k) {
    return k > from ? k - 1 : from;
  }
  DecodeStep Next(const DecodeInput& in, WindowPosition& p, ShownChar& out) const {
    const std::uint8_t c = in.bytes[p] & in.mask;
    const char32_t cp = (*code_point)[c];
    out.text_at = p++;
    out.text_length = 1;
    if ((c < 0x80 && cp == c) || cp == 0xFFFFFFFF) {
      out.kind = ShownChar::Kind::byte;
      out.byte = c;
    } else {
      out.kind = ShownChar::Kind::code_point;
      out.code_point = cp;
    }
    return DecodeStep::done;
  }
};

// UTF-16 (kUnit 2) or UTF-32 (kUnit 4), with the byte-order mark or the file's start at offset
// 0: characters begin at file offsets that are multiples of the unit. Lines are found by the
// byte 0Ah, as in every view, so a line that starts just after the line feed of low-byte-first
// text starts inside its unit: those bytes take no cell. (A character of another value that
// holds the byte 0Ah, such as U+010A, ends a line there too: rare in text, and the price of
// lines that every view finds alike.) Every character below
// 80h is the byte it is (its glyph, a tab, a line end); a lone surrogate, a value beyond
// Unicode and a unit cut by the end of the data show the replacement character.
template <int kUnit, bool kBigEndian>
struct UnitDecoder {
  static constexpr bool kMarks = true;
  void StartLine() {}
  static WindowPosition StartOfCharBefore(const std::uint8_t*, WindowPosition from,
                                          WindowPosition k) {
    return k - kUnit > from ? k - kUnit : from;
  }
  static char32_t Unit(const std::uint8_t* at) {
    char32_t v = 0;
    for (int i = 0; i < kUnit; ++i)
      v |= char32_t(at[kBigEndian ? kUnit - 1 - i : i]) << (8 * i);
    return v;
  }
  DecodeStep Next(const DecodeInput& in, WindowPosition& p, ShownChar& out) const {
    out.text_at = p;
    const std::uint64_t offset = in.window_offset + std::uint64_t(p);
    if (offset % kUnit != 0) {
      // The rest of a unit before a line's start takes no cell; a line feed's byte met here (the
      // last of high-byte-first text's unit, where the search for the line's end stops) ends
      // the line, as it does for every reader of lines.
      out.text_length = 1;
      if ((in.bytes[p] & in.mask) == 0x0A) {
        out.kind = ShownChar::Kind::byte;
        out.byte = 0x0A;
      } else {
        out.kind = ShownChar::Kind::nothing;
      }
      ++p;
      return DecodeStep::done;
    }
    const WindowPosition left = in.limit - p;
    if (left < kUnit) {
      if (in.more_after_limit) return DecodeStep::slide;
      out.kind = ShownChar::Kind::code_point;
      out.code_point = U'\uFFFD';
      out.text_length = std::uint8_t(left);
      p = in.limit;
      return DecodeStep::done;
    }
    char32_t c = Unit(in.bytes + p);
    int length = kUnit;
    if constexpr (kUnit == 2) {
      if (c >= 0xD800 && c < 0xDC00) {  // a high surrogate: its pair follows
        if (left < 4 && in.more_after_limit) return DecodeStep::slide;
        const char32_t low = left >= 4 ? Unit(in.bytes + p + 2) : 0;
        if (low >= 0xDC00 && low < 0xE000) {
          c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
          length = 4;
        } else {
          c = U'\uFFFD';
        }
      } else if (c >= 0xDC00 && c < 0xE000) {
        c = U'\uFFFD';
      }
    } else if (c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) {
      c = U'\uFFFD';
    }
    p += length;
    out.text_length = std::uint8_t(length);
    if (c == 0xFEFF && offset == 0) {  // the byte-order mark
      out.kind = ShownChar::Kind::nothing;
      return DecodeStep::done;
    }
    if (c < 0x80) {
      out.kind = ShownChar::Kind::byte;
      out.byte = std::uint8_t(c) & in.mask;
    } else {
      out.kind = ShownChar::Kind::code_point;
      out.code_point = c;
    }
    return DecodeStep::done;
  }
};
using Utf16LeDecoder = UnitDecoder<2, false>;
using Utf16BeDecoder = UnitDecoder<2, true>;
using Utf32LeDecoder = UnitDecoder<4, false>;
using Utf32BeDecoder = UnitDecoder<4, true>;

}  // namespace fbrowse::browser
