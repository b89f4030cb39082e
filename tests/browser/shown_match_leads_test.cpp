// The leads of the search over shown terminal text: both ways of finding them (thirty-two places
// at a time with the escapes filtered by the byte before them, and sixteen at a time) give the
// first place that the rule gives, taken place by place.
#include "browser/shown_match_leads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "browser/terminal_text_decoder.h"

namespace fbrowse::browser {
namespace {

bool Matches(std::uint8_t byte, const SearchPattern& p, std::size_t i) {
  return std::uint8_t(byte | p.mask[i]) == p.want[i];
}

// The rule, place by place.
std::optional<std::size_t> FirstLead(const std::vector<std::uint8_t>& bytes, std::size_t from,
                                     std::size_t to, const SearchPattern& p) {
  const std::size_t n = p.length;
  for (std::size_t at = from; at < to; ++at) {
    if (bytes[at] == kBackspace) return at;
    bool lead = false;
    if (bytes[at] == kEscape) {
      for (std::size_t k = 1; k < n && !lead; ++k) {
        lead = true;  // bytes before the first are not known, and may match
        for (std::size_t i = k > at ? k - at : 0; i < k && lead; ++i)
          lead = Matches(bytes[at - k + i], p, i);
      }
    } else if (at + n <= to) {
      lead = true;
      for (std::size_t i = 0; i < n && lead; ++i) lead = Matches(bytes[at + i], p, i);
    }
    if (lead) return at;
  }
  return std::nullopt;
}

TEST(ShownMatchLeads, BothWaysFindTheFirstLead) {
  // Bytes drawn from each set, texts from its bytes that are not escapes or backspaces. The
  // last set's bytes have more than eight high halves.
  const std::string sets[] = {
      std::string("\x1b\b\nABab m;x\xc3", 12),
      std::string("\x1b\x1b\x1b\x1b" "AaAaAaB;"),
      std::string("\x1b\x1b\x05\x15%5EUeu\x85\x95\xa5\xb5\xc5\xd5"),
  };
  std::mt19937 rng(117);
  const bool wide =
      MakeMatchLeads(MakeSearchPattern(std::vector<std::uint8_t>{0x41})).thirty_two_at_a_time;
  int leads_found = 0;
  for (const std::string& set : sets) {
    for (int round = 0; round < 40; ++round) {
      std::vector<std::uint8_t> bytes(200 + rng() % 200);
      for (auto& c : bytes) c = std::uint8_t(set[rng() % set.size()]);
      std::vector<std::uint8_t> text(1 + rng() % 5);
      for (auto& c : text) {
        do c = std::uint8_t(set[rng() % set.size()]);
        while (c == kEscape || c == kBackspace || c == '\n' || (c >= 'a' && c <= 'z'));
      }
      if (&set == &sets[2]) {  // a text with all of them, turned by a random step
        text.assign(set.begin() + 2, set.end());
        std::erase_if(text, [](std::uint8_t c) { return c >= 'a' && c <= 'z'; });
        std::rotate(text.begin(), text.begin() + rng() % text.size(), text.end());
      }
      MatchLeads leads = MakeMatchLeads(MakeSearchPattern(text));
      ASSERT_GT(leads.pattern.length, 0u);
      const std::size_t to = bytes.size() - rng() % 40;
      for (std::size_t from = 0; from < to; from += 1 + rng() % 7) {
        const auto want = FirstLead(bytes, from, to, leads.pattern);
        leads_found += want.has_value();
        for (const bool thirty_two : {false, true}) {
          if (thirty_two && !wide) continue;  // the processor cannot
          leads.thirty_two_at_a_time = thirty_two;
          ASSERT_EQ(NextLead(bytes, from, to, leads), want) << thirty_two << " from " << from;
        }
      }
    }
  }
  EXPECT_GT(leads_found, 1000);
}

}  // namespace
}  // namespace fbrowse::browser
