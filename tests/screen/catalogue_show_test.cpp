// The system's own screens shown through the runtime: the start screen gives back the screen and
// colours whatever was painted while it was open, the message-clear bar blanks its cells in its
// own attribute, and the required popup over the search prompt leaves the prompt as it was.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "browser/records/screen_catalogue.h"
#include "fields/validation.h"
#include "platform/key_codes.h"
#include "screen/show_screen.h"
#include "screen_fixture.h"
#include "screen_text.h"

namespace fbrowse::testing {
namespace {

using screen::kYes;
using screen::Result;

class CatalogueShowTest : public ScreenTest {
 protected:
  template <std::size_t N>
  Result Show(std::array<std::uint8_t, N>& record, std::uint8_t paint_only = 0,
              std::uint8_t keep_screen = 0) {
    rt.state.paint_only = paint_only;
    rt.state.keep_screen = keep_screen;
    return screen::ShowScreen(rt, record);
  }
  template <std::size_t N>
  void PaintBar(std::array<std::uint8_t, N>& record) {
    Show(record, kYes, kYes);
  }
  std::string Cells(int column, int row, int columns) {
    return ScreenTextWithAttributes(vm.bios.VideoMemory(), {column, row, columns, 1});
  }

  browser::records::ScreenCatalogue catalogue;
};

// The registers that the sixteen text colours use.
std::vector<std::uint8_t> TextColours(const platform::VideoState& video) {
  std::vector<std::uint8_t> out;
  for (int reg : {0, 1, 2, 3, 4, 5, 7, 0x14, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F}) {
    for (int c = 0; c < 3; ++c) out.push_back(video.colour_registers[std::size_t(reg * 3 + c)]);
  }
  return out;
}

TEST_F(CatalogueShowTest, StartScreenGivesBackTheScreenAndColoursWhateverWasShownMeanwhile) {
  const auto dos_screen = Video();
  const auto dos_colours = TextColours(vm.bios.video());

  EXPECT_EQ(Show(catalogue.start_screen, kYes), Result::done);
  EXPECT_EQ(Cells(0, 12, 3), "{0B}   \n");
  EXPECT_NE(TextColours(vm.bios.video()), dos_colours) << "the system's colours are in";
  EXPECT_EQ(vm.bios.video().colour_registers[1 * 3 + 2], 29) << "colour 1 is 0, 5, 29";

  PaintBar(catalogue.title_line);
  PaintBar(catalogue.key_help_line);
  PaintBar(catalogue.message_clear_bar);
  EXPECT_EQ(Cells(0, 24, 24), "{87}" + std::string(22, ' ') + "{1B} F\n")
      << "the bar blanks 22 cells in 87h, not in the key-help line's 1Bh";
  const auto page = Video();
  vm.bios.ScriptKey(platform::LetterKey('a'));
  EXPECT_EQ(Show(catalogue.help_page), Result::done);
  EXPECT_EQ(Video(), page) << "the help page gives the page back";
  PaintBar(catalogue.end_of_file_message);
  PaintBar(catalogue.searching_message);

  EXPECT_EQ(Show(catalogue.start_screen), Result::cancel) << "the exit call closes it";
  EXPECT_EQ(Video(), dos_screen);
  EXPECT_EQ(TextColours(vm.bios.video()), dos_colours);
  EXPECT_EQ(rt.state.save_index, 0);
  EXPECT_EQ(rt.state.open_screen_top, 0);
}

// A keyboard that keeps what the screen and the SaveStack hold at each wait.
struct ScreenAtWaitBios : platform::VirtualBios {
  void WaitForInput() override {
    const auto video = VideoMemory();
    screens.emplace_back(video.begin(), video.begin() + 4000);
    if (rt != nullptr) {
      const auto& s = rt->state;
      const std::size_t d = s.save_index / 2;
      last_save_size.push_back(d == 0 ? 0 : s.save_pointers[d] - s.save_pointers[d - 1]);
    }
    VirtualBios::WaitForInput();
  }
  screen::Runtime* rt = nullptr;
  std::vector<std::vector<std::uint8_t>> screens;
  std::vector<int> last_save_size;
};

TEST(CatalogueShow, RequiredPopupOverTheSearchPromptLeavesThePromptAsItWas) {
  ScreenAtWaitBios bios;
  browser::DataArea data;
  screen::Runtime rt(bios, screen::AreaBytes(data));
  browser::records::ScreenCatalogue catalogue;
  browser::records::UseCheckPopups(rt, catalogue);
  bios.rt = &rt;
  for (int cell = 0; cell < 2000; ++cell)
    bios.VideoMemory()[std::size_t(cell * 2)] = 'a' + cell % 26;
  const std::vector<std::uint8_t> before(bios.VideoMemory().begin(),
                                         bios.VideoMemory().begin() + 4000);

  // Enter on the blank field: the popup; any key closes it; Esc leaves the prompt.
  bios.ScriptKeys({platform::kKeyEnter, platform::LetterKey('a'), platform::kKeyEsc});
  EXPECT_EQ(screen::ShowScreen(rt, catalogue.search_prompt), Result::cancel);
  ASSERT_EQ(bios.screens.size(), 3u);
  const auto& prompt = bios.screens[0];
  const auto& popup = bios.screens[1];
  EXPECT_EQ(bios.screens[2], prompt) << "the prompt is exactly as before the popup";
  EXPECT_EQ(bios.last_save_size[1], 4000) << "the popup saves the whole screen";
  // The field's first cell is column 3, row 21: the popup stands at column 4, rows 20 to 22.
  EXPECT_EQ(ScreenText(popup, {4, 20, 22, 3}),
            "??????????????????????\n? (!) Cannot be empty?\n??????????????????????\n");
  for (int row = 0; row < 25; ++row) {
    const bool covered = row >= 20 && row <= 23;  // the popup and its shadow
    if (covered) continue;
    EXPECT_EQ(ScreenTextWithAttributes(popup, {0, row, 80, 1}),
              ScreenTextWithAttributes(prompt, {0, row, 80, 1}))
        << "row " << row;
  }
  EXPECT_EQ(
      std::vector<std::uint8_t>(bios.VideoMemory().begin(), bios.VideoMemory().begin() + 4000),
      before);
}

}  // namespace
}  // namespace fbrowse::testing
