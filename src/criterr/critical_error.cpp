// The critical-error handler: its messages, the error text and the dialog's answer.
#include "criterr/critical_error.h"

#include <algorithm>

#include "screen/show_screen.h"

namespace fbrowse::criterr {

namespace {

// A message in its own array, padded with 00h after its terminator.
template <std::size_t N>
constexpr std::array<char, kLongestMessage> Message(const char (&text)[N]) {
  // N counts the terminator, so the longest text that compiles has 33 characters; "DOS Indicated
  // Bad Command Entered" is exactly that long.
  static_assert(N <= kLongestMessage);
  std::array<char, kLongestMessage> m{};
  std::copy_n(text, N, m.begin());
  return m;
}

constexpr char kDriveTextEnd = 'e';  // the last letter of "Drive"
constexpr std::uint8_t kRetryIndex = 0;
constexpr std::uint8_t kCancelIndex = 1;

// DOS hands back the untyped pointer given at registration, so the cast holds only while
// InstallCriticalErrorHandler registers a CriticalErrorContext with it.
int Trampoline(void* context, std::uint8_t code, std::uint8_t drive) {
  return OnCriticalError(*static_cast<CriticalErrorContext*>(context), code, drive);
}

}  // namespace

const std::array<std::array<char, kLongestMessage>, kCriticalErrorCodes> kCriticalErrorMessages{
    Message("Write Protected Disk. Drive"),
    Message("Not Supported By DOS. Drive"),
    Message("Not Ready (Is Door Open?) Drive"),
    Message("DOS Indicated Bad Command Entered"),
    Message("Invalid CRC (Checksum) on Drive"),
    Message("Bad Disk Request on Drive"),
    Message("Disk Seek Error on Drive"),
    Message("Disk Format Not Known on Drive"),
    Message("Disk Sector Not Found on Drive"),
    Message("No Paper In Printer"),
    Message("Disk Write Error on Drive"),
    Message("Disk Read Error on Drive"),
    Message("General Error Drive"),
    Message("? Error? Drive"),
    Message("? Error? Drive"),
    Message("Invalid Disk Change Drive"),
};

void InstallCriticalErrorHandler(platform::DosServices& dos, CriticalErrorContext& context) {
  dos.SetCriticalErrorHandler(&Trampoline, &context);
}

void SetErrorText(screen::FieldBuffer<kErrorTextWidth>& error_text, std::uint8_t code,
                  std::uint8_t drive) {
  const auto& message =
      kCriticalErrorMessages[code < kCriticalErrorCodes ? code : kGeneralErrorCode];
  auto& text = error_text.text;
  std::size_t n = 0;
  while (n < kErrorTextWidth && n < message.size() && message[n] != 0) {
    text[n] = std::uint8_t(message[n]);
    ++n;
  }
  // The last letter alone decides whether a drive follows: "No Paper In Printer" ends in "r" and
  // gets none. Code 2 on drive 0 fills 31 cells with its text, then " A:" up to 34, and the last
  // 11 become blanks.
  if (n < kErrorTextWidth && n > 0 && text[n - 1] == kDriveTextEnd) {
    const std::uint8_t letters[] = {' ', std::uint8_t('A' + drive), ':'};
    for (std::uint8_t c : letters) {
      if (n < kErrorTextWidth) text[n++] = c;
    }
  }
  // Blanks overwrite what a longer earlier message left behind; no terminator is stored.
  std::fill(text.begin() + std::ptrdiff_t(n), text.end(), std::uint8_t(' '));
}

int OnCriticalError(CriticalErrorContext& context, std::uint8_t code, std::uint8_t drive) {
  context.error_drive = drive;
  // The text must be in place before ShowScreen runs, since the dialog's message field is this
  // buffer.
  SetErrorText(context.error_text, code, drive);
  // The index byte keeps the previous error's choice; the dialog overwrites it only when a
  // choice is made.
  if (screen::ShowScreen(context.rt, context.dialog) == screen::Result::cancel) {
    // Without this, Esc after an earlier Retry would leave index 0 and answer retry. The stored 1
    // also carries over to a later dialog that ends without a choice.
    context.error_choice.index = kCancelIndex;
  }
  // Only index 0 retries; every other value fails the call.
  return context.error_choice.index == kRetryIndex ? platform::kCriticalRetry
                                                   : platform::kCriticalFail;
}

}  // namespace fbrowse::criterr
