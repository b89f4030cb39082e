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
    "Usage: fbrowse [-F] [-R | --raw] [--utf8 | --cp437 | --charset NAME] [--mouse]\n"
    "               [-I] [--] [FILE]\n"
    "Browse the text file FILE a page at a time. FILE may be - (standard input), a pipe, a\n"
    "FIFO or a character device such as /dev/zero: it is copied as it arrives into a\n"
    "temporary file, and data that arrives later is seen; `command | fbrowse` reads standard\n"
    "input too. Without FILE, and standard input a terminal, fbrowse asks for its name.\n"
    "The terminal must be at least 40 columns by 10 rows; the page fills the whole window\n"
    "and follows it when it is resized. When standard output is not a terminal, fbrowse\n"
    "copies FILE (or standard input) to it unchanged, as cat does.\n"
    "\n"
    "Options:\n"
    "  -F, --quit-if-one-screen  when the whole input fits on the first page, show it on\n"
    "                            the terminal's own screen and exit at once\n"
    "  -R, --colour              read the text as a terminal shows it: colours, bold and\n"
    "                            underline of escape sequences and overstrike, other\n"
    "                            sequences hidden (the default for standard input,\n"
    "                            pipes and FIFOs; the title says TTY)\n"
    "  --raw                     show every byte as its glyph, escape bytes too\n"
    "  --utf8                    draw UTF-8 as characters, other bytes as their glyphs\n"
    "                            (the default for a file of valid UTF-8 in a UTF-8\n"
    "                            locale; the title says UTF-8)\n"
    "  --cp437                   draw every byte as its code page 437 glyph (the default\n"
    "                            otherwise, but for a file that starts with a UTF-16 or\n"
    "                            UTF-32 byte-order mark, which is read in that form)\n"
    "  --charset NAME            read the text in the character set NAME (latin1, cp1252,\n"
    "                            koi8-r, cp850, iso-8859-7, utf-16le, ...) and draw it as\n"
    "                            characters; --charset list names those this system has\n"
    "  --wrap                    start in wrap mode: a line wider than the terminal\n"
    "                            goes on in the rows below (w turns it on and off)\n"
    "  --mouse                   the mouse wheel moves the page three lines (the\n"
    "                            terminal's own selection then needs Shift held)\n"
    "  -I, --case                the / and ? patterns always match case (without it,\n"
    "                            case is ignored unless the pattern holds a capital)\n"
    "  --help                    show this text and exit\n"
    "  --version                 show the version and exit\n"
    "  --                        the next argument is the file name, even if it starts\n"
    "                            with \"-\"\n"
    "\n"
    "The options in the environment variable FBROWSE are taken before the command line's:\n"
    "with PAGER=fbrowse FBROWSE=-F, git log shows a short log at once.\n"
    "\n"
    "Keys:\n";
// Follows the key lines in the help text; its leading line feed leaves a blank line after the last
// key.
constexpr std::string_view kUsageTail =
    "\n"
    "The / and ? patterns are regular expressions in RE2's syntax\n"
    "(https://github.com/google/re2/wiki/Syntax); a match lies within one line, and case\n"
    "is ignored unless the pattern holds a capital letter (or -I is given).\n"
    "See man fbrowse for the prompts' keys, the settings and the exit status.\n";

}  // namespace

