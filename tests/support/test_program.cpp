// TestProgram.
#include "support/test_program.h"

namespace fbrowse::testing {

TestProgram::TestProgram() = default;

}  // namespace fbrowse::testing
