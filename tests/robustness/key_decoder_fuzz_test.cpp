// Random byte streams fed to the key decoder with a random clock: nothing crashes or hangs,
// every key is one the keyboard table documents, and nothing stays pending once the clock has
// run past the deadline.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/key_decoder.h"

namespace fbrowse::platform {
namespace {

// Every code the keyboard table names: printable ASCII, Alt with a key, the control
// characters, the named keys in each of their forms, and the code page characters typed as
// UTF-8 (scan code 0).
std::set<std::uint16_t> DocumentedKeys() {
  std::set<std::uint16_t> keys = {0x011B, 0x1C0D, 0x240A, 0x0F09, 0x0F00, 0x0E08, 0x0C1F,
                                  0x1C00, 0x0E00, 0xA500, 0x0300, 0x2B1C, 0x1B1D, 0x071E};
  for (int c = 0x20; c <= 0x7E; ++c) {
    keys.insert(KeyForAscii(std::uint8_t(c)));
    keys.insert(AltKeyForAscii(std::uint8_t(c)));
  }
  // Ctrl+letter: the control character with the letter's scan code.
  for (int c = 'A'; c <= 'Z'; ++c) {
    keys.insert(std::uint16_t((KeyForAscii(std::uint8_t(c)) & 0xFF00) | (c - 'A' + 1)));
  }
  const std::uint16_t named[][4] = {
      {0x4800, 0x4800, 0x8D00, 0x9800}, {0x5000, 0x5000, 0x9100, 0xA000},
      {0x4D00, 0x4D00, 0x7400, 0x9D00}, {0x4B00, 0x4B00, 0x7300, 0x9B00},
      {0x4700, 0x4700, 0x7700, 0x9700}, {0x4F00, 0x4F00, 0x7500, 0x9F00},
      {0x4900, 0x4900, 0x8400, 0x9900}, {0x5100, 0x5100, 0x7600, 0xA100},
      {0x5200, 0x5200, 0x9200, 0xA200}, {0x5300, 0x5300, 0x9300, 0xA300},
      {0x3B00, 0x5400, 0x5E00, 0x6800}, {0x3C00, 0x5500, 0x5F00, 0x6900},
      {0x3D00, 0x5600, 0x6000, 0x6A00}, {0x3E00, 0x5700, 0x6100, 0x6B00},
      {0x3F00, 0x5800, 0x6200, 0x6C00}, {0x4000, 0x5900, 0x6300, 0x6D00},
      {0x4100, 0x5A00, 0x6400, 0x6E00}, {0x4200, 0x5B00, 0x6500, 0x6F00},
      {0x4300, 0x5C00, 0x6600, 0x7000}, {0x4400, 0x5D00, 0x6700, 0x7100},
      {0x8500, 0x8700, 0x8900, 0x8B00}, {0x8600, 0x8800, 0x8A00, 0x8C00},
  };
  for (const auto& k : named) keys.insert(std::begin(k), std::end(k));
  for (int c = 0x01; c <= 0xFF; ++c) keys.insert(std::uint16_t(c));
  return keys;
}

// Bytes that steer the decoder into its sequences more often than plain noise would.
std::uint8_t RandomByte(std::mt19937& rng) {
  static const std::uint8_t kSequenceBytes[] = {0x1B, '[',  'O',  ';',  '~',  '0', '1', '2', '5',
                                                '9',  'A',  'Z',  'P',  'u',  '$', '^', 'a', 0xC3,
                                                0xE2, 0x80, 0x96, 0xF0, 0x7F, '2', '0', '1'};
  switch (rng() % 4) {
    case 0:
      return std::uint8_t(rng());
    case 1:
      return std::uint8_t(0x20 + rng() % 0x5F);
    default:
      return kSequenceBytes[rng() % std::size(kSequenceBytes)];
  }
}

std::string Hex(const std::vector<std::uint8_t>& bytes) {
  std::ostringstream s;
  s << std::hex;
  for (std::uint8_t b : bytes) s << int(b) << ' ';
  return s.str();
}

TEST(KeyDecoderRobustness, RandomStreamsGiveOnlyDocumentedKeysAndEndSettled) {
  const std::set<std::uint16_t> documented = DocumentedKeys();
  for (std::uint32_t seed = 1; seed <= 3000; ++seed) {
    std::mt19937 rng(seed);
    KeyDecoder d;
    KeyClock now{0};
    std::vector<std::uint8_t> fed;
    const int length = 1 + int(rng() % 120);
    bool failed = false;
    auto check = [&](const DecodedKeys& keys) {
      ASSERT_GE(keys.count, 0);
      ASSERT_LE(keys.count, 2);
      for (int i = 0; i < keys.count; ++i) {
        if (!documented.count(keys.key[i].code)) {
          ADD_FAILURE() << "seed " << seed << ": key " << std::hex << keys.key[i].code
                        << " after bytes " << Hex(fed);
          failed = true;
        }
      }
    };
    for (int i = 0; i < length && !failed; ++i) {
      // Mostly fast bytes, as a terminal sends a sequence; sometimes a pause around the
      // timeout.
      switch (rng() % 6) {
        case 0:
          now += KeyClock(20 + rng() % 10);
          break;
        case 1:
          now += KeyClock(rng() % 200);
          break;
        default:
          now += KeyClock(rng() % 3);
      }
      if (auto at = d.Deadline(); at && rng() % 3 == 0) {
        ASSERT_GE(*at, KeyClock(0)) << seed;
        if (*at <= now) check(d.Tick(now));
      }
      fed.push_back(RandomByte(rng));
      check(d.Feed(fed.back(), now));
    }
    // No byte arrives any more: once the deadline has passed, nothing is left pending, and a
    // plain key is decoded as itself again (unless a paste is still open).
    for (int round = 0; round < 3; ++round) {
      if (auto at = d.Deadline()) {
        ASSERT_LE(*at, now + KeyDecoder::kEscTimeout * 200) << "seed " << seed << " " << Hex(fed);
        now = std::max(now, *at) + KeyClock(1);
        check(d.Tick(now));
      }
    }
    EXPECT_FALSE(d.Deadline().has_value())
        << "seed " << seed << ": still pending after " << Hex(fed);
    if (!d.in_paste()) {
      now += KeyClock(100);
      DecodedKeys k = d.Feed('k', now);
      ASSERT_EQ(k.count, 1) << "seed " << seed << " after " << Hex(fed);
      EXPECT_EQ(k.key[0].code, KeyForAscii('k')) << "seed " << seed << " after " << Hex(fed);
    }
  }
}

}  // namespace
}  // namespace fbrowse::platform
