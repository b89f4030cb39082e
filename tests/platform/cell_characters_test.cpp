// The table of characters drawn beside video memory: a recorded character shows only while its
// cell holds the byte and attribute written with it, and a wide one only while both its halves
// do and lie in one row; the marks over a character show with it, if they are marks.
#include "platform/cell_characters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace fbrowse::platform {
namespace {

using Kind = ShownCell::Kind;

struct Cells {
  std::array<std::uint8_t, 16> video{};  // 8 cells
  CellCharacters table{8};

  void Write(std::size_t cell, std::uint8_t byte, std::uint8_t attribute) {
    video[cell * 2] = byte;
    video[cell * 2 + 1] = attribute;
  }
  void Draw(std::size_t cell, char32_t c, std::uint8_t byte, std::uint8_t attribute,
            CellPart part) {
    Write(cell, byte, attribute);
    table.Record(cell, {c, byte, attribute, part});
  }
  ShownCell Shown(std::size_t cell, bool left = true, bool right = true) const {
    return table.Shown(cell, video, left, right);
  }
};

TEST(CellCharacters, ARecordedCharacterShowsWhileItsCellHoldsWhatWasWritten) {
  Cells t;
  t.Draw(2, U'é', 0x82, 0x0B, CellPart::whole);
  EXPECT_EQ(t.Shown(2).kind, Kind::character);
  EXPECT_EQ(t.Shown(2).character, U'é');
  EXPECT_EQ(t.Shown(1).kind, Kind::glyph);  // nothing recorded

  t.Write(2, 0x82, 0x70);  // the same byte in another attribute: a window over it
  EXPECT_EQ(t.Shown(2).kind, Kind::glyph);
  t.Write(2, 0x20, 0x0B);  // another byte in the same attribute
  EXPECT_EQ(t.Shown(2).kind, Kind::glyph);
  t.Write(2, 0x82, 0x0B);  // the bytes given back
  EXPECT_EQ(t.Shown(2).character, U'é');

  t.table.Forget(0, 8);
  EXPECT_EQ(t.Shown(2).kind, Kind::glyph);
}

TEST(CellCharacters, AStyleShowsWhileItsCellHoldsWhatWasWritten) {
  Cells t;
  const CellStyle red{kStyleBold, TextColour::Palette(1), {}};
  t.Write(3, 'a', 0x0B);
  t.Write(4, 'b', 0x0B);
  t.table.RecordStyledGlyphs(3, 2, t.video, red);  // a styled run: the glyphs of its bytes
  t.table.Record(5, {U'€', 0xFE, 0x0B, CellPart::whole, 0, red});
  t.Write(5, 0xFE, 0x0B);
  EXPECT_EQ(t.Shown(3), (ShownCell{Kind::glyph, 0, {}, red}));
  EXPECT_EQ(t.Shown(4).style, red);
  EXPECT_EQ(t.Shown(5), (ShownCell{Kind::character, U'€', {}, red}));
  t.Write(4, 'b', 0x70);  // covered by a window: neither glyph style nor character stays
  t.Write(5, 0xFE, 0x70);
  EXPECT_EQ(t.Shown(4), ShownCell{});
  EXPECT_EQ(t.Shown(5), ShownCell{});
  t.Write(4, 'b', 0x0B);  // given back
  EXPECT_EQ(t.Shown(4).style, red);
}

TEST(CellCharacters, AWideCharacterShowsOnlyWhole) {
  Cells t;
  t.Draw(4, U'日', 0xFE, 0x0B, CellPart::left_half);
  t.Draw(5, U'日', 0xFE, 0x0B, CellPart::right_half);
  EXPECT_EQ(t.Shown(4).kind, Kind::wide);
  EXPECT_EQ(t.Shown(4).character, U'日');
  EXPECT_EQ(t.Shown(5).kind, Kind::covered);

  // Its halves on two rows of the display (or the row ending between them): neither shows it.
  EXPECT_EQ(t.Shown(4, true, false).kind, Kind::glyph);
  EXPECT_EQ(t.Shown(5, false, true).kind, Kind::glyph);

  // Half of it under a window: both cells show their bytes, and the character comes back with
  // the bytes.
  t.Write(5, 0xDB, 0x70);
  EXPECT_EQ(t.Shown(4).kind, Kind::glyph);
  EXPECT_EQ(t.Shown(5).kind, Kind::glyph);
  t.Write(5, 0xFE, 0x0B);
  EXPECT_EQ(t.Shown(4).kind, Kind::wide);

  // Halves of two different characters side by side do not make one.
  t.Draw(5, U'本', 0xFE, 0x0B, CellPart::right_half);
  EXPECT_EQ(t.Shown(4).kind, Kind::glyph);
  EXPECT_EQ(t.Shown(5).kind, Kind::glyph);
}

TEST(CellCharacters, OnlyPrintableCharactersOfTheirOwnWidthShow) {
  Cells t;
  const CellCharacter cases[] = {
      {0x1B, 0xFE, 0x0B, CellPart::whole},      // a control
      {0x9B, 0xFE, 0x0B, CellPart::whole},      // a C1 control
      {0x202E, 0xFE, 0x0B, CellPart::whole},    // a bidirectional override
      {0x0301, 0xFE, 0x0B, CellPart::whole},    // a combining mark
      {U'日', 0xFE, 0x0B, CellPart::whole},     // wide, in one cell
      {U'é', 0xFE, 0x0B, CellPart::left_half},  // narrow, in two
  };
  for (const CellCharacter& c : cases) {
    t.Draw(2, c.character, c.byte, c.attribute, c.part);
    t.Draw(3, c.character, c.byte, c.attribute,
           c.part == CellPart::left_half ? CellPart::right_half : c.part);
    EXPECT_EQ(t.Shown(2).kind, Kind::glyph) << std::hex << std::uint32_t(c.character);
    EXPECT_EQ(t.Shown(3).kind, Kind::glyph) << std::hex << std::uint32_t(c.character);
  }
}

TEST(CellCharacters, MarksShowWithTheirCharacterAndOnlyMarksThatAreDrawn) {
  Cells t;
  EXPECT_FALSE(t.table.AddMark(2, 0x0301));  // nothing recorded to draw it over
  t.Draw(2, U'e', 'e', 0x0B, CellPart::whole);
  for (char32_t m : {0x0301, 0x0323, 0x0302, 0x0308}) EXPECT_TRUE(t.table.AddMark(2, m));
  EXPECT_FALSE(t.table.AddMark(2, 0x0300));  // a fifth: no room
  const ShownCell shown = t.Shown(2);
  EXPECT_EQ(shown.kind, Kind::character);
  EXPECT_EQ(shown.character, U'e');
  EXPECT_EQ(shown.marks, (std::array<char32_t, kMaxMarks>{0x0301, 0x0323, 0x0302, 0x0308}));
  t.Write(2, 'e', 0x70);  // under a window: the byte's glyph, no marks
  EXPECT_EQ(t.Shown(2), ShownCell{});
  // Recorded again, or forgotten and recorded again: none of the old marks.
  t.Draw(2, U'e', 'e', 0x0B, CellPart::whole);
  EXPECT_EQ(t.Shown(2).marks, (std::array<char32_t, kMaxMarks>{}));
  t.table.AddMark(2, 0x0301);
  t.table.Forget(0, 8);
  t.Draw(2, U'e', 'e', 0x0B, CellPart::whole);
  EXPECT_EQ(t.Shown(2).marks, (std::array<char32_t, kMaxMarks>{}));

  // A wide character carries its marks in its left half.
  t.Draw(4, U'日', 0xFE, 0x0B, CellPart::left_half);
  t.Draw(5, U'日', 0xFE, 0x0B, CellPart::right_half);
  t.table.AddMark(4, 0x20DD);  // an enclosing circle
  EXPECT_EQ(t.Shown(4).kind, Kind::wide);
  EXPECT_EQ(t.Shown(4).marks[0], char32_t(0x20DD));

  // Whatever was recorded, a cell with anything but a drawn mark among its marks shows its
  // byte's glyph: a control, a format character, a letter, a presentation selector.
  for (char32_t bad : {char32_t(0x1B), char32_t(0x9B), char32_t(0x200D), char32_t(0x202E),
                       char32_t(U'x'), char32_t(0xFE0F), char32_t(0x110000)}) {
    t.Draw(2, U'e', 'e', 0x0B, CellPart::whole);
    t.table.AddMark(2, 0x0301);
    t.table.AddMark(2, bad);
    EXPECT_EQ(t.Shown(2), ShownCell{}) << std::hex << std::uint32_t(bad);
  }
}

TEST(CellCharacters, ForgettingSomeCellsKeepsTheOthers) {
  Cells t;
  t.Draw(1, U'é', 0x82, 0x0B, CellPart::whole);
  t.Draw(6, U'€', 0xFE, 0x0B, CellPart::whole);
  t.table.Forget(2, 3);
  EXPECT_EQ(t.Shown(1).kind, Kind::character);
  EXPECT_EQ(t.Shown(6).kind, Kind::character);
  t.table.Forget(0, 2);
  EXPECT_EQ(t.Shown(1).kind, Kind::glyph);
  EXPECT_EQ(t.Shown(6).kind, Kind::character);
  t.Draw(3, U'€', 0xFE, 0x0B, CellPart::whole);
  t.table.Forget(5, 3);
  EXPECT_EQ(t.Shown(3).kind, Kind::character);
  EXPECT_EQ(t.Shown(6).kind, Kind::glyph);
  t.table.Forget(3, 1);
  EXPECT_EQ(t.Shown(3).kind, Kind::glyph);
  t.Draw(7, U'€', 0xFE, 0x0B, CellPart::whole);  // after all was forgotten, recorded again
  EXPECT_EQ(t.Shown(7).kind, Kind::character);
  t.table.Forget(7, 1);
  EXPECT_EQ(t.Shown(7).kind, Kind::glyph);
}

// Cells recorded far apart and out of order, more stretches of them than the table keeps apart,
// in single cells and in runs, then forgotten a range at a time (inside a stretch, across
// several, at a stretch's ends): every cell shows its decoration exactly while it was recorded
// and not forgotten since, as a plain list of the cells says.
TEST(CellCharacters, ForgettingRangesOfScatteredRecordsKeepsExactlyTheRest) {
  constexpr std::size_t kCells = 6000;
  std::vector<std::uint8_t> video(kCells * 2, 0);
  CellCharacters table(kCells);
  std::vector<bool> recorded(kCells, false);
  const CellStyle bold{kStyleBold, {}, {}};
  std::uint32_t seed = 12345;
  auto next = [&](std::uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  auto check = [&](const char* when) {
    for (std::size_t cell = 0; cell < kCells; ++cell)
      ASSERT_EQ(table.Current(cell, video) != nullptr, bool(recorded[cell]))
          << when << ", cell " << cell;
  };
  for (int round = 0; round < 6; ++round) {
    for (int i = 0; i < 300; ++i) {
      const std::size_t cell = next(kCells);
      video[cell * 2] = 'a';
      video[cell * 2 + 1] = 0x0B;
      switch (next(3)) {
        case 0:
          table.Record(cell, {U'é', 'a', 0x0B, CellPart::whole});
          recorded[cell] = true;
          break;
        case 1:
          table.Record(cell, 0, 'a', 0x0B, CellPart::whole, kStyleUnderline, {}, {});
          recorded[cell] = true;
          break;
        default: {
          const std::size_t count = std::min<std::size_t>(1 + next(30), kCells - cell);
          for (std::size_t k = cell; k < cell + count; ++k) {
            video[k * 2] = 'b';
            video[k * 2 + 1] = 0x0B;
            recorded[k] = true;
          }
          table.RecordStyledGlyphs(cell, count, video, bold);
          break;
        }
      }
    }
    check("recorded");
    for (int i = 0; i < 40; ++i) {
      const std::size_t first = next(kCells), count = next(i % 4 == 0 ? 2 : 400);
      table.Forget(first, count);
      for (std::size_t k = first; k < std::min(kCells, first + count); ++k) recorded[k] = false;
    }
    check("forgotten in part");
  }
  table.Forget(0, kCells);
  std::fill(recorded.begin(), recorded.end(), false);
  check("all forgotten");
}

TEST(CellCharacters, CellsOutsideTheTableAreNeverRecorded) {
  Cells t;
  t.table.Record(8, {U'é', 0x82, 0x0B, CellPart::whole});
  t.table.Forget(6, 100);
  EXPECT_EQ(t.table.Current(8, t.video), nullptr);
  EXPECT_EQ(t.Shown(7).kind, Kind::glyph);
}

}  // namespace
}  // namespace fbrowse::platform
