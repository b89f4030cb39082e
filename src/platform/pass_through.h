// When standard output is not a terminal there is nothing to browse on: fbrowse copies its
// input to standard output byte for byte, so that a script calling it as its pager works
// whether or not it runs on a terminal (`fbrowse file | cmp - file`).
#pragma once

#include <string_view>

namespace fbrowse::platform {

// The exit code when the input cannot be opened or read, or the output cannot be written.
inline constexpr int kPassThroughFailed = 8;

// Copies the file `name` (empty or "-": standard input) to standard output, as it is, and
// returns the exit code: 0 when everything was copied, or when the reader went away first
// (a closed pipe ends the copy quietly); kPassThroughFailed otherwise, after one line on
// standard error naming the file and the reason. A standard input that is a terminal is not
// read: nothing was piped in. A FIFO named is waited for until its writer opens it.
// `program` begins that line.
int PassThrough(std::string_view program, std::string_view name);

}  // namespace fbrowse::platform
