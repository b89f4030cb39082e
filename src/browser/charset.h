// Legacy character sets, decoded through the C library's iconv: a single-byte character set is
// read once into a table of 256 code points, which the page drawing and the search then use
// without calling iconv again. UTF-16 and UTF-32 are decoded by the program itself
// (text_decoder.h); their names are recognised here so that --charset can ask for them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fbrowse::browser {

// What each byte of a single-byte character set stands for; kNoCharacter where the byte is not
// valid in it (shown as its code page 437 glyph).
inline constexpr char32_t kNoCharacter = 0xFFFFFFFF;
struct CharsetTable {
  std::array<char32_t, 256> code_point{};
  std::array<char, 8> tag{};  // the name for the title's view tag, NUL-padded
};

// The encodings a name can ask for besides a single-byte set.
enum class CharsetKind : std::uint8_t { single_byte, utf8, utf16le, utf16be, utf32le, utf32be };

struct CharsetChoice {
  CharsetKind kind = CharsetKind::single_byte;
  CharsetTable table;  // single_byte only
};

// The character set `name` names, or nullopt with `reason` saying why not (unknown to this
// system, or one whose characters take more than one byte, which only UTF-8, UTF-16 and UTF-32
// may).
std::optional<CharsetChoice> LoadCharset(std::string_view name, std::string& reason);

// The names of the character sets this system's iconv can read, of a list of those in common
// use, and the Unicode forms.
std::vector<std::string> AvailableCharsets();

// The byte of `table` that stands for `code_point`; nullopt when none does.
std::optional<std::uint8_t> CharsetByteFor(const CharsetTable& table, char32_t code_point);

}  // namespace fbrowse::browser
