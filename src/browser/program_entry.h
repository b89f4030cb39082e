// The program entry: start screen, RunBrowser, start screen closed, exit.
#pragma once

#include "browser/charset.h"
#include "browser/regex_pattern.h"
#include "browser/text_view.h"
#include "platform/bios_services.h"
#include "platform/dos_services.h"

namespace fbrowse::browser {

// Runs the whole program on the given machine, drawing the file in the view `view` and
// `terminal_text` ask for (and with `quit_if_one_screen`, showing an input that fits on one page
// at once and ending), matching the case of patterns as `case_rule` says, with `charset`,
// reading the text in the character set --charset named, and starting in wrap mode with
// `wrap`; ends through dos.Terminate.
[[noreturn]] void ProgramEntry(platform::DosServices& dos, platform::BiosServices& bios,
                               ViewRequest view = ViewRequest::by_content,
                               TerminalTextRequest terminal_text = TerminalTextRequest::by_input,
                               bool quit_if_one_screen = false,
                               CaseRule case_rule = CaseRule::smart,
                               const CharsetChoice* charset = nullptr, bool wrap = false);

}  // namespace fbrowse::browser
