// The terminal backend: the DOS and BIOS services on a real Unix terminal through ncursesw.
#pragma once

#include <memory>

#include "platform/bios_services.h"
#include "platform/dos_services.h"

namespace fbrowse::platform {

class TerminalMachine {
 public:
  TerminalMachine(int argc, char** argv);
  ~TerminalMachine();
  TerminalMachine(const TerminalMachine&) = delete;
  TerminalMachine& operator=(const TerminalMachine&) = delete;

  DosServices& dos();
  BiosServices& bios();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace fbrowse::platform
