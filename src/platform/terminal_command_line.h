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

inline constexpr std::string_view kUsageText =
    "Usage: fbrowse [--] [FILE]\n"
    "Browse the text file FILE a page at a time (without FILE, fbrowse asks for its name).\n"
    "\n"
    "Keys: Up, Down, PgUp, PgDn, Enter, Home, End move; Left, Right shift sideways;\n"
    "F finds a text, N finds the next one; F1 shows help; Esc, Q or X quits.\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "  --         the next argument is the file name, even if it starts with \"-\"\n";

inline constexpr std::string_view kVersionText = "fbrowse 1.0.0\n";

}  // namespace fbrowse::platform
