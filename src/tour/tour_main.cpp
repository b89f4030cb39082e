// fbrowse-tour: a form of the screen runtime's own, with one field of every kind, over the
// names of a directory (the current one, or the one named on the command line).
#include <clocale>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/quoted_text.h"
#include "platform/terminal_machine.h"
#include "tour/run_tour.h"

namespace {

// Settles on one directory from the command line and runs the tour over it on a terminal machine.
// The first argument that is not an option ends the search; --help and --version print and return
// 0, an unknown option returns 2, and these exits come before the terminal machine is made.
constexpr std::string_view kUsage =
    "Usage: fbrowse-tour [--] [DIRECTORY]\n"
    "A tour of the fbrowse screen runtime: a form with a text field, a choice field, a\n"
    "horizontal choice field, a list of the names in DIRECTORY (the current directory when none\n"
    "is named), a numeric field and display fields, and a log window that shows what the form\n"
    "stored each time it is left.\n"
    "\n"
    "Keys:\n"
    "  Tab, Shift+Tab  the next, the previous field\n"
    "  Enter           store the field and go on; in the list, end the form\n"
    "  Arrows          move the bar or the cursor\n"
    "  Ctrl+Enter      check the remaining fields and end the form\n"
    "  Ctrl+-          the info line on or off\n"
    "  Esc             leave the tour\n";

}  // namespace

int main(int argc, char** argv) {
  std::string directory = ".";
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") {
      if (i + 1 < argc) directory = argv[i + 1];
      break;
    }
    if (arg == "--help") {
      std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
      return 0;
    }
    if (arg == "--version") {
      std::printf("fbrowse-tour %s\n", FBROWSE_TOUR_VERSION);
      return 0;
    }
    if (arg.size() > 1 && arg[0] == '-') {
      std::setlocale(LC_CTYPE, "");  // printable characters of the locale stand as they are
      std::fprintf(stderr, "fbrowse-tour: unknown option %s (try --help)\n",
                   fbrowse::platform::QuotedForTerminal(arg).c_str());
      return 2;
    }
    directory = arg;
    break;
  }
  fbrowse::platform::TerminalMachine machine{"fbrowse-tour", std::string()};
  fbrowse::tour::RunTour(machine.dos(), machine.bios(), directory.c_str());
}
