// The critical-error handler on the in-memory machine: the message and drive letter in
// error_text, the dialog's answers, the choice kept between errors, and a failing file read
// that reaches the dialog.
#include "criterr/critical_error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "browser/records/data_area.h"
#include "browser/records/screen_catalogue.h"
#include "platform/key_codes.h"
#include "platform/virtual_machine.h"

namespace fbrowse::criterr {
namespace {

// Checks the handler from both ends: two tests look at the message table and the text field alone,
// and the others build a Machine and run the whole dialog. Keys are scripted before the handler
// runs, because a dialog that finds no key throws OutOfKeys. The handler's context and the runtime
// share one data area, so the tests read the message and the stored choice back from there, and
// the picture from video memory. The last two tests install the handler in the in-memory DOS and
// reach it through Read.
constexpr std::uint16_t kEnter = platform::kKeyEnter;
constexpr std::uint16_t kEsc = platform::kKeyEsc;
constexpr std::uint16_t kDown = platform::kKeyDown;
constexpr std::uint16_t kUp = platform::kKeyUp;
constexpr std::uint16_t kCtrlEnter = platform::kKeyCtrlEnter;
constexpr std::uint16_t kLetterC = platform::LetterKey('c');

// Members are initialised in the order of declaration: rt needs vm and data, and context needs rt,
// data and screens, so context has to stay last.
struct Machine {
  platform::VirtualMachine vm;
  browser::DataArea data;
  screen::Runtime rt{vm.bios, screen::AreaBytes(data)};
  browser::records::ScreenCatalogue screens;
  CriticalErrorContext context{rt, data.error_text, data.error_choice, screens.critical_error_dialog};

