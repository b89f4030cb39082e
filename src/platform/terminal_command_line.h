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

// The options and keys listed here are those of the manual page (docs/fbrowse.1): a test
// compares the two lists.
inline constexpr std::string_view kUsageText =
    "Usage: fbrowse [--] [FILE]\n"
    "Browse the text file FILE a page at a time (without FILE, fbrowse asks for its name).\n"
    "\n"
    "Options:\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "  --         the next argument is the file name, even if it starts with \"-\"\n"
    "\n"
    "Keys:\n"
    "  Down, Up        one line down, up\n"
    "  PgDn, Enter, -  one page down\n"
    "  PgUp            one page up\n"
    "  Home, End       the start, the end of the file\n"
    "  Right, Left     shift the view sideways, back to column 0\n"
    "  F               find a text (the case of a-z is ignored)\n"
    "  N               find the next occurrence\n"
    "  F1              the help page\n"
    "  Esc, Q, X       quit\n"
    "  Ctrl+L          redraw the screen\n"
    "  Ctrl+Z          suspend fbrowse until the shell resumes it\n"
    "\n"
    "See man fbrowse for the prompts' keys, the settings and the exit status.\n";

inline constexpr std::string_view kVersionText = "fbrowse 1.0.0\n";

}  // namespace fbrowse::platform
