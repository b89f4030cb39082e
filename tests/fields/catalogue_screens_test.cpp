// The system's own screens with fields, run from the catalogue: the file-name prompt's
// required check and the critical-error dialog's choice.
#include <gtest/gtest.h>

#include <cstddef>

#include "browser/records/data_area.h"
#include "browser/records/screen_catalogue.h"
#include "fields/validation.h"
#include "input/field_screen.h"
#include "screen/show_screen.h"

namespace fbrowse::testing {
namespace {

using namespace key;

// Runs catalogue records through ShowScreen with scripted keys and checks the result, the current
// screen's id and the data area that the fields write to. SetUp registers the check popups before
// anything is shown, because a failed required check opens one of them. An empty result from Show
// means that the keys ran out while a screen was still waiting, which lets a test look at that
// screen.
class CatalogueScreens : public ::testing::Test {
 protected:
  platform::VirtualMachine vm;
  browser::DataArea area;
  screen::Runtime rt{vm.bios, screen::AreaBytes(area)};
  browser::records::ScreenCatalogue catalogue;

  void SetUp() override {
    browser::records::UseCheckPopups(rt, catalogue);
    rt.info_line = catalogue.info_line;
  }
  // N is deduced from the record, so screens of different byte lengths share this helper.
  template <std::size_t N>
  std::optional<screen::Result> Show(std::array<std::uint8_t, N>& record,
                                     std::initializer_list<std::uint16_t> keys) {
    vm.bios.ScriptKeys(keys);
    return UntilOutOfKeys([&] { return screen::ShowScreen(rt, record); });
  }
  std::string Id() const {
    return std::string(rt.state.current_screen_id.begin(), rt.state.current_screen_id.end());
  }
};

TEST_F(CatalogueScreens, FileNamePromptRefusesABlankNameWithThePopup) {
  EXPECT_FALSE(Show(catalogue.file_name_prompt, {kEnter}));
  // The id is the popup's, not the prompt's 00420: the popup is on top and waiting.
  EXPECT_EQ(Id(), "00049");
}

TEST_F(CatalogueScreens, AfterThePopupInputGoesOnInTheTrimmedField) {
  const auto before = vm.bios.video().video_memory;
  // The first Enter fails the check, and Esc closes only the popup; the letters then go in from
  // the field's start.
  EXPECT_EQ(Show(catalogue.file_name_prompt, {kEnter, kEsc, Char('a'), Char('b'), kEnter}),
            screen::Result::done);
  EXPECT_EQ(std::string(area.name_entry.text.begin(), area.name_entry.text.begin() + 3),
            std::string("ab\0", 3));
  EXPECT_EQ(area.name_entry.width, 50);
  EXPECT_EQ(vm.bios.video().video_memory, before);  // prompt and popup both gone
}

TEST_F(CatalogueScreens, BlankNameIsAZeroByteAfterTheFailedCheck) {
  // The space is spent on closing the popup and never reaches the field, so byte 0 stays zero.
  EXPECT_FALSE(Show(catalogue.file_name_prompt, {kEnter, Char(' ')}));
  EXPECT_EQ(Id(), "00420");
  EXPECT_EQ(area.name_entry.text[0], 0);
  EXPECT_EQ(area.name_entry.text[1], ' ');
}

TEST_F(CatalogueScreens, SearchPromptStoresTheTrimmedText) {
  EXPECT_EQ(Show(catalogue.search_prompt, {Char('a'), Char('b'), Char('c'), kEnter}),
            screen::Result::done);
  EXPECT_EQ(std::string(area.search_text.text.begin(), area.search_text.text.begin() + 4),
            std::string("abc\0", 4));
}

TEST_F(CatalogueScreens, CriticalErrorDialogStoresTheChosenItem) {
  // 7 is no valid item, so the 1 found below must have been written by the dialog.
  area.error_choice.index = 7;
  EXPECT_EQ(Show(catalogue.critical_error_dialog, {kDown, kDown, kEnter}), screen::Result::done);
  std::string chosen(area.error_choice.chosen.text.begin(), area.error_choice.chosen.text.end());
  // The chosen text keeps its blanks, unlike the trimmed prompts: 26 characters and 19 blanks fill
  // 45.
  EXPECT_EQ(chosen, "Cancel - Return to Program" + std::string(19, ' '));
  EXPECT_EQ(area.error_choice.index, 1);
  // Esc stores nothing here, so index keeps the 1 from the run before.
  EXPECT_EQ(Show(catalogue.critical_error_dialog, {kEsc}), screen::Result::cancel);
  EXPECT_EQ(area.error_choice.index, 1);
  EXPECT_EQ(Show(catalogue.critical_error_dialog, {kEnter}), screen::Result::done);
  EXPECT_EQ(area.error_choice.index, 0);
}

}  // namespace
}  // namespace fbrowse::testing
