// What a program recorded beside a cell (a decoded character of a page) and the runtime's
// windows: a window's write covers it even when it writes the very byte and attribute it was
// recorded with, and closing the window (its saved bytes given back) shows it again; a window
// opened over another keeps it covered until the lower one closes.
#include <gtest/gtest.h>

#include "screen/cell.h"
#include "screen/save_stack.h"
#include "screen_fixture.h"

namespace fbrowse::testing {
namespace {

constexpr std::uint8_t kStandIn = 0xFE, kPageAttribute = 0x0B;
constexpr int kColumn = 10, kRow = 5;

class CoveredDecoration : public ScreenTest {
 protected:
  // A euro sign recorded at (kColumn, kRow) over its stand-in byte, as a page drawing leaves it.
  void RecordEuro() {
    auto video = vm.bios.VideoMemory();
    const std::size_t cell = kRow * 80 + kColumn;
    video[cell * 2] = kStandIn;
    video[cell * 2 + 1] = kPageAttribute;
    vm.bios.video().characters.Record(
        cell, {U'€', kStandIn, kPageAttribute, platform::CellPart::whole, 0, {}});
  }
  char32_t Shown() {
    const auto& v = vm.bios.video();
    const platform::ShownCell s =
        v.characters.Shown(kRow * 80 + kColumn, v.video_memory, true, true);
    return s.kind == platform::ShownCell::Kind::glyph ? U'■' : s.character;
  }
  // A window over the cell that writes back exactly what the cell holds.
  void OpenWindowWritingTheSameCell() {
    screen::SaveArea(rt, {kColumn - 2, kRow - 1, 6, 3});
    screen::PutCell(screen::Cells(rt), screen::CellOffset(kColumn, kRow), kStandIn,
                    kPageAttribute);
  }
  void CloseWindow() { screen::RestoreArea(rt, {kColumn - 2, kRow - 1, 6, 3}); }
};

TEST_F(CoveredDecoration, AWindowShowsItsOwnGlyphAndClosingItGivesTheCharacterBack) {
  RecordEuro();
  EXPECT_EQ(Shown(), U'€');
  OpenWindowWritingTheSameCell();
  EXPECT_EQ(Shown(), U'■') << "the window's own byte, not the page's character";
  CloseWindow();
  EXPECT_EQ(Shown(), U'€');
}

TEST_F(CoveredDecoration, AWindowOverAnotherKeepsItCoveredUntilTheLowerOneCloses) {
  RecordEuro();
  OpenWindowWritingTheSameCell();
  OpenWindowWritingTheSameCell();
  CloseWindow();
  EXPECT_EQ(Shown(), U'■') << "the first window still stands over the cell";
  CloseWindow();
  EXPECT_EQ(Shown(), U'€');
}

TEST_F(CoveredDecoration, ABarPaintedWithoutASaveCoversItForGood) {
  RecordEuro();
  screen::PutCell(screen::Cells(rt), screen::CellOffset(kColumn, kRow), kStandIn,
                  kPageAttribute);
  OpenWindowWritingTheSameCell();
  CloseWindow();
  EXPECT_EQ(Shown(), U'■') << "closing a later window gives back the bar's cell, not the page's";
}

}  // namespace
}  // namespace fbrowse::testing
