// The terminal backend: the DOS and BIOS services on a real Unix terminal, described by its
// terminfo entry (read through ncursesw).
#pragma once

#include <memory>
#include <string>

#include "platform/bios_services.h"
#include "platform/dos_services.h"

namespace fbrowse::platform {

class TerminalMachine {
 public:
  // `program_name` begins the lines the machine writes to standard error ("NAME: the terminal
  // is ..."); `file_name` as the command line named it (empty: none). The machine never ends
  // the process by itself: every exit goes through dos().Terminate.
  TerminalMachine(std::string program_name, std::string file_name);
  ~TerminalMachine();
  TerminalMachine(const TerminalMachine&) = delete;
  TerminalMachine& operator=(const TerminalMachine&) = delete;

  DosServices& dos();
  BiosServices& bios();
  // Asks the terminal for mouse reports while the program has it, and turns the wheel's
  // notches into kKeyWheelUp / kKeyWheelDown (the clicks are dropped). Off by default, so that
  // the terminal's own selection works. Call before the first drawing.
  void AskForMouseWheel();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace fbrowse::platform
