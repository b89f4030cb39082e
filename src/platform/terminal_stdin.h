// Standard input when it is not the terminal (`ls -l | fbrowse`, `fbrowse < file`): it is the
// file to browse, and the keys come from the controlling terminal instead.
#pragma once

namespace fbrowse::platform {

// When standard input is not a terminal, moves it to a descriptor of its own (close-on-exec)
// and opens the controlling terminal in its place, so that everything that reads keys from
// standard input reads them from the terminal. Returns the descriptor that now holds what
// standard input was, or -1 when it was a terminal or closed. Without a controlling terminal
// standard input stays as it is (the program then ends with "Unsupported video mode").
int MoveStandardInputAside();

}  // namespace fbrowse::platform
