// Program: the wiring of the program's state.
#include "browser/program.h"

#include "browser/catalogue_screens.h"

namespace fbrowse::browser {

// Binds the runtime, the critical-error context and the browser to buffers and screens held in the
// same object; members initialise in declaration order, so those must stay declared before their
// users.
Program::Program(platform::DosServices& dos, platform::BiosServices& bios)
    : rt(bios, screen::AreaBytes(data)),
      context{rt, data.error_text, data.error_choice, catalogue.critical_error_dialog},
      browser(dos, bios, rt, data, CatalogueScreens(catalogue, pattern_screens)) {
  rt.info_line = catalogue.info_line;
  records::UseCheckPopups(rt, catalogue);
}

}  // namespace fbrowse::browser
