// The Unix command line of fbrowse: the first argument names the file whole, `--` makes the
// next argument the name even if it starts with "-", and --help / --version are answered
// before the terminal is touched.
#pragma once

#include <string_view>

namespace fbrowse::platform {

struct CommandLineRequest {
  enum class Kind { browse, help, version, bad_option };
  Kind kind = Kind::browse;
  std::string_view name;  // browse: the file (empty: none given); bad_option: the option
};

CommandLineRequest ParseCommandLine(int argc, const char* const* argv);

// Answers a request that is not `browse`: the usage text or the version on standard output,
// or a line on standard error for an unknown option. Returns the exit code (0, or 2).
int AnswerCommandLine(const CommandLineRequest& request);

}  // namespace fbrowse::platform
