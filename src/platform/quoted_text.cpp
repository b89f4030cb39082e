// Quoting text for standard error.
#include "platform/quoted_text.h"

#include <langinfo.h>

#include <cstdint>
#include <cstring>
#include <span>

#include "platform/char_width.h"
#include "platform/utf8_decode.h"

namespace fbrowse::platform {
namespace {

// The length of the printable character at `at` (0: not one). A mark is printable after a
// printable character only, as the terminal draws it over that one.
std::size_t PrintableAt(std::string_view text, std::size_t at, bool utf8, bool after_printable) {
  const auto byte = std::uint8_t(text[at]);
  if (byte >= 0x20 && byte < 0x7F) return 1;
  // What is left below 0x80 is a control or DEL; without `utf8`, every byte from 0x7F up is
  // refused here as well.
  if (!utf8 || byte < 0x80) return 0;
  const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
  const Decoded d = DecodeUtf8(std::span(data + at, text.size() - at));
  if (d.kind != Decoded::Kind::valid) return 0;
  const CharWidth width = WidthOf(d.code_point);
  if (width == CharWidth::one || width == CharWidth::two) return d.length;
  if (after_printable && DrawnAsMark(d.code_point)) return d.length;
  return 0;
}

void AppendEscaped(std::string& out, std::uint8_t byte) {
  switch (byte) {
    case '\a': out += "\\a"; return;
    case '\b': out += "\\b"; return;
    case '\t': out += "\\t"; return;
    case '\n': out += "\\n"; return;
    case '\v': out += "\\v"; return;
    case '\f': out += "\\f"; return;
    case '\r': out += "\\r"; return;
    default: break;
  }
  // Always three octal digits, so a digit following in the text cannot be read as part of the
  // escape: 0x1B splits into 0, 3, 3 and gives \033.
  out += '\\';
  out += char('0' + (byte >> 6));
  out += char('0' + ((byte >> 3) & 7));
  out += char('0' + (byte & 7));
}

}  // namespace

std::string QuotedForTerminal(std::string_view text, bool utf8) {
  bool all_printable = true;
  bool after_printable = false;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t n = PrintableAt(text, at, utf8, after_printable);
    if (n == 0) {
      all_printable = false;
      break;
    }
    after_printable = true;
    at += n;
  }
  // Quotes and backslashes count as printable, so a name like it's comes back unchanged, as does
  // an empty text.
  if (all_printable) return std::string(text);
  std::string out = "$'";
  after_printable = false;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t n = PrintableAt(text, at, utf8, after_printable);
    if (n == 0) {
      AppendEscaped(out, std::uint8_t(text[at]));
      // A mark coming next would be drawn over the escape's last digit, so it is escaped too.
      // Stepping one byte takes a refused character apart: C2 9B gives \302, then 9B alone is
      // invalid and gives \233.
      after_printable = false;
      ++at;
      continue;
    }
    // Inside $'...' a bare quote would end the quoting and a bare backslash would start an escape.
    if (text[at] == '\\' || text[at] == '\'') out += '\\';
    out.append(text.substr(at, n));
    after_printable = true;
    at += n;
  }
  out += '\'';
  return out;
}

std::string QuotedForTerminal(std::string_view text) {
  const char* codeset = nl_langinfo(CODESET);
  // Any other spelling, or no codeset, counts as not UTF-8, which only escapes more.
  const bool utf8 =
      codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  return QuotedForTerminal(text, utf8);
}

}  // namespace fbrowse::platform
