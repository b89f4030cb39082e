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
//     where the character that ends just before k begins, given that one begins at `from`.
//
// The decoders of an encoding (code page 437 bytes, UTF-8) keep no state at all; the
// terminal-text decoder (terminal_text_decoder.h) is one over either of them. Tabs, carriage
// returns and line feeds come out as bytes, and the caller gives them their meaning.
#pragma once

#include <cstdint>

#include "browser/browser_state.h"
#include "platform/cell_style.h"
#include "platform/utf8_decode.h"

namespace fbrowse::browser {

// The bytes a decoder reads: the window's, up to `limit`; `more_after_limit` when the data may
// go on past it (the window is full), so that something cut there is read whole after a slide.
struct DecodeInput {
  const std::uint8_t* bytes;
  WindowPosition limit;
  bool more_after_limit;
  std::uint8_t mask;  // char_mask, ANDed into every byte a decoder looks at alone
};

inline DecodeInput DecodeInputOf(const Browser& b, WindowPosition limit) {
  return {b.window.bytes.data(), limit, limit == kWindowEnd, b.char_mask};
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
  platform::CellStyle style;
};

// Every byte its glyph.
struct CodePage437Decoder {
  static constexpr bool kMarks = false;
  void StartLine() {}
  static WindowPosition StartOfCharBefore(const std::uint8_t*, WindowPosition from,
                                          WindowPosition k) {
    return k > from ? k - 1 : from;
  }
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

}  // namespace fbrowse::browser
