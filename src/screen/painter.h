// The painter: opens the current window (palette, save, shadow), paints its attribute runs,
// texts and fields straight into video memory, and closes it again. The field loop and the
// field types use CellOffset (screen/cell.h), MonoAttribute (screen/mono_attribute.h) and the
// record accessors (screen/current_record.h) beside these steps.
#pragma once

#include <cstdint>

#include "screen/runtime.h"

namespace fbrowse::screen {

inline constexpr std::uint8_t kShadowAttribute = 0x08;  // dark grey on black, never translated

enum class OpenResult : std::uint8_t { opened, already_showing };

// Swaps the palette, saves the area under the window and draws the shadow. Reports
// already_showing for a display-only screen that is still open: nothing is saved then.
OpenResult OpenWindow(Runtime& rt);
// The shadow alone: attribute 08h on the window's rectangle moved two columns right and one
// row down, less the window itself, and only on grid cells that closing the window gives back.
void DrawShadow(Runtime& rt);
// Fills the window from its attribute runs: spaces in each run's attribute; a full-width bar
// is then carried across the display.
void PaintAttributeRuns(Runtime& rt);
// The text items (unless a stream window has painted them already), then the fields.
void PaintContents(Runtime& rt);
// Writes the complemented texts as characters; the cells keep their attributes.
void PaintTextItems(Runtime& rt);
// Paints every field through the painter of its type and makes its position absolute.
void PaintFields(Runtime& rt);
// Puts the fields' stored relative positions back into the record.
void RestoreFieldPositions(Runtime& rt);
// Takes the most recently saved area back (and the palette, for a palette window).
void CloseWindow(Runtime& rt);

}  // namespace fbrowse::screen
