// The UTF-8 decoder: valid sequences of every length, the invalid forms one by one, sequences
// cut short, and every code point there is; the check that picks a UTF-8 text.
#include "platform/utf8_decode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/code_page.h"

namespace fbrowse::platform {
namespace {

std::vector<std::uint8_t> Bytes(const std::string& s) {
  return {s.begin(), s.end()};
}

std::string Hex(const std::vector<std::uint8_t>& bytes) {
  std::string s;
  char buf[4];
  for (auto b : bytes) std::snprintf(buf, sizeof buf, "%02X ", b), s += buf;
  return s;
}

struct DecodeCase {
  std::vector<std::uint8_t> bytes;
  Decoded::Kind kind;
  int length;
  char32_t code_point;
};

TEST(Utf8Decode, SequencesAreTakenOnlyInTheirWellFormedShape) {
  using K = Decoded::Kind;
  const DecodeCase cases[] = {
      {{0x41}, K::valid, 1, U'A'},
      {{0x00}, K::valid, 1, 0},
      {{0x7F}, K::valid, 1, 0x7F},
      {{0xC2, 0x80}, K::valid, 2, 0x80},
      {{0xC3, 0xA9}, K::valid, 2, U'é'},
      {{0xDF, 0xBF}, K::valid, 2, 0x7FF},
      {{0xE0, 0xA0, 0x80}, K::valid, 3, 0x800},
      {{0xE6, 0x97, 0xA5}, K::valid, 3, U'日'},
      {{0xED, 0x9F, 0xBF}, K::valid, 3, 0xD7FF},
      {{0xEE, 0x80, 0x80}, K::valid, 3, 0xE000},
      {{0xEF, 0xBF, 0xBF}, K::valid, 3, 0xFFFF},
      {{0xF0, 0x90, 0x80, 0x80}, K::valid, 4, 0x10000},
      {{0xF0, 0x9F, 0x98, 0x80}, K::valid, 4, 0x1F600},
      {{0xF4, 0x8F, 0xBF, 0xBF}, K::valid, 4, 0x10FFFF},
      {{0xC3, 0xA9, 0x41}, K::valid, 2, U'é'},  // only the one sequence is taken
      // A byte that begins no sequence.
      {{0x80}, K::invalid, 1, 0},
      {{0xBF, 0x80}, K::invalid, 1, 0},
      {{0xF5, 0x80, 0x80, 0x80}, K::invalid, 1, 0},
      {{0xFF}, K::invalid, 1, 0},
      // Overlong forms.
      {{0xC0, 0xAF}, K::invalid, 1, 0},
      {{0xC1, 0xBF}, K::invalid, 1, 0},
      {{0xE0, 0x80, 0xAF}, K::invalid, 1, 0},
      {{0xE0, 0x9F, 0xBF}, K::invalid, 1, 0},
      {{0xF0, 0x8F, 0xBF, 0xBF}, K::invalid, 1, 0},
      {{0xF0, 0x80}, K::invalid, 1, 0},  // overlong already at its second byte
      // Surrogates and beyond 10FFFFh.
      {{0xED, 0xA0, 0x80}, K::invalid, 1, 0},
      {{0xED, 0xBF, 0xBF}, K::invalid, 1, 0},
      {{0xF4, 0x90, 0x80, 0x80}, K::invalid, 1, 0},
      // A continuation byte missing.
      {{0xC3, 0x41}, K::invalid, 1, 0},
      {{0xE6, 0x97, 0x41}, K::invalid, 1, 0},
      {{0xF0, 0x9F, 0x98, 0xC3}, K::invalid, 1, 0},
      {{0xE6, 0xC3, 0xA9}, K::invalid, 1, 0},
      // Cut short by the end of the bytes.
      {{0xC3}, K::incomplete, 1, 0},
      {{0xE6, 0x97}, K::incomplete, 1, 0},
      {{0xF0, 0x9F, 0x98}, K::incomplete, 1, 0},
      {{0xF4, 0x8F}, K::incomplete, 1, 0},
  };
  for (const DecodeCase& c : cases) {
    Decoded d = DecodeUtf8(c.bytes);
    EXPECT_EQ(d.kind, c.kind) << Hex(c.bytes);
    EXPECT_EQ(d.length, c.length) << Hex(c.bytes);
    if (c.kind == K::valid) {
      EXPECT_EQ(std::uint32_t(d.code_point), std::uint32_t(c.code_point)) << Hex(c.bytes);
    }
  }
}

TEST(Utf8Decode, EveryCodePointComesBackFromItsEncoding) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::array<char, 4> buf{};
    const int n = EncodeUtf8(c, buf);
    std::array<std::uint8_t, 4> bytes{};
    for (int i = 0; i < n; ++i) bytes[std::size_t(i)] = std::uint8_t(buf[std::size_t(i)]);
    const Decoded d = DecodeUtf8(std::span(bytes.data(), std::size_t(n)));
    ASSERT_EQ(d.kind, Decoded::Kind::valid) << std::hex << std::uint32_t(c);
    ASSERT_EQ(d.length, n) << std::hex << std::uint32_t(c);
    ASSERT_EQ(std::uint32_t(d.code_point), std::uint32_t(c));
    // Every shorter part of it is a beginning, never a character.
    for (int cut = 1; cut < n; ++cut) {
      ASSERT_EQ(DecodeUtf8(std::span(bytes.data(), std::size_t(cut))).kind,
                Decoded::Kind::incomplete)
          << std::hex << std::uint32_t(c) << " cut at " << cut;
    }
  }
}

TEST(Utf8Decode, MultiByteTextIsValidUtf8WithOneSequenceAtLeast) {
  struct Case {
    std::string text;
    bool cut_at_end;
    bool multi_byte;
  };
  const Case cases[] = {
      {"", false, false},
      {"plain ASCII\n\t\x01\x7F", false, false},
      {"Caf\xC3\xA9 na\xC3\xAFve\n", false, true},
      {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", false, true},
      {"\xC9\xCD\xCD\xBB box drawing in code page 437", false, false},
      {"\x82t\x82", false, false},                  // code page 437 accents
      {"Caf\xC3\xA9 and then \xFF", false, false},  // one invalid byte late
      {"Caf\xC3\xA9 overlong \xC0\xAF", false, false},
      {"Caf\xC3\xA9 surrogate \xED\xA0\x80", false, false},
      {"Caf\xC3\xA9 cut \xE6\x97", true, true},     // cut in the middle of a character
      {"Caf\xC3\xA9 ends \xE6\x97", false, false},  // the file ends in the middle of one
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsMultiByteUtf8(Bytes(c.text), c.cut_at_end), c.multi_byte) << c.text;
  }
}

}  // namespace
}  // namespace fbrowse::platform
