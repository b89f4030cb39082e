// fbrowse: browse a text file on a Unix terminal. The command line (after the options in
// FBROWSE) is read here: --help and
// --version are answered before the terminal is touched; off a terminal the input is copied to
// standard output; otherwise the program runs on the terminal backend and ends through its
// terminate service.
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "browser/program_entry.h"
#include "browser/terminal_command_line.h"
#include "platform/descriptor_check.h"
#include "platform/pass_through.h"
#include "platform/terminal_machine.h"

int main(int argc, char** argv) {
  using fbrowse::browser::CommandLineRequest;
  const CommandLineRequest request =
      fbrowse::browser::ParseCommandLine(argc, argv, std::getenv("FBROWSE"));
  if (request.kind != CommandLineRequest::Kind::browse) {
    return fbrowse::browser::AnswerCommandLine(request);
  }
  std::optional<fbrowse::browser::CharsetChoice> charset;
  if (auto answered = fbrowse::browser::AnswerCharset(request, charset)) return *answered;
  if (!::isatty(STDOUT_FILENO)) return fbrowse::platform::PassThrough("fbrowse", request.name);
  if (std::string reason; !fbrowse::platform::EnoughDescriptors(reason)) {
    const std::string line = "fbrowse: " + reason + "\n";
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, line.data(), line.size());
    return 8;
  }
  using fbrowse::browser::ViewRequest;
  const ViewRequest view = charset                                          ? ViewRequest::as_named
                           : request.view == CommandLineRequest::View::utf8 ? ViewRequest::utf8
                           : request.view == CommandLineRequest::View::code_page_437
                               ? ViewRequest::code_page_437
                               : ViewRequest::by_content;
  fbrowse::platform::TerminalMachine machine{"fbrowse", std::string(request.name)};
  if (request.mouse) machine.AskForMouseWheel();
  using fbrowse::browser::TerminalTextRequest;
  const TerminalTextRequest terminal_text =
      request.terminal_text == CommandLineRequest::TerminalText::on ? TerminalTextRequest::on
      : request.terminal_text == CommandLineRequest::TerminalText::off
          ? TerminalTextRequest::off
          : TerminalTextRequest::by_input;
  fbrowse::browser::ProgramEntry(machine.dos(), machine.bios(), view, terminal_text,
                                 request.quit_if_one_screen,
                                 request.match_case ? fbrowse::browser::CaseRule::always
                                                    : fbrowse::browser::CaseRule::smart,
                                 charset ? &*charset : nullptr, request.wrap);
}
