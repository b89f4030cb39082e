#include "platform/drawn_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fbrowse::platform {
namespace {

// A screen of one-cell rows: each letter a row's character byte ('.': attribute 0x07 blank).
struct Screen {
  explicit Screen(const std::string& rows) : bytes(rows.size() * 2), characters(rows.size()) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
      bytes[r * 2] = std::uint8_t(rows[r]);
      bytes[r * 2 + 1] = 0x07;
    }
  }
  // With each row's fingerprint, as the backend makes them, or without (compared byte by byte).
  std::vector<RowImage> Images(bool fingerprinted = false) const {
    std::vector<RowImage> images;
    for (std::size_t r = 0; r < characters.size(); ++r) {
      const auto row = std::span(bytes).subspan(r * 2, 2);
      images.push_back({row, &characters[r], fingerprinted ? RowFingerprint(row) : 0});
    }
    return images;
  }
  std::vector<std::uint8_t> bytes;
  std::vector<RowCharacters> characters;
};

DrawnRows Drawn(const std::string& rows, bool fingerprinted = false) {
  DrawnRows drawn;
  drawn.Resize(1, int(rows.size()));
  Screen s(rows);
  const auto images = s.Images(fingerprinted);
  for (int r = 0; r < int(rows.size()); ++r) drawn.Store(r, images[std::size_t(r)]);
  return drawn;
}

TEST(DrawnRows, FindsTheMoveThatKeepsTheMostRows) {
  struct Case {
    std::string drawn, now;
    RowMove move;
  } cases[] = {
      {"Tabcdefg_", "Tbcdefgh_", {1, 7, 1}},   // a line down: the body moves up
      {"Tabcdefg_", "Tcdefghi_", {1, 7, 2}},   // two lines
      {"Tabcdefg_", "Tzabcdef_", {1, 7, -1}},  // a line up
      {"Tabcdefg_", "Tabcxefg_", {}},          // one row changed: nothing moved
      {"Tabcdefg_", "Tstuvwxy_", {}},          // a new page
      {"Taaaaaaa_", "Taaaaaab_", {}},          // repeated rows: only the last changed
      {"Tabcdefg_", "Ubcdefgh_", {1, 7, 1}},   // the title changed too
      {"Tabcdefg_", "Tzabcdef=", {1, 7, -1}},  // and the last line
      {"Tab_", "Tbc_", {}},                    // too few rows to be worth a scroll
  };
  for (const bool fingerprinted : {false, true}) {
    for (const Case& c : cases) {
      DrawnRows drawn = Drawn(c.drawn, fingerprinted);
      Screen now(c.now);
      const auto images = now.Images(fingerprinted);
      int first = -1, last = -1;
      for (int r = 0; r < int(images.size()); ++r) {
        if (!drawn.Matches(r, images[std::size_t(r)])) {
          if (first < 0) first = r;
          last = r;
        }
      }
      const RowMove move = FindRowMove(drawn, images, first, last);
      EXPECT_EQ(move.by, c.move.by) << c.drawn << " -> " << c.now;
      if (move.by == 0) continue;
      EXPECT_EQ(move.top, c.move.top) << c.drawn << " -> " << c.now;
      EXPECT_EQ(move.bottom, c.move.bottom) << c.drawn << " -> " << c.now;
      // After the move the rows it kept match, and those it brought in are to be drawn.
      drawn.Move(move);
      for (int r = move.top; r <= move.bottom; ++r) {
        const bool brought_in = move.by > 0 ? r > move.bottom - move.by : r < move.top - move.by;
        EXPECT_EQ(drawn.Matches(r, images[std::size_t(r)]), !brought_in)
            << c.drawn << " -> " << c.now << " row " << r;
        EXPECT_EQ(drawn.Known(r), !brought_in) << c.drawn << " -> " << c.now << " row " << r;
        if (!brought_in) {
          EXPECT_EQ(drawn.Bytes(r)[0], std::uint8_t(c.now[std::size_t(r)]))
              << c.now << " row " << r;
        }
      }
      // The rows that differ now (those brought in, and any other) are drawn and stored, the
      // ones brought in in the places the move freed: every row then holds what it shows.
      for (int r = 0; r < int(images.size()); ++r) {
        if (!drawn.Matches(r, images[std::size_t(r)])) drawn.Store(r, images[std::size_t(r)]);
      }
      for (int r = 0; r < int(images.size()); ++r)
        EXPECT_EQ(drawn.Bytes(r)[0], std::uint8_t(c.now[std::size_t(r)])) << c.now << " row " << r;
    }
  }
}

