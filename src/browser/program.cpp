// Program: the wiring of the program's state.
#include "browser/program.h"

#include "browser/catalogue_screens.h"
#include "fields/validation.h"

namespace fbrowse::browser {

// Member order in the class, not this list, sets construction: data and catalogue exist before the
// runtime, context and browser that are built from them.
Program::Program(platform::DosServices& dos, platform::BiosServices& bios)
    : rt(bios, screen::AreaBytes(data)),
      context{rt, data, catalogue.critical_error_dialog},
      browser(dos, bios, rt, data, CatalogueScreens(catalogue)) {
  rt.info_line = catalogue.info_line;
  fields::UseCheckPopups(rt, catalogue);
}

}  // namespace fbrowse::browser
