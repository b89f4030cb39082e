// Field checks: CheckField when a field is left forward, CheckRemainingFields on Ctrl+Enter,
// the rule lists attached to fields, the starting texts applied when a field is painted, and
// the message popups that tell the user why a check failed.
#pragma once

#include <cstdint>
#include <span>

#include "screen/runtime.h"

namespace fbrowse::fields {

// The five popups, by the ScreenId of their record.
enum class CheckMessage : std::uint8_t {
  not_a_number,  // "00004"
  too_large,     // "00005"
  required,      // "00049"
  too_small,     // "00050"
  not_allowed,   // "00060"
};

// Rule numbers of a RuleList entry (word rule, byte n, n data bytes; the list ends with FFFFh).
enum class Rule : std::uint16_t {
  minimum = 1,
  maximum = 2,
  starting_text = 7,
  allowed_values = 8,
  allowed_values_first_shown = 9,
  fold_case = 10,
};

// Checks rt.state.loop.current_field; on failure its popup has been shown.
[[nodiscard]] bool CheckField(screen::Runtime& rt);
// The accept check over the text fields from the current one to the last. On failure the
// current field and the cursor are put back as they were.
[[nodiscard]] bool CheckRemainingFields(screen::Runtime& rt);
// The painter's step before a text or display field's text is written (rules 7 and 9).
void ApplyStartingText(screen::Runtime& rt, std::uint16_t field);
// Shows a popup between SaveScreenState and RestoreScreenState and waits for its key.
void ShowCheckMessage(screen::Runtime& rt, CheckMessage message);

}  // namespace fbrowse::fields
