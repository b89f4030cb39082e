// The Unix command line of fbrowse: the first argument names the file whole, `--` makes the
// next argument the name even if it starts with "-", --utf8 and --cp437 before the name choose
// how the text is drawn, and --help / --version are answered before the terminal is touched.
#pragma once

#include <string_view>

namespace fbrowse::browser {

struct CommandLineRequest {
  enum class Kind { browse, help, version, bad_option };
  // How the file's text is drawn: as its content says, or as --cp437 / --utf8 ask (the last of
  // them given counts).
  enum class View { by_content, code_page_437, utf8 };
  Kind kind = Kind::browse;
  std::string_view name;  // browse: the file (empty: none given); bad_option: the option
  View view = View::by_content;
  bool mouse = false;  // --mouse: the wheel moves the page
  bool match_case = false;  // -I, --case: a pattern's case always matters
};

CommandLineRequest ParseCommandLine(int argc, const char* const* argv);

// Answers a request that is not `browse`: the usage text or the version on standard output,
// or a line on standard error for an unknown option. Returns the exit code (0, or 2).
int AnswerCommandLine(const CommandLineRequest& request);

}  // namespace fbrowse::browser
