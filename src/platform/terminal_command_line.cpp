// Command-line parsing for the terminal backend.
#include "platform/terminal_command_line.h"

namespace fbrowse::platform {

CommandLineRequest ParseCommandLine(int argc, const char* const* argv) {
  CommandLineRequest request;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--") {
      if (i + 1 < argc) request.name = argv[i + 1];
      return request;
    }
    if (arg == "--help") return {CommandLineRequest::Kind::help, {}};
    if (arg == "--version") return {CommandLineRequest::Kind::version, {}};
    if (arg.size() > 1 && arg[0] == '-') return {CommandLineRequest::Kind::bad_option, arg};
    // The name, as the shell gave it (blanks and all); whatever follows is ignored.
    request.name = arg;
    return request;
  }
  return request;
}

}  // namespace fbrowse::platform