  Machine() {
    auto video = vm.bios.VideoMemory();
    // Fills all 80 x 25 cells with a pattern that shifts by two letters a row (80 % 26 = 2): row 0
    // starts with 'a', row 1 with 'c'. A background put back one row or column off would therefore
    // differ.
    for (int i = 0; i < 2000; ++i) {
      video[i * 2] = std::uint8_t('a' + i % 26);
      video[i * 2 + 1] = 0x07;
    }
  }
  // Takes the whole fixed-width field with its trailing blanks, so compare the result with a
  // Padded string.
  std::string ErrorText() const {
    return std::string(data.error_text.text.begin(), data.error_text.text.end());
  }
  std::string Row(int row, int column, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) {
      // A row is 160 bytes, two to a cell with the character first: row 13, column 17 is byte 13 *
      // 160 + 34 = 2114.
      s.push_back(char(vm.bios.VideoMemory()[row * 160 + (column + i) * 2]));
    }
    return s;
  }
  // The drive is fixed at 2, which is C:, and the keys are queued first because the handler reads
  // them before it returns.
  int Answer(std::uint8_t code, std::initializer_list<std::uint16_t> keys) {
    vm.bios.ScriptKeys(keys);
    return OnCriticalError(context, code, 2);
  }
};

std::string Padded(std::string s) {
  // resize would also cut a longer text without notice, so expected texts must fit the field's
  // width.
  s.resize(kErrorTextWidth, ' ');
  return s;
}

TEST(CriticalErrorMessages, AreTheSixteenTextsEachInItsOwnCopy) {
  const char* expected[kCriticalErrorCodes] = {
      "Write Protected Disk. Drive",
      "Not Supported By DOS. Drive",
      "Not Ready (Is Door Open?) Drive",
      "DOS Indicated Bad Command Entered",
      "Invalid CRC (Checksum) on Drive",
      "Bad Disk Request on Drive",
      "Disk Seek Error on Drive",
      "Disk Format Not Known on Drive",
      "Disk Sector Not Found on Drive",
      "No Paper In Printer",
      "Disk Write Error on Drive",
      "Disk Read Error on Drive",
      "General Error Drive",
      "? Error? Drive",
      "? Error? Drive",
      "Invalid Disk Change Drive",
  };
  for (std::size_t code = 0; code < kCriticalErrorCodes; ++code) {
    EXPECT_STREQ(kCriticalErrorMessages[code].data(), expected[code]) << "code " << code;
  }
  // Codes 13 and 14 have equal text, which the comparison by content above cannot tell apart;
  // comparing addresses shows that each has its own storage.
  EXPECT_NE(kCriticalErrorMessages[13].data(), kCriticalErrorMessages[14].data());
}

TEST(SetErrorText, AppendsTheDriveLetterAfterADriveMessageAndPadsTo45) {
  struct Case {
    std::uint8_t code, drive;
    std::string text;
  };
  const Case cases[] = {
      {2, 0, "Not Ready (Is Door Open?) Drive A:"},
      {11, 2, "Disk Read Error on Drive C:"},
      {0, 25, "Write Protected Disk. Drive Z:"},
      {9, 0, "No Paper In Printer"},                // no letter for the printer
      {3, 2, "DOS Indicated Bad Command Entered"},  // ends in "d": no letter
      {13, 1, "? Error? Drive B:"},
      {15, 3, "Invalid Disk Change Drive D:"},
      {16, 2, "General Error Drive C:"},  // beyond the table: the general error
      {255, 2, "General Error Drive C:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "code " << int(c.code) << " drive " << int(c.drive));
    browser::DataArea data;
    // Any cell that SetErrorText leaves unwritten still holds '#' and fails the comparison, so
    // this proves the padding.
    data.error_text.text.fill('#');
    SetErrorText(data.error_text, c.code, c.drive);
    EXPECT_EQ(std::string(data.error_text.text.begin(), data.error_text.text.end()),
              Padded(c.text));
    EXPECT_EQ(data.error_text.terminator, 0);
    EXPECT_EQ(data.error_text.width, kErrorTextWidth);
  }
}

TEST(OnCriticalError, ShowsTheMessageInTheDialogWithTheBarOnRetry) {
  Machine m;
  // With no keys scripted the exception comes out of the dialog's wait for input, which leaves the
  // dialog on the screen for the checks below.
  EXPECT_THROW((void)OnCriticalError(m.context, 2, 0), platform::OutOfKeys);  // waits in the dialog
  EXPECT_EQ(m.Row(13, 17, 45), Padded("Not Ready (Is Door Open?) Drive A:"));
  EXPECT_EQ(m.Row(16, 17, 45), Padded("Retry"));
  EXPECT_EQ(m.Row(17, 17, 45), Padded("Cancel - Return to Program"));
  // The + 1 selects the attribute byte of the cell where "Retry" begins; the bar is visible only
  // in the attributes, not in the characters.
  EXPECT_EQ(m.vm.bios.VideoMemory()[16 * 160 + 17 * 2 + 1], m.rt.input_attribute)
      << "the bar starts on Retry";
  EXPECT_EQ(m.context.error_drive, 0);
}

TEST(OnCriticalError, AnswersRetryOrFailAsTheUserChooses) {
  struct Case {
    const char* keys_name;
    std::initializer_list<std::uint16_t> keys;
    int answer;
    std::uint8_t index;
  };
  // Braced aggregate initialisation keeps the arrays behind the keys lists alive as long as cases.
  // Giving Case a constructor that stores such a list would leave it dangling. Among the rows, a
  // second Down stays on Cancel, where wrapping round would give Retry, and a letter only moves
  // the bar, so Enter must follow it.
  const Case cases[] = {
      {"Enter", {kEnter}, platform::kCriticalRetry, 0},
      {"Down Enter", {kDown, kEnter}, platform::kCriticalFail, 1},
      {"Down Up Enter", {kDown, kUp, kEnter}, platform::kCriticalRetry, 0},
      {"Down Down Enter", {kDown, kDown, kEnter}, platform::kCriticalFail, 1},
      {"c Enter", {kLetterC, kEnter}, platform::kCriticalFail, 1},
      {"Esc", {kEsc}, platform::kCriticalFail, 1},
      {"Down Esc", {kDown, kEsc}, platform::kCriticalFail, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys_name);
    Machine m;
    const std::vector<std::uint8_t> before(m.vm.bios.VideoMemory().begin(),
                                           m.vm.bios.VideoMemory().begin() + 4000);
    EXPECT_EQ(m.Answer(11, c.keys), c.answer);
    EXPECT_EQ(m.data.error_choice.index, c.index);
    // A key left over would mean that the dialog closed too early, for example on the letter
    // itself instead of on Enter.
    EXPECT_EQ(m.vm.bios.ScriptedLeft(), 0u);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), m.vm.bios.VideoMemory().begin()))
        << "the screen under the dialog is back";
    EXPECT_EQ(m.rt.state.save_index, 0);
  }
}

