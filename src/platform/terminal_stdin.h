// Standard input when it is not the terminal (`ls -l | fbrowse`, `fbrowse < file`): it is the
// file to browse, and the keys come from the controlling terminal instead.
#pragma once

namespace fbrowse::platform {

struct StandardInput {
  int aside = -1;         // the descriptor that now holds what standard input was; -1: none
  bool terminal = false;  // standard input was the terminal: nothing was piped in
};

// When standard input is not a terminal, moves it to a descriptor of its own (close-on-exec)
// and opens the controlling terminal in its place, so that everything that reads keys from
// standard input reads them from the terminal. Without a controlling terminal standard input
// stays as it is (and is not a terminal, so the program ends with "Unsupported video mode"),
// and `aside` is a copy of it all the same.
StandardInput MoveStandardInputAside();

}  // namespace fbrowse::platform
