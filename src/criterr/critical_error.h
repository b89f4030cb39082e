// The critical-error handler: the Retry/Cancel dialog DOS calls when a file service fails.
#pragma once

#include <cstdint>

#include "platform/dos_services.h"
#include "screen/records/data_area.h"
#include "screen/runtime.h"

namespace fbrowse::criterr {

struct CriticalErrorContext {
  screen::Runtime& rt;
  screen::DataArea& data;
  std::uint8_t error_drive = 0;
};

// Registers OnCriticalError with DOS; `context` must outlive the program run.
void InstallCriticalErrorHandler(platform::DosServices& dos, CriticalErrorContext& context);
// Shows the dialog for `code` on `drive`; answers platform::kCriticalRetry or kCriticalFail.
int OnCriticalError(CriticalErrorContext& context, std::uint8_t code, std::uint8_t drive);

}  // namespace fbrowse::criterr
