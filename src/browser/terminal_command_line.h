// The Unix command line of fbrowse: options first (those of the environment variable FBROWSE,
// then the command line's), then the first argument names the file whole; `--` makes the next
// argument the name even if it starts with "-"; --help / --version are answered before the
// terminal is touched. Single-letter options may be run together (-FR).
#pragma once

#include <optional>
#include <string_view>

#include "browser/charset.h"

namespace fbrowse::browser {

struct CommandLineRequest {
  enum class Kind { browse, help, version, bad_option };
  // How the file's text is drawn: as its content says, or as --cp437 / --utf8 ask (the last of
  // them given counts).
  enum class View { by_content, code_page_437, utf8 };
  // Whether the text is read as a terminal shows it (its colours, bold and underline): as the
  // input says (a stream is, a file opened by name is not), always (-R, --colour) or never
  // (--raw); the last of them given counts.
  enum class TerminalText { by_input, on, off };
  Kind kind = Kind::browse;
  std::string_view name;  // browse: the file (empty: none given); bad_option: the option
  View view = View::by_content;
  bool mouse = false;  // --mouse: the wheel moves the page
  TerminalText terminal_text = TerminalText::by_input;
  bool wrap = false;                // --wrap: long lines go on in the rows below
  bool quit_if_one_screen = false;  // -F: an input that fits on the first page is shown at once
  bool from_environment = false;    // bad_option: the option was one of FBROWSE's
  std::string_view charset;         // --charset NAME: the character set the text is in
  bool match_case = false;  // -I, --case: a pattern's case always matters
};

// `defaults`: the value of FBROWSE (nullptr: not set), words of options parted by blanks, tabs
// or line feeds, taken before the command line's.
[[nodiscard]] CommandLineRequest ParseCommandLine(int argc, const char* const* argv,
                                                  const char* defaults = nullptr);

// Answers a request that is not `browse`: the usage text or the version on standard output,
// or a line on standard error for an unknown option. Returns the exit code (0, or 2).
[[nodiscard]] int AnswerCommandLine(const CommandLineRequest& request);

// For --charset: nullopt when there is nothing to answer (no --charset, or a set this system
// has, then in `choice`); else the exit code after the answer: 0 after --charset list, which
// names the sets, 2 after a line on standard error saying why NAME cannot be read.
[[nodiscard]] std::optional<int> AnswerCharset(const CommandLineRequest& request,
                                               std::optional<CharsetChoice>& choice);

}  // namespace fbrowse::browser
