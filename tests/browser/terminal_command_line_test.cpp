// The Unix command line: which argument is the name, and the options answered at once.
#include "browser/terminal_command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace fbrowse::browser {
namespace {

using Kind = CommandLineRequest::Kind;

TEST(TerminalCommandLine, FirstArgumentIsTheNameAndOptionsAreAnswered) {
  struct Case {
    std::vector<const char*> args;
    Kind kind;
    // Empty when no file is given or an option is answered; for bad_option it is the refused
    // argument itself, such as "-x".
    std::string_view name;
  };
  const Case cases[] = {
      {{"fbrowse"}, Kind::browse, ""},
      {{"fbrowse", "notes.txt"}, Kind::browse, "notes.txt"},
      {{"fbrowse", "my notes.txt", "more"}, Kind::browse, "my notes.txt"},
      {{"fbrowse", "notes.txt", "--help"}, Kind::browse, "notes.txt"},
      {{"fbrowse", "--", "-dash.txt"}, Kind::browse, "-dash.txt"},
      {{"fbrowse", "--", "--help"}, Kind::browse, "--help"},
      {{"fbrowse", "--"}, Kind::browse, ""},
      {{"fbrowse", "-"}, Kind::browse, "-"},
      {{"fbrowse", "--help"}, Kind::help, ""},
      {{"fbrowse", "--version", "x"}, Kind::version, ""},
      {{"fbrowse", "-x", "file"}, Kind::bad_option, "-x"},
  };
  for (const Case& c : cases) {
    // The vector holds just the listed arguments with no null pointer after them, so the parser
    // has to stop by the count.
    CommandLineRequest r = ParseCommandLine(int(c.args.size()), c.args.data());
    std::string shown;
    for (const char* a : c.args) shown += std::string(a) + " ";
    EXPECT_EQ(r.kind, c.kind) << shown;
    EXPECT_EQ(r.name, c.name) << shown;
  }
}

// The last view option before the name counts: "--utf8 --cp437 a.txt" gives code_page_437.
TEST(TerminalCommandLine, ViewOptionsComeBeforeTheName) {
  using View = CommandLineRequest::View;
  struct Case {
    std::vector<const char*> args;
    // by_content is expected when no view option stands before the name.
    View view;
    std::string_view name;
  };
  const Case cases[] = {
      {{"fbrowse", "a.txt"}, View::by_content, "a.txt"},
      {{"fbrowse", "--utf8", "a.txt"}, View::utf8, "a.txt"},
      {{"fbrowse", "--cp437", "a.txt"}, View::code_page_437, "a.txt"},
      {{"fbrowse", "--utf8", "--cp437", "a.txt"}, View::code_page_437, "a.txt"},
      {{"fbrowse", "--cp437", "--", "--utf8"}, View::code_page_437, "--utf8"},
      {{"fbrowse", "a.txt", "--utf8"}, View::by_content, "a.txt"},  // after the name: ignored
      {{"fbrowse", "--utf8"}, View::utf8, ""},
  };
  for (const Case& c : cases) {
    CommandLineRequest r = ParseCommandLine(int(c.args.size()), c.args.data());
    std::string shown;
    for (const char* a : c.args) shown += std::string(a) + " ";
    EXPECT_EQ(r.kind, Kind::browse) << shown;
    EXPECT_EQ(r.view, c.view) << shown;
    EXPECT_EQ(r.name, c.name) << shown;
  }
}

// -F, -R and --raw, alone or run together, and FBROWSE's options before the command line's:
// the last of -R and --raw counts, whichever of the two places it is in.
TEST(TerminalCommandLine, OptionsOfTheEnvironmentComeFirst) {
  using TerminalText = CommandLineRequest::TerminalText;
  // Rows are filled in field order, so one that sets terminal_text must also spell out
  // quit_if_one_screen; fields left off expect the defaults.
  struct Case {
    // Null stands for the variable being unset, "" for set but empty; both leave the command
    // line's result as it is.
    const char* defaults;  // FBROWSE
    std::vector<const char*> args;
    Kind kind;
    std::string_view name;  // the file, or the option refused
    bool quit_if_one_screen = false;
    TerminalText terminal_text = TerminalText::by_input;
    // True only where the refused word came from FBROWSE: "-FX" typed as an argument expects
    // false.
    bool from_environment = false;
  };
  // FBROWSE is split at spaces, tabs and line feeds: " \t-F\n --raw " gives -F and --raw, then "a"
  // comes from the arguments. It may hold options only, so a file name or "--" in it is refused.
  const Case cases[] = {
      {nullptr, {"fbrowse", "-F", "a"}, Kind::browse, "a", true},
      {nullptr, {"fbrowse", "--quit-if-one-screen", "a"}, Kind::browse, "a", true},
      {nullptr, {"fbrowse", "-R", "a"}, Kind::browse, "a", false, TerminalText::on},
      {nullptr, {"fbrowse", "--colour", "a"}, Kind::browse, "a", false, TerminalText::on},
      {nullptr, {"fbrowse", "--color", "a"}, Kind::browse, "a", false, TerminalText::on},
      {nullptr, {"fbrowse", "-R", "--raw", "a"}, Kind::browse, "a", false, TerminalText::off},
      {nullptr, {"fbrowse", "-FR", "a"}, Kind::browse, "a", true, TerminalText::on},
      {nullptr, {"fbrowse", "-FX", "a"}, Kind::bad_option, "-FX"},
      {nullptr, {"fbrowse", "a", "-F"}, Kind::browse, "a"},  // after the name: ignored
      {"-F", {"fbrowse"}, Kind::browse, "", true},
      {" \t-F\n --raw ", {"fbrowse", "a"}, Kind::browse, "a", true, TerminalText::off},
      {"--raw", {"fbrowse", "-R", "a"}, Kind::browse, "a", false, TerminalText::on},
      {"-R", {"fbrowse", "--raw", "a"}, Kind::browse, "a", false, TerminalText::off},
      {"", {"fbrowse", "a"}, Kind::browse, "a"},
      {"-F --help", {"fbrowse", "a"}, Kind::help, ""},
      {"-F --bad",
       {"fbrowse", "a"},
       Kind::bad_option,
       "--bad",
       false,
       TerminalText::by_input,
       true},
      {"file.txt", {"fbrowse"}, Kind::bad_option, "file.txt", false, TerminalText::by_input, true},
      {"--", {"fbrowse", "a"}, Kind::bad_option, "--", false, TerminalText::by_input, true},
  };
  for (const Case& c : cases) {
    CommandLineRequest r = ParseCommandLine(int(c.args.size()), c.args.data(), c.defaults);
    // Adding a null pointer to a std::string is undefined, so an unset variable is spelled out;
    // the parentheses keep ?: from taking the whole sum as its condition.
    std::string shown = std::string("FBROWSE=") + (c.defaults ? c.defaults : "(unset)") + " ";
    for (const char* a : c.args) shown += std::string(a) + " ";
    EXPECT_EQ(r.kind, c.kind) << shown;
    EXPECT_EQ(r.name, c.name) << shown;
    // "-F --help" and "-F --bad" expect false here although -F was read first: an answered or
    // refused request does not carry it.
    EXPECT_EQ(r.quit_if_one_screen, c.quit_if_one_screen) << shown;
    EXPECT_EQ(r.terminal_text, c.terminal_text) << shown;
    EXPECT_EQ(r.from_environment, c.from_environment) << shown;
  }
}

}  // namespace
}  // namespace fbrowse::browser
