// Text the program did not make (a file name, an option, the system's reason) made safe for
// standard error, which is usually the terminal: as it stands when every character in it is
// printable, else quoted as a shell would read it back, $'...', with each byte that is not a
// printable character written as an escape (\033, \302\233, \n). No control byte, C1 control
// (raw or as UTF-8), bidirectional control, format character or invalid byte reaches the
// terminal, so a name cannot set the title, write the clipboard or make the terminal answer.
//
//   line += QuotedForTerminal(name);            // as the locale's character set allows
//   QuotedForTerminal("a\x1b]0;x\a", true);     // "$'a\\033]0;x\\a'"
#pragma once

#include <string>
#include <string_view>

namespace fbrowse::platform {

// With `utf8` printable UTF-8 characters stay as they are; without it (a terminal of another
// character set, where 80h-9Fh may be controls) every byte above 7Eh is escaped.
std::string QuotedForTerminal(std::string_view text, bool utf8);
// As the current locale's character set says (LC_CTYPE).
std::string QuotedForTerminal(std::string_view text);

}  // namespace fbrowse::platform
