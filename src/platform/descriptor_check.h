// Whether the process may open as many file descriptors as the terminal backend needs (the
// terminal, the file, a stream's copy, the wake pipe, the change watch, the terminal type's
// database): under `ulimit -n 5` the program would otherwise fail in ways that look like
// something else (a terminal type that cannot be read).
#pragma once

#include <string>

namespace fbrowse::platform {

// The descriptors the terminal backend may hold at once, beyond standard input, output and
// error.
inline constexpr int kDescriptorsNeeded = 12;

// True when kDescriptorsNeeded more descriptors can be opened now; else false, with the reason
// for standard error in `reason` (without the program's name).
bool EnoughDescriptors(std::string& reason);

}  // namespace fbrowse::platform
