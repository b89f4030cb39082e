// The command-line and prompt name rules.
#include "browser/command_line.h"

#include <algorithm>

namespace fbrowse::browser {

// Both routines write a NUL-terminated name into the caller's buffer or refuse it whole; only a
// tail without whole_name is cut at its first word.
NameFound CopyFirstWord(std::string_view text, std::span<char> out) {
  std::size_t first = 0;
  while (first < text.size() && text[first] == ' ') ++first;
  text.remove_prefix(first);
  if (text.empty()) return NameFound::none;
  std::size_t n = 0;
  while (n < text.size() && text[n] != ' ' && text[n] != '\0' && text[n] != '\r') ++n;
  // An equal length is refused too, as the NUL needs a place: 4,096 chars hold a name of 4,095.
  if (n >= out.size()) return NameFound::too_long;
  std::copy_n(text.begin(), n, out.begin());
  out[n] = '\0';
  return NameFound::named;
}

NameFound TakeNameFromCommandLine(const platform::CommandTail& tail, std::span<char> out) {
  std::string_view text = tail.text;
  if (tail.whole_name) {
    if (text.empty()) return NameFound::none;
    // A NUL inside would end the name early and could open another file.
    if (text.find('\0') != std::string_view::npos || text.size() >= out.size())
      return NameFound::too_long;
    std::copy(text.begin(), text.end(), out.begin());
    out[text.size()] = '\0';
    return NameFound::named;
  }
  return CopyFirstWord(text, out);
}

}  // namespace fbrowse::browser
