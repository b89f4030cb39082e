// The program entry: the program's state is made here, once; then the critical-error handler,
// the start screen, RunBrowser, the start screen closed again, the cursor to the last row, exit 0.
#include "browser/program_entry.h"

#include <memory>

#include "browser/program.h"
#include "browser/run_browser.h"
#include "platform/zeroed_cells.h"
#include "criterr/critical_error.h"
#include "screen/show_screen.h"

namespace fbrowse::browser {

void ProgramEntry(platform::DosServices& dos, platform::BiosServices& bios, ViewRequest view,
                  TerminalTextRequest terminal_text, bool quit_if_one_screen,
                  CaseRule case_rule, const CharsetChoice* charset, bool wrap) {
  // Made once; kept off the stack because the window and the runtime's work area are large.
  auto program = std::make_unique<Program>(dos, bios);
  // Most of it is cleared buffers, which cost memory only once they are used.
  platform::ReleaseZeroPages(program.get(), sizeof(Program));
  Browser& b = program->browser;
  b.view_request = view;
  if (charset) b.named_view = NamedView(*charset), b.charset = charset->table;
  b.terminal_text_request = terminal_text;
  b.quit_if_one_screen = quit_if_one_screen;
  b.pattern.case_rule = case_rule;
  b.wrap = wrap;
  criterr::InstallCriticalErrorHandler(dos, program->context);
  b.rt.state.paint_only = screen::kYes;
  screen::ShowScreen(b.rt, b.screens.start_screen);
  RunBrowser(b);
  screen::ShowScreen(b.rt, b.screens.start_screen);
  bios.SetCursorPosition(0, platform::kLastRow, 0);
  dos.Terminate(0);
}

}  // namespace fbrowse::browser
