// TestProgram.
#include "support/test_program.h"

namespace fbrowse::testing {

// Sets the machine's program name only after every member, program included, is built.
TestProgram::TestProgram() { vm.dos.SetProgramName("fbrowse"); }

}  // namespace fbrowse::testing
