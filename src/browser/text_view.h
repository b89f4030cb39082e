// How the bytes of the file are drawn: every byte as its code page 437 glyph, or the text
// decoded as UTF-8; and over either, whether it is read as terminal text (its escape sequences
// and backspace overstrike as a terminal shows them, terminal_text_decoder.h). The view is
// chosen once, when the file has been opened and its first 32 KB loaded; it changes only the
// drawing of the page and the text the search sees, never a position.
#pragma once

#include <cstdint>
#include <span>

namespace fbrowse::browser {

enum class TextView : std::uint8_t {
  code_page_437,  // every byte its glyph
  utf8,           // valid UTF-8 sequences as characters, every other byte its glyph
};

// What the command line asks for.
enum class ViewRequest : std::uint8_t { by_content, code_page_437, utf8 };

// What the command line asks of terminal text: by the input (a stream is terminal text, a file
// opened by name is not), always, or never.
enum class TerminalTextRequest : std::uint8_t { by_input, on, off };

// The view for a file whose first bytes are `first_bytes` (cut from a longer file when
// `cut_at_end`): UTF-8 when asked for, or when the display shows Unicode and the bytes are
// valid UTF-8 with at least one character of two bytes or more; code page 437 otherwise.
TextView ChooseView(ViewRequest request, bool utf8_locale,
                    std::span<const std::uint8_t> first_bytes, bool cut_at_end);

// Whether the input is read as terminal text: as asked, else when it is a stream (standard
// input, a pipe, a FIFO, a character device).
bool ChooseTerminalText(TerminalTextRequest request, bool stream);

}  // namespace fbrowse::browser