TEST(OnCriticalError, EachErrorAsksAfreshButCtrlEnterKeepsThePreviousChoice) {
  // One machine serves all the answers, since the choice kept in its data area from one error to
  // the next is what is tested.
  Machine m;
  EXPECT_EQ(m.Answer(11, {kCtrlEnter}), platform::kCriticalRetry) << "first error: retry";
  EXPECT_EQ(m.Answer(11, {kDown, kEnter}), platform::kCriticalFail);
  // The index stored by the answer before is 1, yet plain Enter gives Retry: the bar does not
  // start from the stored choice.
  EXPECT_EQ(m.Answer(11, {kEnter}), platform::kCriticalRetry) << "the bar is on Retry again";
  EXPECT_EQ(m.Answer(11, {kDown, kEnter}), platform::kCriticalFail);
  // The bar is on Retry here, so Fail can come only from the index 1 that the Down and Enter
  // before it stored.
  EXPECT_EQ(m.Answer(11, {kCtrlEnter}), platform::kCriticalFail) << "the previous choice";
  EXPECT_EQ(m.Answer(11, {kDown, kCtrlEnter}), platform::kCriticalFail)
      << "moving the bar stores nothing";
  EXPECT_EQ(m.Answer(11, {kEnter}), platform::kCriticalRetry);
  EXPECT_EQ(m.Answer(11, {kCtrlEnter}), platform::kCriticalRetry);
  EXPECT_EQ(m.Answer(11, {kEsc}), platform::kCriticalFail);
  EXPECT_EQ(m.Answer(11, {kCtrlEnter}), platform::kCriticalFail) << "Esc counts as Cancel";
}

TEST(OnCriticalError, AFailingReadReachesTheDialogAndRetriesOrEnds) {
  Machine m;
  InstallCriticalErrorHandler(m.vm.dos, m.context);
  platform::MemoryFile& file = m.vm.dos.AddFile("data.txt", std::string(100, 'x'));
  // The failing byte lies inside the 100-byte read, and each failed attempt uses up one of
  // failures_left.
  file.fail_offset = 50;
  file.failures_left = 2;
  const auto handle = m.vm.dos.Open("data.txt");
  ASSERT_TRUE(handle);
  std::array<std::uint8_t, 100> buffer{};

  // Two failures, each answered with Retry: the third attempt reads the data.
  m.vm.bios.ScriptKeys({kEnter, kEnter});
  EXPECT_EQ(m.vm.dos.Read(*handle, buffer), 100u);
  EXPECT_EQ(m.vm.bios.ScriptedLeft(), 0u);
  EXPECT_EQ(m.ErrorText(), Padded("Disk Read Error on Drive C:"));
  EXPECT_EQ(m.context.error_drive, platform::kDriveC);

  // A failure answered with Cancel: the read fails, and the next one goes on as usual.
  file.failures_left = 1;
  // The successful read left the position at the end of the file; without this seek the next read
  // would not reach byte 50.
  m.vm.dos.Seek(*handle, 0);
  m.vm.bios.ScriptKeys({kDown, kEnter});
  EXPECT_FALSE(m.vm.dos.Read(*handle, buffer));
  m.vm.dos.Seek(*handle, 0);
  EXPECT_EQ(m.vm.dos.Read(*handle, std::span(buffer).first(10)), 10u);
}

TEST(OnCriticalError, AFileThatKeepsFailingNeverLosesTheScreen) {
  Machine m;
  InstallCriticalErrorHandler(m.vm.dos, m.context);
  platform::MemoryFile& file = m.vm.dos.AddFile("bad.txt", std::string(10, 'x'));
  file.fail_offset = 0;
  // Far more failures than scripted keys, so only the final Esc can end the loop of retries.
  file.failures_left = 1000;
  const auto handle = m.vm.dos.Open("bad.txt");
  const std::vector<std::uint8_t> before(m.vm.bios.VideoMemory().begin(),
                                         m.vm.bios.VideoMemory().begin() + 4000);
  for (int i = 0; i < 40; ++i) m.vm.bios.ScriptKey(kEnter);
  m.vm.bios.ScriptKey(kEsc);
  std::array<std::uint8_t, 10> buffer{};
  EXPECT_FALSE(m.vm.dos.Read(*handle, buffer));
  // The first attempt and the 40 retries make 41 failures; the last of them is answered with Esc,
  // leaving 959.
  EXPECT_EQ(file.failures_left, 1000 - 41);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), m.vm.bios.VideoMemory().begin()));
  // Each dialog must release the screen it saved; one entry left behind per error would add up to
  // 41 here.
  EXPECT_EQ(m.rt.state.save_index, 0);
  EXPECT_EQ(m.rt.state.open_screen_top, 0);
}

}  // namespace
}  // namespace fbrowse::criterr
