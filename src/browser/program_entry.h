// The program entry: start screen, RunBrowser, start screen closed, exit.
#pragma once

#include "platform/bios_services.h"
#include "platform/dos_services.h"

namespace fbrowse::browser {

// Runs the whole program on the given machine; ends through dos.Terminate.
[[noreturn]] void ProgramEntry(platform::DosServices& dos, platform::BiosServices& bios);

}  // namespace fbrowse::browser
