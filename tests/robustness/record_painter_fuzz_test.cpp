// Random records that the RecordBuilder accepts, shown and closed: whatever their windows,
// runs, texts, palettes and fields, the screen, the colours and the cursor come back exactly.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "browser/records/data_area.h"
#include "platform/key_codes.h"
#include "platform/virtual_machine.h"
#include "screen/record_format.h"
#include "screen/records/record_builder.h"
#include "screen/runtime.h"
#include "screen/show_screen.h"

namespace fbrowse::screen::records {
namespace {

using browser::DataArea;

constexpr std::array<std::uint8_t, 16> kTextColourRegisters = {
    0, 1, 2, 3, 4, 5, 0x14, 7, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

std::vector<std::uint8_t> Colours(const platform::VirtualBios& bios) {
  std::vector<std::uint8_t> rgb(48);
  for (std::size_t i = 0; i < 16; ++i)
    bios.ReadColourRegisters(kTextColourRegisters[i], std::span(rgb).subspan(i * 3, 3));
  return rgb;
}

struct Made {
  RecordBuilder builder;
  std::string description;
  bool palette = false;
};

Made RandomRecord(std::mt19937& rng) {
  Made m;
  std::ostringstream d;
  RecordBuilder& r = m.builder;
  Window w;
  w.width = std::uint8_t(1 + rng() % 80);
  w.height = std::uint8_t(1 + rng() % 25);
  w.column = std::uint8_t(rng() % (81 - w.width));
  w.row = std::uint8_t(rng() % (26 - w.height));
  if (rng() % 2) w.flags |= window_flag::shadow;
  if (rng() % 4 == 0) w.flags |= window_flag::bar;
  std::array<std::uint8_t, kPaletteBlockSize> palette{};
  if (rng() % 3 == 0) {
    for (auto& c : palette) c = std::uint8_t(rng() % 64);
    r.SetPalette(palette);
    w.flags |= window_flag::palette;
    m.palette = true;
  }
  w.screen_id = "00077";
  r.SetWindow(w);
  d << "window " << int(w.column) << "," << int(w.row) << " " << int(w.width) << "x"
    << int(w.height) << " flags " << std::hex << int(w.flags) << std::dec;
  // Runs that cover the window, of random lengths and attributes; only a window as wide as
  // the screen may have runs that go on into the next row.
  const std::size_t stretch = w.width == 80 ? std::size_t(80) * w.height : w.width;
  const std::size_t parts = w.width == 80 ? 1 : w.height;
  for (std::size_t part = 0; part < parts; ++part) {
    for (std::size_t left = stretch; left > 0;) {
      std::size_t n = 1 + rng() % std::min<std::size_t>(left, 255);
      r.Then(std::uint8_t(rng()), std::uint8_t(n));
      left -= n;
    }
  }
  // Texts inside the window, any bytes but FFh.
  for (int t = int(rng() % 5); t > 0; --t) {
    std::uint8_t row = std::uint8_t(rng() % w.height);
    std::uint8_t column = std::uint8_t(rng() % w.width);
    std::size_t length = 1 + rng() % (w.width - column);
    Chars text;
    for (std::size_t i = 0; i < length; ++i) text.bytes.push_back(std::uint8_t(rng() % 255));
    r.Text(column, row, text, rng() % 2 ? -1 : int(rng() % 256));
    d << "; text at " << int(column) << "," << int(row) << " of " << length;
  }
  // A text field, and display fields beside it.
  if (w.width >= 2 && rng() % 2) {
    std::uint8_t width = std::uint8_t(1 + rng() % std::min<int>(32, w.width - 1));
    std::uint8_t column = std::uint8_t(rng() % (w.width - width + 1));
    std::uint8_t row = std::uint8_t(rng() % w.height);
    r.AddField({.column = column,
                .row = row,
                .attribute = std::uint8_t(rng()),
                .width = width,
                .type = field_type::text,
                .data = offsetof(DataArea, search_text)});
    d << "; text field at " << int(column) << "," << int(row) << " of " << int(width);
    for (int f = int(rng() % 3); f > 0; --f) {
      std::uint8_t dw = std::uint8_t(1 + rng() % std::min<int>(50, w.width));
      r.AddField({.column = std::uint8_t(rng() % (w.width - dw + 1)),
                  .row = std::uint8_t(rng() % w.height),
                  .attribute = std::uint8_t(rng()),
                  .width = dw,
                  .type = field_type::display,
                  .data = offsetof(DataArea, name_entry)});
      d << "; display field of " << int(dw);
    }
  }
  m.description = d.str();
  return m;
}

TEST(RecordPainterRobustness, RandomRecordsShownAndClosedGiveTheScreenBack) {
  for (std::uint32_t seed = 1; seed <= 1500; ++seed) {
    std::mt19937 rng(seed);
    Made made = RandomRecord(rng);
    SCOPED_TRACE("seed " + std::to_string(seed) + ": " + made.description);
    ASSERT_EQ(made.builder.Check(), RecordError::none);
    std::vector<std::uint8_t> record = made.builder.Build();

    platform::VirtualMachine vm;
    auto data = std::make_unique<DataArea>();
    for (auto& c : data->name_entry.text) c = std::uint8_t(rng());
    Runtime rt(vm.bios, AreaBytes(*data));
    auto video = vm.bios.VideoMemory();
    for (int i = 0; i < 4000; ++i) video[std::size_t(i)] = std::uint8_t(rng());
    vm.bios.SetCursorPosition(0, std::uint8_t(rng() % 25), std::uint8_t(rng() % 80));
    const std::vector<std::uint8_t> screen(video.begin(), video.begin() + 4000);
    const std::vector<std::uint8_t> colours = Colours(vm.bios);
    const platform::CursorPosition cursor = vm.bios.GetCursorPosition(0);
    const std::vector<std::uint8_t> stored = record;

    static const std::uint16_t kEditKeys[] = {0x1E61, 0x3062, 0x4B00, 0x4D00,
                                              0x4700, 0x5300, 0x5200, 0x0E08};
    for (int k = int(rng() % 6); k > 0; --k) vm.bios.ScriptKey(kEditKeys[rng() % 8]);
    vm.bios.ScriptKey(rng() % 2 ? 0x011B : 0x1C0D);
    try {
      ShowScreen(rt, record);
    } catch (const platform::OutOfKeys&) {
      FAIL() << "the screen waited for more keys than were given";
    }
    for (std::size_t i = 0; i < screen.size(); ++i) {
      if (screen[i] != video[i]) {
        ADD_FAILURE() << "the screen did not come back: row " << i / 160 << " column "
                      << i % 160 / 2 << (i % 2 ? " attribute" : " character");
        break;
      }
    }
    EXPECT_EQ(Colours(vm.bios), colours);
    EXPECT_EQ(vm.bios.GetCursorPosition(0).row, cursor.row);
    EXPECT_EQ(vm.bios.GetCursorPosition(0).column, cursor.column);
    EXPECT_EQ(vm.bios.video().cursor_shape, platform::kCursorNormal);
    EXPECT_EQ(rt.state.save_index, 0);
    // Only a PaletteBlock may keep changed contents.
    if (!made.palette) {
      EXPECT_EQ(record, stored) << "the record was not put back";
    }
    if (::testing::Test::HasFailure()) break;
  }
}

}  // namespace
}  // namespace fbrowse::screen::records

namespace fbrowse::screen::records {
namespace {

using browser::DataArea;

// Shows `record` over a patterned screen, closes it with Esc, and reports every cell that did
// not come back.
void ExpectScreenGivenBack(std::vector<std::uint8_t> record) {
  platform::VirtualMachine vm;
  auto data = std::make_unique<DataArea>();
  Runtime rt(vm.bios, AreaBytes(*data));
  auto video = vm.bios.VideoMemory();
  for (int i = 0; i < 4000; ++i) video[std::size_t(i)] = std::uint8_t(i % 2 ? 0x5A : 'x');
  const std::vector<std::uint8_t> screen(video.begin(), video.begin() + 4000);
  vm.bios.ScriptKey(platform::kKeyEsc);
  ShowScreen(rt, record);
  for (std::size_t i = 0; i < screen.size(); ++i) {
    if (screen[i] != video[i]) {
      ADD_FAILURE() << "row " << i / 160 << " column " << i % 160 / 2
                    << (i % 2 ? " attribute" : " character");
    }
  }
}

// A shadowed window that reaches the right edge: its shadow cells past column 79 would land on
// the first two cells of the next rows, which the close does not put back.
TEST(RecordPainterRobustness, ShadowPastTheRightEdgeIsGivenBack) {
  RecordBuilder r;
  r.SetWindow({.column = 2,
               .row = 0,
               .width = 78,
               .height = 2,
               .flags = window_flag::shadow,
               .screen_id = "00077"});
  r.Row(0, {{78, 0x1F}});
  r.Row(1, {{78, 0x1F}});
  ExpectScreenGivenBack(r.Build());
}

// A shadowed window 78 columns wide saves no room for its shadow (columns 78 and 79 of rows 6
// to 12 here), so that shadow must not be drawn. Found as seed 545 of the random records.
TEST(RecordPainterRobustness, ShadowOfAWindowWithAFieldIsGivenBack) {
  RecordBuilder r;
  r.SetWindow({.column = 0,
               .row = 5,
               .width = 78,
               .height = 7,
               .flags = window_flag::shadow,
               .screen_id = "00077"});
  for (std::uint8_t row = 0; row < 7; ++row) r.Row(row, {{78, 0x1F}});
  r.AddField({.column = 6,
              .row = 4,
              .attribute = 0x30,
              .width = 19,
              .type = field_type::text,
              .data = offsetof(DataArea, search_text)});
  ExpectScreenGivenBack(r.Build());
}

}  // namespace
}  // namespace fbrowse::screen::records
