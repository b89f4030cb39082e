// fbrowse: browse a text file on a Unix terminal.
#include "browser/program_entry.h"
#include "platform/terminal_machine.h"

int main(int argc, char** argv) {
  fbrowse::platform::TerminalMachine machine(argc, argv);
  fbrowse::browser::ProgramEntry(machine.dos(), machine.bios());
}
