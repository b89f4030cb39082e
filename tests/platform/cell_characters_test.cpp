// The table of characters drawn beside video memory: a recorded character shows only while its
// cell holds the byte and attribute written with it, and a wide one only while both its halves
// do and lie in one row.
#include "platform/cell_characters.h"

#include <gtest/gtest.h>

#include <array>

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

TEST(CellCharacters, CellsOutsideTheTableAreNeverRecorded) {
  Cells t;
  t.table.Record(8, {U'é', 0x82, 0x0B, CellPart::whole});
  t.table.Forget(6, 100);
  EXPECT_EQ(t.table.Current(8, t.video), nullptr);
  EXPECT_EQ(t.Shown(7).kind, Kind::glyph);
}

}  // namespace
}  // namespace fbrowse::platform
