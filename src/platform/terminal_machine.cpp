// The terminal backend (placeholder until it lands: an in-memory machine).
#include "platform/terminal_machine.h"

#include "platform/virtual_machine.h"

namespace fbrowse::platform {

struct TerminalMachine::Impl {
  VirtualMachine m;
};

TerminalMachine::TerminalMachine(int, char**) : impl_(std::make_unique<Impl>()) {}
TerminalMachine::~TerminalMachine() = default;
DosServices& TerminalMachine::dos() {
  return impl_->m.dos;
}
BiosServices& TerminalMachine::bios() {
  return impl_->m.bios;
}

}  // namespace fbrowse::platform
