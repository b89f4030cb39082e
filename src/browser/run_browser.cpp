// RunBrowser.
#include "browser/run_browser.h"

#include <string_view>

#include "browser/command_line.h"
#include "browser/command_loop.h"
#include "browser/display_geometry.h"
#include "browser/file_watch.h"
#include "browser/file_window.h"
#include "browser/quit_if_one_screen.h"
#include "browser/screen_calls.h"
#include "browser/settings.h"

namespace fbrowse::browser {

namespace {

// Gets a file name from the command line or a prompt, opens the file, settles the video segment,
// geometry and settings, then loads the first window and enters the command loop. The load must
// come before the choice of view, which reads the bytes left in the window. A failed check ends
// the process through Fatal, so later steps can rely on it.
[[noreturn]] void Fatal(Browser& b, std::string_view message) {
  b.dos.WriteText(message);
  b.dos.Terminate(kFatalExitCode);
}

constexpr std::string_view kOldDos = "Requires DOS 2.0 or above$";
constexpr std::string_view kFileNotFound = "File Not Found$";
constexpr std::string_view kUnsupportedMode = "Unsupported video mode$";

void TakeFileName(Browser& b) {
  NameFound found = TakeNameFromCommandLine(b.dos.CommandLine(), b.file_name);
  if (found == NameFound::none) {
    if (ShowAndRun(b, b.screens.file_name_prompt) == screen::Result::cancel)
      Fatal(b, kFileNotFound);
    const auto& entry = b.data.name_entry.text;
    found = CopyFirstWord(
        std::string_view(reinterpret_cast<const char*>(entry.data()), entry.size()), b.file_name);
  }
  // Any result but named is fatal, whichever source gave it; only none from the command line leads
  // to the prompt first.
  if (found != NameFound::named) Fatal(b, kFileNotFound);
}

}  // namespace

void ChooseViewOfFile(Browser& b) {
  const std::span<const std::uint8_t> first(b.window.bytes.data(), std::size_t(DataLimit(b)));
  b.view = ChooseView(b.view_request, b.bios.video().utf8_locale, first,
                      b.window.data_end == kFull, b.named_view);
  const platform::StreamFacts facts = b.dos.StreamState(b.file_handle);
  // Terminal text is read over code page 437 bytes or UTF-8 only.
  b.terminal_text = ChooseTerminalText(b.terminal_text_request, facts.stream) &&
                    (b.view == TextView::code_page_437 || b.view == TextView::utf8);
  b.view_settled = !facts.stream || facts.ended || b.window.data_end == kFull;
}

void SettleViewOfStream(Browser& b) {
  if (b.view_settled) return;
  // Once the window has left the start, the first 32 KB were there to be seen.
  if (b.window.window_position != 0) {
    b.view_settled = true;
    return;
  }
  WindowPosition end = b.window.data_end;
  ReadyForward(b, end);  // what has come since, up to the window's end
  ChooseViewOfFile(b);
}

void RunBrowser(Browser& b) {
  if (b.dos.Version().major < 2) Fatal(b, kOldDos);
  TakeFileName(b);
  auto handle = b.dos.Open(b.file_name.data());
  if (!handle) Fatal(b, kFileNotFound);
  b.file_handle = *handle;
  b.file.size = b.dos.FileSize(b.file_handle);
  b.file.standard_input = std::string_view(b.file_name.data()) == platform::kStandardInputName;
  NoteStreamFacts(b);

  const std::uint8_t mode = b.bios.VideoMode();
  // The colour modes and the monochrome mode 7 show text; the machine gives their video memory
  // alike (BiosServices::VideoMemory), wherever a PC would have it.
  if (mode != platform::kVideoModeMonochrome && mode > platform::kLastColourMode) {
    Fatal(b, kUnsupportedMode);
  }
  ReadDisplayGeometry(b);

  const StoredSettings settings = ReadStoredSettings();
  b.text_attribute = settings.attribute != 0 ? settings.attribute : kDefaultTextAttribute;
  b.shift_step = settings.shift_step;

  const WindowPosition first = LoadFromStart(b);
  WatchFile(b);
  ChooseViewOfFile(b);
  ShowBar(b, b.screens.title_line);
  ShowBar(b, b.screens.key_help_line);
  b.top_of_page = first;
  if (!b.quit_if_one_screen || !ShowIfOneScreen(b)) RunCommandLoop(b);
  b.dos.Close(b.file_handle);
}

}  // namespace fbrowse::browser
