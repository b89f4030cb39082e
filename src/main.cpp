// fbrowse: browse a text file on a Unix terminal. The command line is read here: --help and
// --version are answered before the terminal is touched; otherwise the program runs on the
// terminal backend and ends through its terminate service.
#include <string>

#include "browser/program_entry.h"
#include "platform/terminal_command_line.h"
#include "platform/terminal_machine.h"

int main(int argc, char** argv) {
  using fbrowse::platform::CommandLineRequest;
  const CommandLineRequest request = fbrowse::platform::ParseCommandLine(argc, argv);
  if (request.kind != CommandLineRequest::Kind::browse) {
    return fbrowse::platform::AnswerCommandLine(request);
  }
  using fbrowse::browser::ViewRequest;
  const ViewRequest view = request.view == CommandLineRequest::View::utf8 ? ViewRequest::utf8
                           : request.view == CommandLineRequest::View::code_page_437
                               ? ViewRequest::code_page_437
                               : ViewRequest::by_content;
  fbrowse::platform::TerminalMachine machine{std::string(request.name)};
  if (request.mouse) machine.AskForMouseWheel();
  fbrowse::browser::ProgramEntry(machine.dos(), machine.bios(), view);
}
