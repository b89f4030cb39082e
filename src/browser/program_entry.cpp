// The program entry: the program's state is made here, once; then the critical-error handler,
// the start screen, RunBrowser, the start screen closed again, the cursor to the last row, exit 0.
#include "browser/program_entry.h"

#include <cstdint>
#include <memory>
#include <span>

#include "browser/browser_state.h"
#include "browser/catalogue_screens.h"
#include "browser/run_browser.h"
#include "browser/screen_calls.h"
#include "criterr/critical_error.h"
#include "fields/validation.h"
#include "screen/records/data_area.h"
#include "screen/records/screen_catalogue.h"
#include "screen/runtime.h"

namespace fbrowse::browser {

namespace {

// Everything the program keeps, in one place.
struct ProgramState {
  ProgramState(platform::DosServices& dos, platform::BiosServices& bios)
      : rt(bios, std::span(reinterpret_cast<std::uint8_t*>(&data), sizeof data)),
        context{rt, data, catalogue.critical_error_dialog},
        browser(dos, bios, rt, data, CatalogueScreens(catalogue)) {
    rt.info_line = catalogue.info_line;
    fields::UseCheckPopups(rt, catalogue);
  }

  screen::DataArea data;
  screen::records::ScreenCatalogue catalogue;
  screen::Runtime rt;
  criterr::CriticalErrorContext context;
  Browser browser;
};

}  // namespace

void ProgramEntry(platform::DosServices& dos, platform::BiosServices& bios, ViewRequest view) {
  // Made once; kept off the stack because the window and the runtime's work area are large.
  auto state = std::make_unique<ProgramState>(dos, bios);
  Browser& b = state->browser;
  b.view_request = view;
  criterr::InstallCriticalErrorHandler(dos, state->context);
  b.rt.state.paint_only = screen::kYes;
  screen::ShowScreen(b.rt, b.screens.start_screen);
  RunBrowser(b);
  screen::ShowScreen(b.rt, b.screens.start_screen);
  bios.SetCursorPosition(0, platform::kLastRow, 0);
  dos.Terminate(0);
}

}  // namespace fbrowse::browser