namespace {

using Kind = CommandLineRequest::Kind;
using TerminalText = CommandLineRequest::TerminalText;

// Applies the single-letter option `letter`; false when there is none such.
bool TakeLetter(char letter, CommandLineRequest& request) {
  // Writes straight into the request it is given, so a caller that may still refuse the whole word
  // has to pass a copy.
  switch (letter) {
    case 'F':
      request.quit_if_one_screen = true;
      return true;
    case 'R':
      request.terminal_text = TerminalText::on;
      return true;
    case 'I':
      request.match_case = true;
      return true;
    default:
      return false;
  }
}

// Applies the option `word` (not --help, --version or --); false when it is none of ours.
bool TakeOption(std::string_view word, CommandLineRequest& request) {
  // The prefix is 10 characters long, so a bare "--charset=" with no name matches no branch here
  // and is refused as an unknown option.
  if (word.starts_with("--charset=") && word.size() > 10) {
    request.charset = word.substr(10);
    // Undoes an earlier --utf8 or --cp437: of the options that pick a character set or a view, the
    // last one given wins.
    request.view = CommandLineRequest::View::by_content;
  } else if (word == "--utf8" || word == "--cp437") {
    // Drops a character set named earlier, so that AnswerCharset finds none to load and this view
    // stands.
    request.charset = {};
    request.view =
        word == "--utf8" ? CommandLineRequest::View::utf8 : CommandLineRequest::View::code_page_437;
  } else if (word == "--wrap") {
    request.wrap = true;
  } else if (word == "--mouse") {
    request.mouse = true;
  } else if (word == "--quit-if-one-screen") {
    request.quit_if_one_screen = true;
  } else if (word == "--colour" || word == "--color") {
    request.terminal_text = TerminalText::on;
  } else if (word == "--raw") {
    request.terminal_text = TerminalText::off;
  } else if (word == "--case") {
    request.match_case = true;
  } else if (word.size() >= 2 && word[0] == '-' && word[1] != '-') {
    // Letters run together: all of them or none.
    CommandLineRequest taken = request;
    // The letters go into the copy: with "-FX", F is set there, X is refused, and the caller's
    // request stays as it was, so the whole word can be reported.
    for (char letter : word.substr(1))
      if (!TakeLetter(letter, taken)) return false;
    request = taken;
  } else {
    // Reached by unknown long options, by words without a dash, and by "-" alone, which the
    // command line then takes as a file name.
    return false;
  }
  return true;
}

// Starts from a fresh request, so options gathered before --help or a bad option are dropped. For
// a bad option, `name` carries the refused word to the message.
CommandLineRequest Request(Kind kind, std::string_view name = {}) {
  CommandLineRequest request;
  request.kind = kind;
  request.name = name;
  return request;
}

// A request that answers `word` at once, when it is --help or --version.
bool Answered(std::string_view word, CommandLineRequest& request) {
  // The answer is read from the kind, so the request handed in must still be of kind browse;
  // otherwise any word would count as answered.
  if (word == "--help") request = Request(Kind::help);
  if (word == "--version") request = Request(Kind::version);
  return request.kind != Kind::browse;
}

}  // namespace

