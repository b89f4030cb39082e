// The key decoder, fed byte by byte with a clock the test drives.
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include "platform/key_codes.h"

#include <string>
#include <vector>

namespace fbrowse::platform {
namespace {

using std::chrono::milliseconds;

// Feeds `bytes` 1 ms apart, then lets the clock run well past the Esc timeout.
std::vector<std::uint16_t> Decode(const std::string& bytes, KeyDecoder& d, bool* pasted = nullptr) {
  std::vector<std::uint16_t> keys;
  KeyClock now{1000};
  auto take = [&](const DecodedKeys& k) {
    for (int i = 0; i < k.count; ++i) {
      keys.push_back(k.key[i].code);
      if (pasted) *pasted = k.key[i].pasted;
    }
  };
  for (unsigned char c : bytes) {
    take(d.Feed(c, now));
    now += milliseconds(1);
  }
  take(d.Tick(now + milliseconds(100)));
  EXPECT_FALSE(d.Deadline()) << "something still pending";
  return keys;
}

std::vector<std::uint16_t> Decode(const std::string& bytes) {
  KeyDecoder d;
  return Decode(bytes, d);
}

std::string Printable(const std::string& bytes) {
  std::string s;
  for (unsigned char c : bytes) {
    if (c == 0x1B) {
      s += "\\e";
    } else if (c < 0x20 || c >= 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      s += buf;
    } else {
      s += char(c);
    }
  }
  return s;
}

struct Case {
  const char* bytes;
  std::uint16_t key;
};

void ExpectKeys(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    auto keys = Decode(c.bytes);
    ASSERT_EQ(keys.size(), 1u) << "input " << Printable(c.bytes);
    EXPECT_EQ(keys[0], c.key) << std::hex << "input " << Printable(c.bytes) << " gave " << keys[0]
                              << ", expected " << c.key;
  }
}

TEST(KeyDecoder, PlainCharactersAndControls) {
  ExpectKeys({
      {"a", 0x1E61},    {"A", 0x1E41},    {"1", 0x0231},    {"!", 0x0221},    {" ", 0x3920},
      {"q", 0x1071},    {"x", 0x2D78},    {"z", 0x2C7A},    {"m", 0x326D},    {"0", 0x0B30},
      {"-", 0x0C2D},    {"=", 0x0D3D},    {"[", 0x1A5B},    {"\\", 0x2B5C},   {"/", 0x352F},
      {"~", 0x297E},    {"'", 0x2827},    {"`", 0x2960},    {",", 0x332C},    {".", 0x342E},
      {"\r", 0x1C0D},   {"\n", 0x240A},   {"\t", 0x0F09},   {"\x7F", 0x0E08}, {"\x08", 0x0E08},
      {"\x01", 0x1E01}, {"\x03", 0x2E03}, {"\x11", 0x1011}, {"\x1A", 0x2C1A}, {"\x1F", 0x0C1F},
      {"\x1C", 0x2B1C},
  });
  EXPECT_EQ(Decode(std::string(1, '\0')), std::vector<std::uint16_t>{0x0300});
}

TEST(KeyDecoder, CursorAndEditingKeysInEveryForm) {
  ExpectKeys({
      // xterm normal and application cursor mode
      {"\x1b[A", 0x4800},
      {"\x1b[B", 0x5000},
      {"\x1b[C", 0x4D00},
      {"\x1b[D", 0x4B00},
      {"\x1bOA", 0x4800},
      {"\x1bOB", 0x5000},
      {"\x1bOC", 0x4D00},
      {"\x1bOD", 0x4B00},
      {"\x1b[H", 0x4700},
      {"\x1b[F", 0x4F00},
      {"\x1bOH", 0x4700},
      {"\x1bOF", 0x4F00},
      // VT220 / Linux console / rxvt tilde forms
      {"\x1b[1~", 0x4700},
      {"\x1b[4~", 0x4F00},
      {"\x1b[7~", 0x4700},
      {"\x1b[8~", 0x4F00},
      {"\x1b[5~", 0x4900},
      {"\x1b[6~", 0x5100},
      {"\x1b[2~", 0x5200},
      {"\x1b[3~", 0x5300},
      // Shift+Tab, and keypad keys in application mode
      {"\x1b[Z", 0x0F00},
      {"\x1bOM", 0x1C0D},
      {"\x1bOp", 0x0B30},
      {"\x1bOy", 0x0A39},
      {"\x1bOm", 0x0C2D},
      {"\x1bOk", 0x0D2B},
      {"\x1bOj", 0x092A},
      {"\x1bOl", 0x332C},
      {"\x1bOn", 0x342E},
      {"\x1bOo", 0x352F},
      {"\x1bOX", 0x0D3D},
      {"\x1b[b", 0x5000},
      {"\x1bOc", 0x7400},
  });
}

TEST(KeyDecoder, FunctionKeysInEveryForm) {
  ExpectKeys({
      {"\x1bOP", 0x3B00},   {"\x1bOQ", 0x3C00},   {"\x1bOR", 0x3D00},   {"\x1bOS", 0x3E00},
      {"\x1b[11~", 0x3B00}, {"\x1b[12~", 0x3C00}, {"\x1b[13~", 0x3D00}, {"\x1b[14~", 0x3E00},
      {"\x1b[15~", 0x3F00}, {"\x1b[17~", 0x4000}, {"\x1b[18~", 0x4100}, {"\x1b[19~", 0x4200},
      {"\x1b[20~", 0x4300}, {"\x1b[21~", 0x4400}, {"\x1b[23~", 0x8500}, {"\x1b[24~", 0x8600},
      {"\x1b[[A", 0x3B00},  {"\x1b[[B", 0x3C00},  {"\x1b[[C", 0x3D00},  {"\x1b[[D", 0x3E00},
      {"\x1b[[E", 0x3F00},  {"\x1b[P", 0x3B00},
  });
}

TEST(KeyDecoder, ModifiedKeysGiveTheirBiosCodes) {
  ExpectKeys({
      {"\x1b[1;2A", 0x4800},     {"\x1b[1;5A", 0x8D00},  {"\x1b[1;3A", 0x9800},
      {"\x1b[1;5D", 0x7300},     {"\x1b[1;5C", 0x7400},  {"\x1b[1;5H", 0x7700},
      {"\x1b[5;5~", 0x8400},     {"\x1b[6;5~", 0x7600},  {"\x1b[3;2~", 0x5300},
      {"\x1b[1;2P", 0x5400},     {"\x1bO2P", 0x5400},    {"\x1b[15;5~", 0x6200},
      {"\x1b[24;3~", 0x8C00},    {"\x1b[23;2~", 0x8700}, {"\x1b[7$", 0x4700},
      {"\x1b[7^", 0x7700},       {"\x1b[a", 0x4800},     {"\x1bOd", 0x7300},
      {"\x1b[27;5;13~", 0x240A}, {"\x1b[13;5u", 0x240A},
  });
}

TEST(KeyDecoder, AltIsEscThenTheKey) {
  ExpectKeys({
      {"\x1bx", 0x2D00},
      {"\x1bX", 0x2D00},
      {"\x1b"
       "a",
       0x1E00},
      {"\x1b"
       "1",
       0x7800},
      {"\x1b"
       "0",
       0x8100},
      {"\x1b-", 0x8200},
      {"\x1b=", 0x8300},
      {"\x1b\r", 0x1C00},
      {"\x1b\x7F", 0x0E00},
      {"\x1b;", 0x2700},
      {"\x1b[", 0x1A00},
      {"\x1bO", 0x1800},
  });
}

TEST(KeyDecoder, LoneEscCompletesAtTheTimeoutBoundary) {
  KeyDecoder d;
  KeyClock t0{500};
  EXPECT_EQ(d.Feed(0x1B, t0).count, 0);
  ASSERT_TRUE(d.Deadline());
  EXPECT_EQ(*d.Deadline(), t0 + KeyDecoder::kEscTimeout);
  EXPECT_EQ(d.Tick(t0 + KeyDecoder::kEscTimeout - milliseconds(1)).count, 0);
  // One millisecond before the timeout the next byte still belongs to the sequence.
  auto alt = d.Feed('x', t0 + KeyDecoder::kEscTimeout - milliseconds(1));
  ASSERT_EQ(alt.count, 1);
  EXPECT_EQ(alt.key[0].code, 0x2D00);

  EXPECT_EQ(d.Feed(0x1B, t0).count, 0);
  auto esc = d.Tick(t0 + KeyDecoder::kEscTimeout);
  ASSERT_EQ(esc.count, 1);
  EXPECT_EQ(esc.key[0].code, 0x011B);
  EXPECT_FALSE(d.Deadline());

  // A byte that comes after the timeout completes the Esc and then counts on its own.
  EXPECT_EQ(d.Feed(0x1B, t0).count, 0);
  auto both = d.Feed('x', t0 + KeyDecoder::kEscTimeout);
  ASSERT_EQ(both.count, 2);
  EXPECT_EQ(both.key[0].code, 0x011B);
  EXPECT_EQ(both.key[1].code, 0x2D78);
}

TEST(KeyDecoder, PartialAndUnknownSequencesAreDropped) {
  struct Dropped {
    const char* bytes;
    std::vector<std::uint16_t> keys;
  };
  const Dropped cases[] = {
      {"\x1b[1", {}},                    // cut short by the timeout
      {"\x1b[1;5", {}},                  //
      {"\x1b[99~", {}},                  // no such key
      {"\x1b[?1;2c", {}},                // a device report
      {"\x1b[I", {}},                    // focus in
      {"\x1b[1;7A", {}},                 // Ctrl+Alt: no BIOS code
      {"\x1b[12345678901~", {}},         // a number too large
      {"\x1b[1;2;3;4;5~", {}},           // too many parameters
      {"\x1b[1\x1b[A", {0x4800}},        // cut short by a new sequence
      {"\x1b[1\ra", {0x1C0D, 0x1E61}},   // cut short by a control
      {"\x1b\x1b[B", {0x011B, 0x5000}},  // Esc, then a sequence
      {"\x1b"
       "Ex",
       {0x1200, 0x2D78}},           // Alt+E, then x
      {"\x1bOEx", {0x2D78}},        // unknown SS3 final
      {"\x1bO5", {}},               //
      {"\xE2\x94", {}},             // UTF-8 cut short
      {"\x80\xFFq", {0x1071}},      // bytes that are no UTF-8
      {"\xE2\x82\xACq", {0x1071}},  // a character the code page lacks
  };
  for (const Dropped& c : cases) {
    EXPECT_EQ(Decode(c.bytes), c.keys) << "input " << Printable(c.bytes);
  }
}

TEST(KeyDecoder, CodePageCharactersTypedInUtf8) {
  EXPECT_EQ(Decode("\xC3\xA9"), std::vector<std::uint16_t>{0x0082});      // é
  EXPECT_EQ(Decode("\xE2\x94\x80"), std::vector<std::uint16_t>{0x00C4});  // ─
}

// A character outside the code page has no key, but it is not lost without a word: the
// decoder says it was refused, and only for a whole character.
TEST(KeyDecoder, ACharacterOutsideTheCodePageIsRefusedAloud) {
  struct Typed {
    const char* bytes;
    bool refused;
  };
  const Typed cases[] = {
      {"\xE6\x97\xA5", true},       // 日
      {"\xF0\x9F\x98\x80", true},  // an emoji
      {"\xE2\x82\xAC", true},       // the euro sign
      {"\xC3\xA9", false},          // é, which it holds
      {"\xE6\x97", false},          // cut short
      {"a", false},
  };
  for (const Typed& c : cases) {
    KeyDecoder d;
    bool refused = false;
    for (unsigned char byte : std::string(c.bytes)) refused |= d.Feed(byte, KeyClock{1000}).refused;
    EXPECT_EQ(refused, c.refused) << "input " << Printable(c.bytes);
  }
}

TEST(KeyDecoder, BracketedPasteDeliversTextAsPastedKeys) {
  KeyDecoder d;
  bool pasted = false;
  EXPECT_EQ(Decode("\x1b[200~ab\r", d, &pasted),
            (std::vector<std::uint16_t>{0x1E61, 0x3062, 0x1C0D}));
  EXPECT_TRUE(pasted);
  EXPECT_TRUE(d.in_paste());
  // Escape sequences inside the paste are pasted text, never keys; the end marker ends it.
  EXPECT_EQ(Decode("\x1b[A\x1b"
                   "x\x1b"
                   "c\x1b[201~",
                   d),
            std::vector<std::uint16_t>{});
  EXPECT_FALSE(d.in_paste());
  EXPECT_EQ(Decode("c", d, &pasted), std::vector<std::uint16_t>{0x2E63});
  EXPECT_FALSE(pasted);
}

// What a terminal sends back (an OSC or DCS reply, a report) is consumed whole, never an Esc;
// Alt+], Alt+P and Alt+_ typed alone are still those keys.
TEST(KeyDecoder, TerminalRepliesAreConsumed) {
  struct Reply {
    const char* bytes;
    std::vector<std::uint16_t> keys;
  };
  const std::uint16_t q = KeyForAscii('q');
  const Reply cases[] = {
      {"\x1b]0;x\x07", {}},                      // OSC ended by BEL
      {"\x1b]52;c;QUJD\x1b\\q", {q}},             // ended by ST, then a key
      {"\x1bP+q544e\x1b\\", {}},                 // DCS (a capability reply)
      {"\x1b_APC\x07q", {q}},                     // APC
      {"\x1b]11;rgb:0000/0000/0000\x1b[A", {0x4800}},  // cut short by a key's sequence
      {"\x1b[1;27R", {}},                         // a cursor position report
      {"\x1b[?62;22c", {}},                       // device attributes
      {"\x1b]", {AltKeyForAscii(']')}},           // Alt+] alone
      {"\x1bP", {AltKeyForAscii('P')}},           // Alt+P alone
  };
  for (const Reply& c : cases) {
    EXPECT_EQ(Decode(c.bytes), c.keys) << "input " << Printable(c.bytes);
  }
}

// A paste whose end marker never comes ends a second after it began: what came is pasted,
// what is typed after that is typed.
TEST(KeyDecoder, APasteLeftUnendedEndsAfterASecond) {
  KeyDecoder d;
  const KeyClock t0{5000};
  for (unsigned char c : std::string("\x1b[200~")) d.Feed(c, t0);
  auto f = d.Feed('f', t0 + milliseconds(1));
  ASSERT_EQ(f.count, 1);
  EXPECT_TRUE(f.key[0].pasted);
  EXPECT_EQ(d.PasteDeadline(), t0 + KeyDecoder::kPasteTimeout);
  auto still = d.Feed('\r', t0 + KeyDecoder::kPasteTimeout - milliseconds(1));
  ASSERT_EQ(still.count, 1);
  EXPECT_TRUE(still.key[0].pasted);
  d.Tick(t0 + KeyDecoder::kPasteTimeout);
  EXPECT_FALSE(d.in_paste());
  EXPECT_FALSE(d.PasteDeadline());
  auto enter = d.Feed('\r', t0 + KeyDecoder::kPasteTimeout + milliseconds(1));
  ASSERT_EQ(enter.count, 1);
  EXPECT_EQ(enter.key[0].code, kKeyEnter);
  EXPECT_FALSE(enter.key[0].pasted);
}

// Mouse reports, SGR (CSI < button ; column ; row M/m) and X10 (CSI M and three bytes, each
// 32 more than its value): the wheel's notches are keys, with any modifier; clicks, releases,
// motion and reports cut short are nothing, and the keys around them come through.
TEST(KeyDecoder, MouseReportsGiveTheWheelAndNothingElse) {
  struct Report {
    const char* what;
    std::string bytes;
    std::vector<std::uint16_t> keys;
  };
  const std::uint16_t up = kKeyWheelUp, down = kKeyWheelDown, q = KeyForAscii('q');
  const Report cases[] = {
      {"SGR wheel up", "\x1b[<64;10;5M", {up}},
      {"SGR wheel down", "\x1b[<65;1;1M", {down}},
      {"SGR wheel with Ctrl", "\x1b[<81;10;5M", {down}},
      {"SGR wheel with Shift and Meta", "\x1b[<76;10;5M", {up}},
      {"SGR large coordinates", "\x1b[<65;399;254M", {down}},
      {"SGR a click and its release", "\x1b[<0;3;4M\x1b[<0;3;4m", {}},
      {"SGR a release of the wheel", "\x1b[<64;3;4m", {}},
      {"SGR motion", "\x1b[<35;3;4M", {}},
      {"SGR horizontal wheel", "\x1b[<66;3;4M", {}},
      {"SGR cut short", "\x1b[<64;3", {}},
      {"SGR cut short by a key", "\x1b[<64;3q", {}},
      {"SGR between keys", "q\x1b[<64;3;4Mq", {q, up, q}},
      {"X10 wheel up", "\x1b[M`!!", {up}},
      {"X10 wheel down", "\x1b[Ma!!", {down}},
      {"X10 a click", "\x1b[M !!q", {q}},
      {"X10 coordinates past 95", std::string("\x1b[Ma") + "\xE0\xC0" + "q", {down, q}},
      {"X10 cut short", "\x1b[Ma", {}},
  };
  for (const Report& c : cases) {
    EXPECT_EQ(Decode(c.bytes), c.keys) << c.what << ": " << Printable(c.bytes);
  }
}

}  // namespace
}  // namespace fbrowse::platform
