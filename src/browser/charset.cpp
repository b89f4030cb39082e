// Reading a character set's table through iconv.
#include "browser/charset.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

namespace fbrowse::browser {
namespace {

// Names tried for --charset list: the legacy sets people meet in files.
constexpr std::string_view kCommonCharsets[] = {
    "ISO-8859-1",  "ISO-8859-2",  "ISO-8859-3",  "ISO-8859-4",  "ISO-8859-5",  "ISO-8859-6",
    "ISO-8859-7",  "ISO-8859-8",  "ISO-8859-9",  "ISO-8859-10", "ISO-8859-13", "ISO-8859-14",
    "ISO-8859-15", "ISO-8859-16", "CP1250",      "CP1251",      "CP1252",      "CP1253",
    "CP1254",      "CP1255",      "CP1256",      "CP1257",      "CP1258",      "CP437",
    "CP850",       "CP852",       "CP855",       "CP857",       "CP860",       "CP861",
    "CP862",       "CP863",       "CP865",       "CP866",       "CP869",       "KOI8-R",
    "KOI8-U",      "MACINTOSH",   "TIS-620",     "VISCII",      "ARMSCII-8",   "GEORGIAN-PS",
};

// The cast to unsigned char keeps toupper defined for bytes above 7Fh, which may be negative as
// plain char.
std::string Upper(std::string_view name) {
  std::string s(name);
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Matches the whole name, in either case. A name without a byte order is taken as little-endian,
// so "utf-16" gives utf16le; plain UCS-4 is the exception and gives utf32be.
std::optional<CharsetKind> UnicodeForm(std::string_view name) {
  const std::string n = Upper(name);
  if (n == "UTF-8" || n == "UTF8") return CharsetKind::utf8;
  if (n == "UTF-16LE" || n == "UTF16LE" || n == "UTF-16" || n == "UTF16" || n == "UCS-2LE" ||
      n == "UCS-2")
    return CharsetKind::utf16le;
  if (n == "UTF-16BE" || n == "UTF16BE" || n == "UCS-2BE") return CharsetKind::utf16be;
  if (n == "UTF-32LE" || n == "UTF32LE" || n == "UTF-32" || n == "UTF32" || n == "UCS-4LE")
    return CharsetKind::utf32le;
  if (n == "UTF-32BE" || n == "UTF32BE" || n == "UCS-4BE" || n == "UCS-4")
    return CharsetKind::utf32be;
  return std::nullopt;
}

// Each byte on its own through `cd` into UTF-32LE. False when some byte begins a sequence of
// more than one byte (the set is not single-byte).
bool ReadTable(iconv_t cd, CharsetTable& table) {
  for (int value = 0; value < 256; ++value) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    char in[1] = {char(value)};
    // Room for two UTF-32 units, so a byte that decodes to two characters shows up as 8 bytes
    // written instead of 4.
    unsigned char out[8] = {};
    char* in_at = in;
    char* out_at = reinterpret_cast<char*>(out);
    std::size_t in_left = 1, out_left = sizeof out;
    const std::size_t done = iconv(cd, &in_at, &in_left, &out_at, &out_left);
    // errno means something only after a return of -1. The table is left partly filled here, so
    // the caller must drop it.
    if (done == std::size_t(-1) && errno == EINVAL) return false;  // an incomplete sequence
    const std::size_t written = sizeof out - out_left;
    if (done == std::size_t(-1) || written != 4) {
      table.code_point[std::size_t(value)] = kNoCharacter;  // not valid, or more than one character
      continue;
    }
    // Joins the four bytes, lowest first: 80h in CP1252 comes out as AC 20 00 00 and becomes
    // 20ACh. The top byte is widened to unsigned before its shift so that it cannot reach the sign
    // bit of an int.
    table.code_point[std::size_t(value)] =
        char32_t(out[0] | out[1] << 8 | out[2] << 16 | std::uint32_t(out[3]) << 24);
  }
  return true;
}

}  // namespace

// Unicode names are settled first and never reach iconv; their choice carries an untouched table.
// `reason` is written only when nullopt is returned.
std::optional<CharsetChoice> LoadCharset(std::string_view name, std::string& reason) {
  CharsetChoice choice;
  if (name.empty()) {
    reason = "no character set named";
    return std::nullopt;
  }
  if (auto form = UnicodeForm(name)) {
    choice.kind = *form;
    return choice;
  }
  // iconv_open needs a NUL at the end, which a string_view does not promise.
  const std::string n(name);
  iconv_t cd = iconv_open("UTF-32LE", n.c_str());
  if (cd == iconv_t(-1)) {
    reason = "this system knows no such character set (fbrowse --charset list names those it has)";
    return std::nullopt;
  }
  const bool single = ReadTable(cd, choice.table);
  // Closed before the result is looked at, so the failing path releases the descriptor too.
  iconv_close(cd);
  if (!single) {
    reason = "its characters take more than one byte; fbrowse reads such text as UTF-8, UTF-16 "
             "or UTF-32 only";
    return std::nullopt;
  }
  const std::string tag = Upper(name);
  // At most 7 characters are copied, so the last of the 8 stays NUL: "iso-8859-15" becomes the tag
  // "ISO-885".
  std::copy_n(tag.begin(), std::min(tag.size(), choice.table.tag.size() - 1),
              choice.table.tag.begin());
  return choice;
}

std::vector<std::string> AvailableCharsets() {
  std::vector<std::string> names;
  for (std::string_view name : kCommonCharsets) {
    const std::string n(name);
    iconv_t cd = iconv_open("UTF-32LE", n.c_str());
    // Opening a descriptor is the whole test; no table is read here.
    if (cd == iconv_t(-1)) continue;
    iconv_close(cd);
    names.push_back(n);
  }
  // Added without asking iconv, since LoadCharset accepts these names without it.
  for (const char* form : {"UTF-8", "UTF-16LE", "UTF-16BE", "UTF-32LE", "UTF-32BE"})
    names.emplace_back(form);
  return names;
}

std::optional<std::uint8_t> CharsetByteFor(const CharsetTable& table, char32_t code_point) {
  // ASCII first: in every set this system lists, it stands for itself.
  if (code_point < 0x80 && table.code_point[code_point] == code_point)
    return std::uint8_t(code_point);
  // Searches from byte 0 up, so the lowest byte wins where several stand for the same character.
  for (std::size_t b = 0; b < table.code_point.size(); ++b)
    if (table.code_point[b] == code_point) return std::uint8_t(b);
  return std::nullopt;
}

}  // namespace fbrowse::browser
