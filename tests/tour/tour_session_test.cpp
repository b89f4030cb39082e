// Whole tour sessions on the in-memory machine: every field entered and stored, the log of
// stored values, the check popups and the screen given back after each, and the screen the
// tour found given back when it ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/key_codes.h"
#include "platform/virtual_machine.h"
#include "screen/screen_text.h"
#include "tour/run_tour.h"

namespace fbrowse::tour {
namespace {

namespace fs = std::filesystem;
using fbrowse::testing::Region;
using fbrowse::testing::ScreenText;

constexpr std::uint16_t Key(std::uint8_t scan) {
  return platform::KeyCode(scan, 0);
}
constexpr std::uint16_t kTab = platform::kKeyTab, kEnter = platform::kKeyEnter;
constexpr std::uint16_t kEsc = platform::kKeyEsc, kCtrlEnter = platform::kKeyCtrlEnter;
constexpr std::uint16_t kDown = Key(platform::kScanDown), kRight = Key(platform::kScanRight);
constexpr std::uint16_t kDel = Key(platform::kScanDel);

std::vector<std::uint16_t> Typed(const std::string& text) {
  std::vector<std::uint16_t> keys;
  for (char c : text) keys.push_back(std::uint8_t(c));
  return keys;
}
std::vector<std::uint16_t> operator+(std::vector<std::uint16_t> a,
                                     const std::vector<std::uint16_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The log window's stream area: 20 columns of 18 rows right of the form.
constexpr Region kLogArea{57, 3, 20, 18};

class TourSession : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/fbrowse-tour-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    for (const char* name : {"Apple", "Banana", "Cherry", "readme.txt"}) {
      close(open((dir_ / name).c_str(), O_CREAT | O_WRONLY, 0600));
    }
    // What the shell had on the screen.
    auto video = vm.bios.VideoMemory();
    for (std::size_t i = 0; i < 4000; i += 2) {
      video[i] = std::uint8_t('a' + i / 2 % 26);
      video[i + 1] = 0x07;
    }
    shell_ = ScreenText(video);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the tour with `keys`; true when it ended (through terminate), false when it waited
  // for a key after the last one.
  bool Run(const std::vector<std::uint16_t>& keys) {
    for (std::uint16_t k : keys) vm.bios.ScriptKey(k);
    try {
      RunTour(vm.dos, vm.bios, dir_.c_str());
    } catch (const platform::OutOfKeys&) {
      return false;
    } catch (const platform::Terminated& t) {
      exit_code_ = t.code;
      return true;
    }
    return true;
  }
  std::string Screen(Region region = {}) { return ScreenText(vm.bios.VideoMemory(), region); }

  platform::VirtualMachine vm;
  fs::path dir_;
  std::string shell_;
  int exit_code_ = -1;
};

// To the count field: past the name (its starting text cut back to "Bob"), Blue, Medium.
const std::vector<std::uint16_t> kToCount =
    Typed("Bob") +
    std::vector<std::uint16_t>{kDel, kDel, kDel, kDel, kTab, kDown, kDown, kTab, kRight, kTab};

TEST_F(TourSession, EveryFieldIsStoredAndTheLogShowsWhatEachHolds) {
  const auto keys = kToCount + std::vector<std::uint16_t>{kDel, kDel} + Typed("42") +
                    std::vector<std::uint16_t>{kTab, kTab, kDown, kRight, kEnter};
  ASSERT_FALSE(Run(keys));
  // The newest line at the bottom of the area, the rows above it still blank.
  EXPECT_EQ(Screen({57, 13, 20, 8}),
            "                    \n"
            "-- form 1 left --   \n"
            "Name   Bob          \n"
            "Colour 2 Blue       \n"
            "Size   1 Medium     \n"
            "Count  42           \n"
            "Answer YES          \n"
            "File   2 Banana     \n")
      << Screen();
  EXPECT_EQ(Screen({57, 21, 20, 1}), "Key=back  Esc=leave \n");
}

TEST_F(TourSession, TheLogGrowsAndScrollsOverSeveralForms) {
  std::vector<std::uint16_t> keys;
  // Three forms left at once with Ctrl+Enter, each followed by a key that closes the log.
  for (int k = 0; k < 3; ++k) keys = keys + std::vector<std::uint16_t>{kCtrlEnter, 'x'};
  keys.push_back(kCtrlEnter);
  ASSERT_FALSE(Run(keys));
  // 28 lines: the area shows the last 18 (from the second form's fourth), the fourth form's at
  // the bottom.
  const std::string log = Screen(kLogArea);
  EXPECT_EQ(log.substr(0, 21), "Size   -            \n") << log;
  EXPECT_NE(log.find("-- form 3 left --"), std::string::npos) << log;
  EXPECT_EQ(log.substr(log.size() - 2 * 21), "Answer YES          \nFile   -            \n") << log;
  EXPECT_EQ(log.find("-- form 1 left --"), std::string::npos) << log;
}

TEST_F(TourSession, AFullLogStartsAgainFromTheLinesItShows) {
  // 4 blocks of 204 lines: the 117th form fills them, and the log starts again.
  constexpr int kForms = 116;
  std::vector<std::uint16_t> keys;
  for (int k = 0; k < kForms; ++k) keys = keys + std::vector<std::uint16_t>{kCtrlEnter, 'x'};
  keys.push_back(kCtrlEnter);
  ASSERT_FALSE(Run(keys));
  const std::string log = Screen(kLogArea);
  // The last 18 lines: the end of one form, and two whole forms.
  std::string expected;
  const auto row = [](std::string text) {
    text.resize(20, ' ');
    return text + "\n";
  };
  const std::vector<std::string> form_lines{"Name   Visitor", "Colour -",   "Size   -",
                                            "Count  10",      "Answer YES", "File   -"};
  for (int k = 2; k < 6; ++k) expected += row(form_lines[std::size_t(k)]);
  for (int form : {kForms, kForms + 1}) {
    expected += row("-- form " + std::to_string(form) + " left --");
    for (const std::string& line : form_lines) expected += row(line);
  }
  EXPECT_EQ(log, expected);
}

TEST_F(TourSession, ChecksRefuseBadInputWithAPopupAndGiveTheScreenBack) {
  struct Case {
    const char* what;
    std::vector<std::uint16_t> entry;  // keys in the count field, before Tab
    const char* popup;
  };
  const std::vector<Case> cases{
      {"letters", Typed("4x"), "Not a number"},
      {"above the maximum", std::vector<std::uint16_t>{kDel, kDel} + Typed("501"),
       "Number too large"},
      {"below the minimum", std::vector<std::uint16_t>{kDel} + Typed("0"), "Below minimum"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(Run(kToCount + c.entry));
    const std::string typed = Screen();
    ASSERT_FALSE(Run(kToCount + c.entry + std::vector<std::uint16_t>{kTab}));
    EXPECT_NE(Screen().find(c.popup), std::string::npos) << Screen();
    ASSERT_FALSE(Run(kToCount + c.entry + std::vector<std::uint16_t>{kTab, 'z'}));
    EXPECT_EQ(Screen(), typed) << "the popup's key gives the screen back";
  }
  // Five digits fill the field, which is then checked at once: beyond 16 bits.
  ASSERT_FALSE(Run(kToCount + Typed("99999")));
  EXPECT_NE(Screen().find("Number too large"), std::string::npos) << Screen();
  // A blank name, and an answer that is not one of the values (checked when typed full).
  ASSERT_FALSE(Run(std::vector<std::uint16_t>(7, kDel) + std::vector<std::uint16_t>{kTab}));
  EXPECT_NE(Screen().find("Cannot be empty"), std::string::npos) << Screen();
  ASSERT_FALSE(Run(kToCount + std::vector<std::uint16_t>{kTab} + Typed("no!")));
  EXPECT_NE(Screen().find("Not an option"), std::string::npos) << Screen();
  // Ctrl+Enter checks the fields from the current one on: the blank name is found.
  ASSERT_FALSE(Run(std::vector<std::uint16_t>(7, kDel) + std::vector<std::uint16_t>{kCtrlEnter}));
  EXPECT_NE(Screen().find("Cannot be empty"), std::string::npos) << Screen();
}

TEST_F(TourSession, EscLeavesAndTheScreenFoundIsBack) {
  for (const auto& keys :
       {std::vector<std::uint16_t>{kEsc}, std::vector<std::uint16_t>{kCtrlEnter, kEsc},
        std::vector<std::uint16_t>{kCtrlEnter, 'x', kEsc}}) {
    auto video = vm.bios.VideoMemory();
    for (std::size_t i = 0; i < 4000; i += 2) video[i] = std::uint8_t('a' + i / 2 % 26);
    exit_code_ = -1;
    ASSERT_TRUE(Run(keys));
    EXPECT_EQ(exit_code_, 0);
    EXPECT_EQ(Screen(), shell_);
  }
}

TEST_F(TourSession, ADisplayModeTheRuntimeCannotDrawOnEndsWithCode8) {
  vm.bios.video().video_mode = 4;
  ASSERT_TRUE(Run({}));
  EXPECT_EQ(exit_code_, 8);
  EXPECT_EQ(vm.dos.output(), (std::vector<std::string>{"Unsupported video mode"}));
}

}  // namespace
}  // namespace fbrowse::tour