// A fingerprint that differs tells rows apart at once; the same fingerprint is not taken for
// the same bytes: they are compared.
TEST(DrawnRows, RowsWithTheSameFingerprintAreComparedByteByByte) {
  std::vector<std::uint8_t> a(800, ' '), b = a;
  b[799] = 0x70;
  EXPECT_NE(RowFingerprint(a), RowFingerprint(b));
  EXPECT_EQ(RowFingerprint(a), RowFingerprint(std::vector<std::uint8_t>(a)));
  // Words that trade places within the row change it.
  std::vector<std::uint8_t> c = a, d = a;
  c[0] = 'x', d[32] = 'x';
  EXPECT_NE(RowFingerprint(c), RowFingerprint(d));
  RowCharacters none;
  DrawnRows drawn;
  drawn.Resize(400, 1);
  drawn.Store(0, {a, &none, 7});
  EXPECT_TRUE(drawn.Matches(0, {a, &none, 7}));
  EXPECT_FALSE(drawn.Matches(0, {a, &none, 8})) << "another fingerprint";
  EXPECT_FALSE(drawn.Matches(0, {b, &none, 7})) << "the same fingerprint, other bytes";
  EXPECT_TRUE(drawn.Matches(0, {a, &none, 0})) << "no fingerprint: the bytes decide";
}

// Rows made with their tails (the backend's images) match exactly the rows with the same
// bytes: those that differ only in where their blanks begin, in the cell their tail repeats,
// before it, or in a cell of the tail itself are told apart, whichever way they were stored.
TEST(DrawnRows, RowsWithTailsMatchExactlyTheSameBytes) {
  auto row = [](const std::string& text, std::uint8_t tail_attribute = 0x07) {
    std::vector<std::uint8_t> bytes;
    for (const char c : text) {
      bytes.push_back(c == '.' ? ' ' : std::uint8_t(c));
      bytes.push_back(c == '.' ? tail_attribute : 0x07);
    }
    return bytes;
  };
  const std::string blanks(70, '.');
  const std::vector<std::uint8_t> drawn_row = row("commit 1" + blanks);
  struct Case {
    std::vector<std::uint8_t> now;
    bool same;
    const char* what;
  } cases[] = {
      {row("commit 1" + blanks), true, "the same bytes"},
      {row("commit 12" + blanks.substr(1)), false, "the text runs one cell further"},
      {row("commit ." + blanks + "."), false, "the tail begins a cell earlier"},
      {row("commit 2" + blanks), false, "a cell before the tail"},
      {row("commit 1" + blanks, 0x70), false, "the tail's attribute"},
      {row("commit 1" + blanks.substr(0, 30) + "x" + blanks.substr(31)), false,
       "a cell inside the tail"},
      {row("commit 1" + blanks.substr(1) + "x"), false, "the last cell"},
      {row(std::string(78, '.')), false, "a blank row"},
  };
  RowCharacters none;
  for (const bool stored_with_tail : {true, false}) {
    DrawnRows drawn;
    drawn.Resize(78, 1);
    drawn.Store(0, stored_with_tail ? MakeRowImage(drawn_row, &none) : RowImage{drawn_row, &none});
    for (const Case& c : cases) {
      EXPECT_EQ(drawn.Matches(0, MakeRowImage(c.now, &none)), c.same) << c.what;
      EXPECT_EQ(drawn.Matches(0, RowImage{c.now, &none}), c.same) << c.what << ", byte by byte";
    }
  }
  EXPECT_EQ(RowTailFrom(row("ab" + blanks)), 2);
  EXPECT_EQ(RowTailFrom(row(std::string(40, '.'))), 0);
  EXPECT_EQ(RowTailFrom(row(std::string(33, '.') + "x")), 33);
  EXPECT_EQ(RowTailFrom({}), 0);
}

TEST(DrawnRows, RowsDifferInTheirRecordedCharactersAsInTheirBytes) {
  DrawnRows drawn = Drawn("Tab_");
  Screen now("Tab_");
  now.characters[1].push_back({0, ShownCell{ShownCell::Kind::character, U'\u00E9'}});
  const auto images = now.Images();
  EXPECT_TRUE(drawn.Matches(0, images[0]));
  EXPECT_FALSE(drawn.Matches(1, images[1]));
  drawn.Store(1, images[1]);
  EXPECT_TRUE(drawn.Matches(1, images[1]));
  drawn.Forget();
  EXPECT_FALSE(drawn.Matches(0, images[0]));
}

}  // namespace
}  // namespace fbrowse::platform
