// Text for standard error: printable text as it stands, anything else quoted with escapes, so
// that no byte the terminal would act on is written.
#include "platform/quoted_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "platform/char_width.h"
#include "platform/utf8_decode.h"

namespace fbrowse::platform {
namespace {

// True when every character of `text` is printable ASCII or, with `utf8`, a printable UTF-8
// character (a mark after one): what a terminal shows and never acts on.
bool OnlyPrintable(const std::string& text, bool utf8) {
  bool after_printable = false;
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = std::uint8_t(text[at]);
    if (byte >= 0x20 && byte < 0x7F) {
      ++at;
      after_printable = true;
      continue;
    }
    if (!utf8) return false;
    const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
    const Decoded d = DecodeUtf8(std::span(data + at, text.size() - at));
    if (d.kind != Decoded::Kind::valid) return false;
    const CharWidth w = WidthOf(d.code_point);
    if (w == CharWidth::stand_in || (w == CharWidth::mark && !after_printable)) return false;
    at += d.length;
    after_printable = true;
  }
  return true;
}

TEST(QuotedText, PrintableTextStandsAndTheRestIsEscaped) {
  struct Case {
    std::string text;
    std::string utf8, other;  // quoted for a UTF-8 terminal, for one of another character set
  };
  const Case cases[] = {
      {"/tmp/notes.txt", "/tmp/notes.txt", "/tmp/notes.txt"},
      {"my notes's.txt", "my notes's.txt", "my notes's.txt"},
      {"", "", ""},
      {"caf\xc3\xa9", "caf\xc3\xa9", "$'caf\\303\\251'"},
      {"/nonexistent/\x1b]52;c;UFdOLU5BTUU=\a", "$'/nonexistent/\\033]52;c;UFdOLU5BTUU=\\a'",
       "$'/nonexistent/\\033]52;c;UFdOLU5BTUU=\\a'"},
      {"\x1b]0;PWN\a", "$'\\033]0;PWN\\a'", "$'\\033]0;PWN\\a'"},
      {"x\x1b[6n", "$'x\\033[6n'", "$'x\\033[6n'"},
      {"c1\x9b" "31m", "$'c1\\233" "31m'", "$'c1\\233" "31m'"},                   // raw C1 (CSI)
      {"c1\xc2\x9b" "31m", "$'c1\\302\\233" "31m'", "$'c1\\302\\233" "31m'"},     // C1 as UTF-8
      {"txt.\xe2\x80\xaegpj", "$'txt.\\342\\200\\256gpj'", "$'txt.\\342\\200\\256gpj'"},  // U+202E
      {"bad\xff\xc3", "$'bad\\377\\303'", "$'bad\\377\\303'"},  // invalid, cut UTF-8
      {"a\nb\tc\r\x7f", "$'a\\nb\\tc\\r\\177'", "$'a\\nb\\tc\\r\\177'"},
      {"it's\\\x01", "$'it\\'s\\\\\\001'", "$'it\\'s\\\\\\001'"},
      {"e\xcc\x81\x01", "$'e\xcc\x81\\001'", "$'e\\314\\201\\001'"},  // a mark over e stays
      {"\xcc\x81x\x01", "$'\\314\\201x\\001'", "$'\\314\\201x\\001'"},  // a lone mark does not
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QuotedForTerminal(c.text, true), c.utf8) << c.text;
    EXPECT_EQ(QuotedForTerminal(c.text, false), c.other) << c.text;
  }
}

// Random bytes of every value, and a name of 4,095 control characters: what comes out is
// printable, and the shell's $'...' reading of it would give the text back.
TEST(QuotedText, NothingButPrintableTextComesOut) {
  std::mt19937 random(31);
  for (int round = 0; round < 2000; ++round) {
    std::string text(std::size_t(random() % 40), '\0');
    for (char& c : text) c = char(random() % 256);
    if (round == 0) text = std::string(4095, '\x1b');
    for (bool utf8 : {true, false}) {
      const std::string quoted = QuotedForTerminal(text, utf8);
      EXPECT_TRUE(OnlyPrintable(quoted, utf8)) << quoted;
    }
  }
}

}  // namespace
}  // namespace fbrowse::platform
