// The text of terminal text as it is shown, for the searches: the bytes of each shown
// character, without the escape sequences and with an overstruck character once, read into a
// fixed buffer a piece at a time, with the way back from every byte of the buffer to the bytes
// of the file it shows. A search runs over the buffer as over the window's bytes, and a match
// in it maps back to the file bytes to highlight: its first byte is the first byte of the
// first character (a whole overstrike, "N BS N" from the first N), its last the last byte of
// the last. Lines end at the same line feeds as in the file.
//
// Reading starts at a line start or at the first byte of a shown character (the decoding of
// the text does not depend on what came before, only its styles do), and may begin the buffer
// further on (the search after a match starts one byte after its first byte). Bytes that show
// as themselves are copied a run at a time.
#pragma once

#include <cstdint>

#include "browser/browser_state.h"
#include "browser/shown_text_buffer.h"

namespace fbrowse::browser {

inline constexpr std::uint64_t kReadToTheEnd = ~std::uint64_t{0};

// Reads the shown text of the terminal-text view on from window position `p` (moved on, with the
// window sliding as needed), adding to `out` until it is full (its bytes or its runs), the data
// ends, or the reading has reached file offset `stop` (it stops after the character, sequence
// or run of bytes shown as themselves that reaches it); a character whose first byte lies
// before file offset `from` is not added. False when nothing more could be added because the
// data ended (`p` is then the end of the data).
bool ReadShownText(Browser& b, WindowPosition& p, std::uint64_t from, ShownTextBuffer& out,
                   std::uint64_t stop = kReadToTheEnd);

}  // namespace fbrowse::browser
