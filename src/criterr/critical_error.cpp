// The critical-error handler (placeholder until it lands: always fails the call).
#include "criterr/critical_error.h"

namespace fbrowse::criterr {

namespace {
int Trampoline(void* context, std::uint8_t code, std::uint8_t drive) {
  return OnCriticalError(*static_cast<CriticalErrorContext*>(context), code, drive);
}
}  // namespace

void InstallCriticalErrorHandler(platform::DosServices& dos, CriticalErrorContext& context) {
  dos.SetCriticalErrorHandler(&Trampoline, &context);
}

int OnCriticalError(CriticalErrorContext& context, std::uint8_t, std::uint8_t drive) {
  context.error_drive = drive;
  return platform::kCriticalFail;
}

}  // namespace fbrowse::criterr