// The environment's options are applied first and the command line's over them: with --raw in
// FBROWSE, -R on the command line turns terminal text on again. Switches such as -F, -I, --wrap
// and --mouse are only ever set, so the command line cannot take them back. A null `defaults`
// counts as empty.
CommandLineRequest ParseCommandLine(int argc, const char* const* argv, const char* defaults) {
  CommandLineRequest request;
  // FBROWSE holds options only: a name or "--" there is refused like an unknown option.
  for (std::string_view rest = defaults ? defaults : ""; !rest.empty();) {
    const std::size_t start = rest.find_first_not_of(" \t\n");
    // Only blanks were left after the last word.
    if (start == std::string_view::npos) break;
    rest.remove_prefix(start);
    // For the last word no blank is found, and substr with npos takes all that remains. The word
    // is never empty, since the blanks before it are gone, so each turn shortens `rest`. There is
    // no quoting: a blank always ends a word.
    const std::string_view word = rest.substr(0, rest.find_first_of(" \t\n"));
    rest.remove_prefix(word.size());
    // A --help or --version here answers before any command-line argument is looked at.
    if (Answered(word, request)) return request;
    if (word == "--charset") {
      const std::size_t next = rest.find_first_not_of(" \t\n");
      // Without a name after it, --charset falls through to TakeOption, which does not know the
      // bare word, and so it is reported as a bad option.
      if (next != std::string_view::npos) {
        rest.remove_prefix(next);
        const std::string_view name = rest.substr(0, rest.find_first_of(" \t\n"));
        rest.remove_prefix(name.size());
        request.charset = name;
        request.view = CommandLineRequest::View::by_content;
        continue;
      }
    }
    if (!TakeOption(word, request)) {
      CommandLineRequest bad = Request(Kind::bad_option, word);
      // Makes the message end in " in FBROWSE", so the user knows where to look for the word.
      bad.from_environment = true;
      return bad;
    }
  }
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--") {
      // Taken whatever it looks like, and nothing after it is read. A "--" that comes last leaves
      // the name unset.
      if (i + 1 < argc) request.name = argv[i + 1];
      return request;
    }
    // Arguments are judged in order: "-F --help" shows the help, while an unknown option before
    // --help is reported instead.
    if (Answered(arg, request)) return request;
    // The next argument is consumed as the name even if it starts with a dash; the check on argc
    // keeps a final --charset from reading past the arguments, and it ends as a bad option.
    if (arg == "--charset" && i + 1 < argc) {
      request.charset = argv[++i];
      request.view = CommandLineRequest::View::by_content;
      continue;
    }
    if (TakeOption(arg, request)) continue;
    // The size test lets "-" alone through to be the name.
    if (arg.size() > 1 && arg[0] == '-') return Request(Kind::bad_option, arg);
    // The name, as the shell gave it (blanks and all); whatever follows is ignored.
    request.name = arg;
    return request;
  }
  return request;
}

// Returns the exit status for a request that is answered at once. A browse request gives 0 as
// well, so the caller must tell it by its kind, not by the result.
int AnswerCommandLine(const CommandLineRequest& request) {
  switch (request.kind) {
    case CommandLineRequest::Kind::help: {
      std::string text(kUsageHead);
      // The key lines are made from the key table itself, so a key changed there changes in the
      // help too.
      text += KeyHelpLines(KeyTable());
      text += kUsageTail;
      std::fwrite(text.data(), 1, text.size(), stdout);
      return 0;
    }
    case CommandLineRequest::Kind::version:
      std::fwrite(kVersionText.data(), 1, kVersionText.size(), stdout);
      return 0;
    case CommandLineRequest::Kind::bad_option: {
      // The option is quoted as the locale's character set allows.
      std::setlocale(LC_CTYPE, "");
      const std::string line = "fbrowse: unknown option " +
                               platform::QuotedForTerminal(request.name) +
                               (request.from_environment ? " in FBROWSE" : "") + " (try --help)\n";
      // Written by length, not as a format, so a percent sign in the option prints as itself.
      std::fwrite(line.data(), 1, line.size(), stderr);
      return 2;
    }
    case CommandLineRequest::Kind::browse:
      break;
  }
  return 0;
}

// A returned number is the exit status to end with. No value means go on: `choice` is then
// untouched if no character set was asked for, and otherwise holds the loaded one.
std::optional<int> AnswerCharset(const CommandLineRequest& request,
                                 std::optional<CharsetChoice>& choice) {
  if (request.charset.empty()) return std::nullopt;
  // Tested before loading, so "list" is never looked up as a character set. It works in each form
  // of the option, in FBROWSE too.
  if (request.charset == "list") {
    std::string text;
    for (const std::string& name : AvailableCharsets()) text += name + "\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
  }
  std::string reason;
  choice = LoadCharset(request.charset, reason);
  if (choice) return std::nullopt;
  // Has to come before the quoting below, which depends on the locale's character set, as for a
  // bad option.
  std::setlocale(LC_CTYPE, "");
  const std::string line = "fbrowse: --charset " + platform::QuotedForTerminal(request.charset) +
                           ": " + reason + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  return 2;
}

}  // namespace fbrowse::browser
