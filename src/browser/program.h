// Program: everything the program keeps, made once and wired together: the data area, the
// screen catalogue, the screen runtime over them, the critical-error context and the browser.
// The program entry makes one; tests and benchmarks make their own on the in-memory machine.
//
//   auto program = std::make_unique<browser::Program>(dos, bios);  // large: keep it off the stack
//   criterr::InstallCriticalErrorHandler(dos, program->context);
//   RunBrowser(program->browser);
#pragma once

#include <cstdint>
#include <span>

#include "browser/browser_state.h"
#include "browser/records/data_area.h"
#include "browser/records/pattern_screens.h"
#include "browser/records/screen_catalogue.h"
#include "criterr/critical_error.h"
#include "platform/bios_services.h"
#include "platform/dos_services.h"
#include "screen/runtime.h"

namespace fbrowse::browser {

struct Program {
  Program(platform::DosServices& dos, platform::BiosServices& bios);
  // The runtime, the context and the browser hold references into the program.
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  browser::DataArea data;
  browser::records::ScreenCatalogue catalogue;
  browser::records::PatternScreens pattern_screens;
  screen::Runtime rt;
  criterr::CriticalErrorContext context;
  Browser browser;
};

}  // namespace fbrowse::browser
