// How the bytes of the file are drawn: every byte as its code page 437 glyph, or the text
// decoded as UTF-8; and over either, whether it is read as terminal text (its escape sequences
// and backspace overstrike as a terminal shows them, terminal_text_decoder.h). The view is
// chosen once, when the file has been opened and its first 32 KB loaded; it changes only the
// drawing of the page and the text the search sees, never a position.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace fbrowse::browser {

enum class TextView : std::uint8_t {
  code_page_437,  // every byte its glyph
  utf8,           // valid UTF-8 sequences as characters, every other byte its glyph
  charset,        // each byte the character of a single-byte character set (charset.h)
  utf16le,        // two bytes a character (four for a surrogate pair), low byte first
  utf16be,        // high byte first
  utf32le,        // four bytes a character
  utf32be,
};

// The views that decode a text into characters (all but code page 437's glyphs).
constexpr bool DecodesCharacters(TextView v) {
  return v != TextView::code_page_437;
}
// The views that read the text in units of two or four bytes.
constexpr bool ReadsUnits(TextView v) {
  return v == TextView::utf16le || v == TextView::utf16be || v == TextView::utf32le ||
         v == TextView::utf32be;
}

// The view of a character set --charset named.
struct CharsetChoice;
TextView NamedView(const CharsetChoice& choice);

// What the command line asks for. `as_named` is the view --charset named.
enum class ViewRequest : std::uint8_t { by_content, code_page_437, utf8, as_named };

// What the command line asks of terminal text: by the input (a stream is terminal text, a file
// opened by name is not), always, or never.
enum class TerminalTextRequest : std::uint8_t { by_input, on, off };

// The view for a file whose first bytes are `first_bytes` (cut from a longer file when
// `cut_at_end`): the one asked for (`named` for a --charset); else UTF-16 or UTF-32 when the
// bytes start with their byte-order mark; else UTF-8 when the display shows Unicode and the
// bytes are valid UTF-8 with at least one character of two bytes or more; code page 437
// otherwise.
TextView ChooseView(ViewRequest request, bool utf8_locale,
                    std::span<const std::uint8_t> first_bytes, bool cut_at_end,
                    TextView named = TextView::code_page_437);

// The view a byte-order mark at the start of `first_bytes` asks for: UTF-32 (FF FE 00 00,
// 00 00 FE FF) or UTF-16 (FF FE, FE FF); nullopt without one.
std::optional<TextView> ViewOfByteOrderMark(std::span<const std::uint8_t> first_bytes);

// Whether the input is read as terminal text: as asked, else when it is a stream (standard
// input, a pipe, a FIFO, a character device).
bool ChooseTerminalText(TerminalTextRequest request, bool stream);

}  // namespace fbrowse::browser
