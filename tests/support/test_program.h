// The program's state (browser::Program) on the in-memory machine, for tests and benchmarks:
// made as the program entry makes it, with the parts under the names the tests use.
//
//   auto p = std::make_unique<testing::TestProgram>();  // large: keep it off the stack
//   p->vm.dos.AddFile("f.txt", "...");
//   p->b.file_handle = *p->vm.dos.Open("f.txt");
#pragma once

#include "browser/browser_state.h"
#include "browser/program.h"
#include "browser/records/data_area.h"
#include "browser/records/screen_catalogue.h"
#include "platform/virtual_machine.h"
#include "screen/runtime.h"

namespace fbrowse::testing {

struct TestProgram {
  TestProgram();
  TestProgram(const TestProgram&) = delete;
  TestProgram& operator=(const TestProgram&) = delete;

  platform::VirtualMachine vm;
  browser::Program program{vm.dos, vm.bios};
  browser::DataArea& data = program.data;
  browser::records::ScreenCatalogue& catalogue = program.catalogue;
  screen::Runtime& rt = program.rt;
  browser::Browser& b = program.browser;
};

}  // namespace fbrowse::testing
