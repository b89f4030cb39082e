// How one cell of video memory looks on the terminal: its glyph (UTF-8 or an ASCII stand-in)
// and the terminal colours and attributes for its attribute byte, under the colour registers
// and the blink state. Pure: the terminal backend asks it for every cell it draws, and tests
// can check every byte and attribute without a terminal.
#pragma once

#include <array>
#include <cstdint>

#include "platform/bios_services.h"
#include "platform/cell_style.h"
#include "platform/terminal_palette.h"

namespace fbrowse::platform {

enum class ColourDepth : std::uint8_t {
  monochrome,  // no colours: bold, underline, reverse, invisible as a monochrome adapter
  ansi8,       // 8 colours: bright foregrounds as bold
  ansi16,      // 16 colours
  palette256,  // 256 or more: the nearest colour to each colour register
  direct,      // as palette256, and a style's 24-bit colours drawn as they are
};

// The terminal colour of each of the 16 text colours (-1: the terminal's default).
using ColourMap = std::array<std::int16_t, 16>;

struct CellLook {
  char32_t character = ' ';     // what is drawn: the glyph's code point or its ASCII stand-in
  std::array<char, 4> glyph{};  // `character` as UTF-8; never a control character
  std::uint8_t glyph_size = 1;
  TerminalColour foreground = -1;
  TerminalColour background = -1;
  bool bold = false;
  bool underline = false;
  bool reverse = false;
  bool blink = false;
  bool dim = false;
  bool italic = false;
  bool strike = false;

  bool operator==(const CellLook&) const = default;
};

// The register that holds text colour `colour` (0-15) in the usual text-mode map.
std::uint8_t ColourRegisterOf(int colour);
// The terminal colours for the current registers.
ColourMap MapColours(const VideoState& video, ColourDepth depth);

// The terminal colour nearest to a style's colour: a colour of the 16 is that colour of the
// terminal (on 8 colours the bright ones are the dark ones made bold: `bold` is set), the others
// the nearest of the colours the terminal has, a 24-bit colour itself where the terminal has
// them. -1 for TextColour::Kind::none.
TerminalColour TerminalColourOf(TextColour colour, ColourDepth depth, bool& bold);

// `recorded`, unless 0, is the character recorded beside the cell (cell_characters.h), shown
// instead of the byte's glyph on a UTF-8 terminal; the caller has made sure it is printable.
// `style` is the style recorded with the cell: its colours replace the attribute's (bold on one
// of the eight dark colours is also its bright colour, as on a text-mode display), its
// attributes are added.
CellLook LookOfCell(std::uint8_t character, std::uint8_t attribute, const ColourMap& colours,
                    bool blink, ColourDepth depth, bool utf8, char32_t recorded = 0,
                    const CellStyle& style = {});

}  // namespace fbrowse::platform
