// The critical-error handler: when a file service fails inside DOS, it shows the Retry/Cancel
// dialog "00082" with a one-line description of the error and the drive, and answers DOS with
// retry or fail. It reaches the screen only through ShowScreen, as any other window does, so
// the page under the dialog comes back when it closes.
//
//   criterr::CriticalErrorContext context{rt, data.error_text, data.error_choice,
//                                         screens.critical_error_dialog};
//   criterr::InstallCriticalErrorHandler(dos, context);  // first thing at program entry
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/dos_services.h"
#include "screen/field_buffer.h"
#include "screen/runtime.h"

namespace fbrowse::criterr {

inline constexpr std::size_t kErrorTextWidth = 45;
inline constexpr std::size_t kCriticalErrorCodes = 16;
inline constexpr std::size_t kLongestMessage = 34;  // with its 00h terminator
// What the dialog shows for a code beyond the table: the text of code 12, the general error.
inline constexpr std::uint8_t kGeneralErrorCode = 12;

// The messages, indexed by the error code DOS passes; each is its own 00h-terminated copy
// (codes 13 and 14 have the same text twice).
extern const std::array<std::array<char, kLongestMessage>, kCriticalErrorCodes>
    kCriticalErrorMessages;

// What the handler works with; the program makes one at entry and keeps it for the whole run.
struct CriticalErrorContext {
  screen::Runtime& rt;
  screen::FieldBuffer<kErrorTextWidth>& error_text;     // the dialog's message field
  screen::ChoiceResult<kErrorTextWidth>& error_choice;  // the dialog's choice field
  std::span<std::uint8_t> dialog;                       // the program's copy of "00082"
  std::uint8_t error_drive = 0;  // the drive DOS passed at the last error (0 = A)
};

// Registers OnCriticalError with DOS; `context` must outlive the program run.
void InstallCriticalErrorHandler(platform::DosServices& dos, CriticalErrorContext& context);

// Puts the message of `code` into error_text: the text, then " X:" with the drive letter when
// it ends in "e" (as every "... Drive" message does), blanks to 45 characters.
void SetErrorText(screen::FieldBuffer<kErrorTextWidth>& error_text, std::uint8_t code,
                  std::uint8_t drive);

// Shows the dialog for `code` on `drive`; answers platform::kCriticalRetry when "Retry" is the
// choice, platform::kCriticalFail for "Cancel - Return to Program" or Esc. A dialog ended
// without a choice (Ctrl+Enter) answers as the previous one did, retry the first time.
[[nodiscard]] int OnCriticalError(CriticalErrorContext& context, std::uint8_t code,
                                  std::uint8_t drive);

}  // namespace fbrowse::criterr
