// Command-line parsing and the options fbrowse answers by itself.
#include "browser/terminal_command_line.h"

#include <clocale>
#include <cstdio>
#include <string>

#include "browser/key_table.h"
#include "browser/version.h"
#include "platform/quoted_text.h"

namespace fbrowse::browser {
namespace {

// The options listed here, and the keys the key table adds after "Keys:", are those of the
// manual page (docs/fbrowse.1): a test compares the two lists.
constexpr std::string_view kUsageHead =
    "Usage: fbrowse [--utf8 | --cp437] [--mouse] [--] [FILE]\n"
    "Browse the text file FILE a page at a time. FILE may be - (standard input), a pipe, a\n"
    "FIFO or a character device such as /dev/zero: it is copied as it arrives into a\n"
    "temporary file, and data that arrives later is seen; `command | fbrowse` reads standard\n"
    "input too. Without FILE, and standard input a terminal, fbrowse asks for its name.\n"
    "The terminal must be at least 80 columns by 24 rows; the page fills the whole window\n"
    "and follows it when it is resized.\n"
    "\n"
    "Options:\n"
    "  --utf8     draw UTF-8 as characters, other bytes as their glyphs (the default\n"
    "             for a file of valid UTF-8 in a UTF-8 locale; the title says UTF-8)\n"
    "  --cp437    draw every byte as its code page 437 glyph (the default otherwise)\n"
    "  --mouse    the mouse wheel moves the page three lines (the terminal's own\n"
    "             selection then needs Shift held)\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "  --         the next argument is the file name, even if it starts with \"-\"\n"
    "\n"
    "Keys:\n";
constexpr std::string_view kUsageTail =
    "\n"
    "See man fbrowse for the prompts' keys, the settings and the exit status.\n";

}  // namespace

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
    if (arg == "--utf8" || arg == "--cp437") {
      request.view = arg == "--utf8" ? CommandLineRequest::View::utf8
                                     : CommandLineRequest::View::code_page_437;
      continue;
    }
    if (arg == "--mouse") {
      request.mouse = true;
      continue;
    }
    if (arg.size() > 1 && arg[0] == '-') return {CommandLineRequest::Kind::bad_option, arg};
    // The name, as the shell gave it (blanks and all); whatever follows is ignored.
    request.name = arg;
    return request;
  }
  return request;
}

int AnswerCommandLine(const CommandLineRequest& request) {
  switch (request.kind) {
    case CommandLineRequest::Kind::help:
    {
      std::string text(kUsageHead);
      text += KeyHelpLines(KeyTable());
      text += kUsageTail;
      std::fwrite(text.data(), 1, text.size(), stdout);
      return 0;
    }
    case CommandLineRequest::Kind::version:
      std::fwrite(kVersionText.data(), 1, kVersionText.size(), stdout);
      return 0;
    case CommandLineRequest::Kind::bad_option:
    {
      // The option is quoted as the locale's character set allows.
      std::setlocale(LC_CTYPE, "");
      const std::string line =
          "fbrowse: unknown option " + platform::QuotedForTerminal(request.name) + " (try --help)\n";
      std::fwrite(line.data(), 1, line.size(), stderr);
      return 2;
    }
    case CommandLineRequest::Kind::browse:
      break;
  }
  return 0;
}

}  // namespace fbrowse::browser
