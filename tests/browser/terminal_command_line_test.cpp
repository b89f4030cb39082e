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
    CommandLineRequest r = ParseCommandLine(int(c.args.size()), c.args.data());
    std::string shown;
    for (const char* a : c.args) shown += std::string(a) + " ";
    EXPECT_EQ(r.kind, c.kind) << shown;
    EXPECT_EQ(r.name, c.name) << shown;
  }
}

TEST(TerminalCommandLine, ViewOptionsComeBeforeTheName) {
  using View = CommandLineRequest::View;
  struct Case {
    std::vector<const char*> args;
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

}  // namespace
}  // namespace fbrowse::browser
