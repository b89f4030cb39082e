// The test record builder.
#include "test_record.h"

namespace fbrowse::testing {
namespace {

// Appends the low byte first, the order in which TestFieldOffset reads words back.
void Word(std::vector<std::uint8_t>& b, std::uint16_t v) {
  b.push_back(std::uint8_t(v & 0xFF));
  b.push_back(std::uint8_t(v >> 8));
}
// Overwrites a word already in place; both bytes must exist.
void SetWord(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
  b[at] = std::uint8_t(v & 0xFF);
  b[at + 1] = std::uint8_t(v >> 8);
}

}  // namespace

// Builds front to back: each offset word starts as 0 and is filled in once its target's position
// is known.
std::vector<std::uint8_t> BuildRecord(const TestWindow& w) {
  std::vector<std::uint8_t> b(12, 0);
  SetWord(b, 0, 12);
  SetWord(b, 8, w.stream);
  b.insert(b.end(), {w.column, w.row, w.width, w.height, w.flags, ' '});
  b.insert(b.end(), w.id.begin(), w.id.end());
  // Without a palette, header word 10 stays 0.
  if (!w.palette.empty()) {
    SetWord(b, 10, std::uint16_t(b.size()));
    b.insert(b.end(), w.palette.begin(), w.palette.end());
  }
  SetWord(b, 2, std::uint16_t(b.size()));
  for (const auto& r : w.runs) b.insert(b.end(), {r.column, r.row, r.attribute, r.count});
  // FFFFh ends each list, even an empty one.
  Word(b, 0xFFFF);
  SetWord(b, 4, std::uint16_t(b.size()));
  std::vector<std::size_t> text_words;
  for (const auto& t : w.texts) {
    b.insert(b.end(), {t.column, t.row, 0});
    text_words.push_back(b.size());
    Word(b, 0);
  }
  Word(b, 0xFFFF);
  for (std::size_t i = 0; i < w.texts.size(); ++i) {
    SetWord(b, text_words[i], std::uint16_t(b.size()));
    // 'h' (68h) is stored as 97h; the closing 0 is not complemented.
    for (char c : w.texts[i].text) b.push_back(std::uint8_t(~std::uint8_t(c)));
    b.push_back(0);
  }
  SetWord(b, 6, std::uint16_t(b.size()));
  std::vector<std::size_t> data_words;
  for (const auto& f : w.fields) {
    // Six bytes and three words make the 12 bytes TestFieldOffset steps by.
    b.insert(b.end(), {f.column, f.row, f.attribute, f.width, f.type, f.options});
    data_words.push_back(b.size());
    Word(b, f.data);
    Word(b, f.result);
    Word(b, 0);
  }
  Word(b, 0xFFFF);
  for (std::size_t i = 0; i < w.fields.size(); ++i) {
    const auto& f = w.fields[i];
    if (f.choice_items.empty()) continue;
    // Replaces f.data with the items' offset in the record.
    SetWord(b, data_words[i], std::uint16_t(b.size()));
    for (const auto& item : f.choice_items) {
      std::string padded = item;
      // Pads or cuts to the field width: "ab" at width 4 becomes "ab  ".
      padded.resize(f.width, ' ');
      b.insert(b.end(), padded.begin(), padded.end());
    }
    Word(b, 0xFFFF);
  }
  // Rounds up to 16 bytes: 33 becomes 48, 48 stays.
  b.resize((b.size() + 15) / 16 * 16, 0);
  return b;
}

std::uint16_t TestFieldOffset(std::span<const std::uint8_t> record, int n) {
  return std::uint16_t((record[6] | (record[7] << 8)) + n * 12);
}

}  // namespace fbrowse::testing
