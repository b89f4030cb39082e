// The program entry (placeholder until the browser lands).
#include "browser/program_entry.h"

namespace fbrowse::browser {

void ProgramEntry(platform::DosServices& dos, platform::BiosServices&) {
  dos.Terminate(0);
}

}  // namespace fbrowse::browser
