// Taking the file name from the command line or from the file-name prompt's field.
#pragma once

#include <span>
#include <string_view>

#include "platform/dos_services.h"

namespace fbrowse::browser {

enum class NameFound { none, named, too_long };

// Copies the first word of `text` (after any blanks, up to a blank, a NUL, a carriage return
// or the end) into `out` and ends it with a NUL. none when `text` holds only blanks; too_long
// when the word does not fit. The command tail and the file-name prompt both go by it, so a
// name typed after a blank opens the file, as it would on the command line.
NameFound CopyFirstWord(std::string_view text, std::span<char> out);

// The name the command line gives. A DOS-style tail names the file by its first word after any
// blanks; with whole_name the text is the name as it stands. none when there is no name;
// too_long when it does not fit `out` (such a name is refused, not cut, so that a shortened
// name never opens some other file).
NameFound TakeNameFromCommandLine(const platform::CommandTail& tail, std::span<char> out);

}  // namespace fbrowse::browser
