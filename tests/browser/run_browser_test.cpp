// Start-up, the command loop and exit on the in-memory machine: the checks in their order, the
// fatal exits, the command line, the display geometry and the keys.
#include "browser/run_browser.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "browser/command_line.h"
#include "browser/program_entry.h"
#include "browser_rig.h"
#include "platform/key_codes.h"

namespace fbrowse::browser {
namespace {

using testing::MakeRig;
using testing::Rig;

constexpr std::uint16_t kEsc = platform::kKeyEsc, kEnter = platform::kKeyEnter,
                        kUp = platform::kKeyUp, kDown = platform::kKeyDown,
                        kPgUp = platform::kKeyPageUp, kPgDn = platform::kKeyPageDown,
                        kHome = platform::kKeyHome, kEnd = platform::kKeyEnd,
                        kLeft = platform::kKeyLeft, kRight = platform::kKeyRight,
                        kF1 = platform::kKeyF1;
// The char goes through uint8_t first because a plain char may be signed: 82h would otherwise
// widen to FF82h instead of 0082h. Characters typed are codes with a zero high byte, unlike the
// codes such as 4A00h used further down, where only the high byte is set.
constexpr std::uint16_t Key(char c) {
  return std::uint16_t(std::uint8_t(c));
}

// Each line ends in a line feed, the last one too, so the end of the data lies on an empty line
// after "line n". The expected rows after End and G depend on this.
std::string NumberedLines(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += "line " + std::to_string(i) + "\n";
  return s;
}

// Runs RunBrowser; the exit code when it ended the process, -1 when it returned.
int RunToExit(Rig& r) {
  // The in-memory machine ends the process by throwing Terminated, which unwinds out of RunBrowser
  // to here. Only that type is caught, so any other exception still fails the test. The -1 cannot
  // be mistaken for kFatalExitCode.
  try {
    RunBrowser(r.b);
    return -1;
  } catch (const platform::Terminated& t) {
    return t.code;
  }
}

// One start-up failure: setup runs on a new machine before RunBrowser, and message must then be
// the whole of the output.
struct FatalCase {
  const char* what;
  std::function<void(platform::VirtualMachine&)> setup;
  const char* message;
};

// Cases with one fault check the message; cases with two faults check the order, since only the
// message of the earlier check may appear. The order held to is DOS version, then finding the
// file, then the video mode.
TEST(RunBrowser, FatalConditionsEndWithTheirMessageAndCodeEight) {
  // The video mode cases need a file that opens, because a missing one would end the run with
  // "File Not Found" before the mode is looked at.
  auto good = [](platform::VirtualMachine& vm) {
    vm.dos.AddFile("f.txt", "text\n");
    vm.dos.SetCommandLine(" f.txt");
  };
  const std::vector<FatalCase> cases = {
      {"DOS 1",
       [&](auto& vm) {
         good(vm);
         vm.dos.SetVersion({1, 10});
       },
       "Requires DOS 2.0 or above"},
      {"DOS is checked before the name",
       [](auto& vm) {
         // Two faults at once: an old DOS and a name that does not exist. The version message
         // wins.
         vm.dos.SetVersion({1, 0});
         vm.dos.SetCommandLine("missing");
       },
       "Requires DOS 2.0 or above"},
      {"missing file", [](auto& vm) { vm.dos.SetCommandLine("missing.txt"); }, "File Not Found"},
      {"a directory", [](auto& vm) { vm.dos.SetCommandLine("/", true); }, "File Not Found"},
      {"a name too long to hold",
       [](auto& vm) { vm.dos.SetCommandLine(std::string(kFileNameSize, 'n'), true); },
       "File Not Found"},
      {"video mode 4",
       [&](auto& vm) {
         good(vm);
         vm.bios.video().video_mode = 4;
       },
       "Unsupported video mode"},
      {"video mode 8",
       [&](auto& vm) {
         good(vm);
         vm.bios.video().video_mode = 8;
       },
       "Unsupported video mode"},
      {"the file is opened before the mode is checked",
       [](auto& vm) {
         // Again two faults, this time the missing file and mode 4; the file's message has to come
         // first.
         vm.dos.SetCommandLine("missing");
         vm.bios.video().video_mode = 4;
       },
       "File Not Found"},
  };
  for (const FatalCase& c : cases) {
    auto r = MakeRig();
    c.setup(r->vm);
    EXPECT_EQ(RunToExit(*r), kFatalExitCode) << c.what;
    // The whole output list is compared, so a second message printed after the first would fail
    // the case too.
    EXPECT_EQ(r->vm.dos.output(), std::vector<std::string>{c.message}) << c.what;
  }
}

// With whole set, the tail is the name as it stands, leading blanks included. Otherwise the name
// is the first word: leading blanks are skipped and a blank, a carriage return or a NUL ends it,
// but a tab does not, so "a\tb c" gives "a\tb". The field name is compared only when found is
// named.
struct NameCase {
  std::string tail;
  bool whole;
  NameFound found;
  std::string name;
};

// The length limit is tested from both sides: kFileNameSize - 1 characters fit, leaving one place
// for the closing NUL, and kFileNameSize characters are too long. Leading blanks do not count
// towards the length.
TEST(RunBrowser, CommandLineNamesTheFile) {
  const std::vector<NameCase> cases = {
      {"", false, NameFound::none, ""},
      {"    ", false, NameFound::none, ""},
      {"  f.txt second", false, NameFound::named, "f.txt"},
      {"f.txt\r rest", false, NameFound::named, "f.txt"},
      {"a\tb c", false, NameFound::named, "a\tb"},
      {std::string("x\0y", 3), false, NameFound::named, "x"},
      {"my file.txt", true, NameFound::named, "my file.txt"},
      {"  lead", true, NameFound::named, "  lead"},
      {"", true, NameFound::none, ""},
      {std::string(kFileNameSize - 1, 'n'), true, NameFound::named,
       std::string(kFileNameSize - 1, 'n')},
      {std::string(kFileNameSize, 'n'), true, NameFound::too_long, ""},
      {" " + std::string(kFileNameSize, 'n'), false, NameFound::too_long, ""},
  };
  for (const NameCase& c : cases) {
    std::array<char, kFileNameSize> out{};
    NameFound found = TakeNameFromCommandLine({c.tail, c.whole}, out);
    EXPECT_EQ(found, c.found) << "[" << c.tail.substr(0, 20) << "] whole " << c.whole;
    if (found == NameFound::named) {
      EXPECT_EQ(std::string(out.data()), c.name) << c.tail;
    }
  }
}

// A command line of blanks holds no name, so the prompt reads the scripted keys up to Enter; the q
// after it then quits the command loop. Words typed after the first are dropped, as on the command
// line.
TEST(RunBrowser, WithoutANameThePromptGivesTheFirstWordTyped) {
  for (const char* typed : {"typed.txt", "typed.txt other", "  typed.txt other"}) {
    auto r = MakeRig();
    r->vm.dos.AddFile("typed.txt", "typed text\n");
    r->vm.dos.SetCommandLine("   ");
    for (char c : std::string(typed)) r->vm.bios.ScriptKey(Key(c));
    r->vm.bios.ScriptKeys({kEnter, Key('q')});
    EXPECT_EQ(RunToExit(*r), -1) << typed;
    EXPECT_EQ(std::string(r->b.file_name.data()), "typed.txt") << typed;
    EXPECT_EQ(r->Row(1), "typed text") << typed;
    EXPECT_EQ(r->Row(0).substr(43), "typed.txt") << typed << ": the title names it";
  }
}

// The letter typed before Esc must not be taken as a name. No q is scripted, since the run ends
// before the command loop.
TEST(RunBrowser, EscInTheFileNamePromptIsFileNotFound) {
  auto r = MakeRig();
  r->vm.dos.SetCommandLine("");
  r->vm.bios.ScriptKeys({Key('a'), kEsc});
  EXPECT_EQ(RunToExit(*r), kFatalExitCode);
  EXPECT_EQ(r->vm.dos.output(), std::vector<std::string>{"File Not Found"});
}

// The body is the screen without its top and bottom rows: 49 stands for 50 rows, which leaves 48.
// A stored 0 is taken as a 25-row screen, which leaves 23.
struct GeometryCase {
  std::uint8_t mode;
  std::uint8_t font_rows_minus_one;
  std::uint8_t body_rows;
  bool monochrome;  // mode 7: shown as the monochrome display
};

TEST(RunBrowser, ReadsTheDisplayGeometryAndTheStoredSettings) {
  const std::vector<GeometryCase> cases = {{3, 24, 23, false},
                                           {0, 0, 23, false},
                                           {2, 42, 41, false},
                                           {7, 49, 48, true},
                                           {1, 24, 23, false}};
  for (const GeometryCase& c : cases) {
    auto r = MakeRig();
    r->vm.dos.AddFile("f.txt", NumberedLines(60));
    r->vm.dos.SetCommandLine("f.txt");
    r->vm.bios.video().video_mode = c.mode;
    r->vm.bios.video().font_rows_minus_one = c.font_rows_minus_one;
    r->vm.bios.video().page_offset = 0;
    r->vm.bios.ScriptKeys({Key('x')});
    EXPECT_EQ(RunToExit(*r), -1);
    EXPECT_EQ(r->b.body_rows, c.body_rows) << int(c.mode) << " " << int(c.font_rows_minus_one);
    EXPECT_EQ(r->rt.monochrome, c.monochrome) << int(c.mode);
    EXPECT_EQ(r->b.screen_columns, 80);
    EXPECT_EQ(r->b.text_attribute, kDefaultTextAttribute);  // the stored 0 stands for 0Bh
    EXPECT_EQ(r->b.shift_step, 8);
    EXPECT_EQ(r->vm.dos.open_files(), 0);  // closed at the end
  }
}

// The field row1 is the first body row, below the title, read after the program has quit.
struct SessionCase {
  const char* what;
  std::vector<std::uint16_t> keys;  // 'q' is added
  std::string row1;
  std::uint16_t horizontal_offset;
};

TEST(CommandLoop, KeysMoveThePageAsTheCommandsSay) {
  const std::vector<SessionCase> cases = {
      {"nothing", {}, "line 1", 0},
      {"Down", {kDown}, "line 2", 0},
      {"Down Down Up", {kDown, kDown, kUp}, "line 2", 0},
      {"PgDn", {kPgDn}, "line 23", 0},
      {"Enter pages down", {kEnter}, "line 23", 0},
      {"minus pages down", {Key('-')}, "line 23", 0},
      {"PgDn PgDn PgUp", {kPgDn, kPgDn, kPgUp}, "line 23", 0},
      {"End on a file ending in a line feed", {kEnd}, "", 0},
      {"End Up", {kEnd, kUp}, "line 60", 0},
      {"End Home", {kEnd, kHome}, "line 1", 0},
      {"blank then G: a page down, then the last page", {kPgDn, Key(' '), Key('G')}, "line 39", 0},
      {"Right hides 8 columns", {kRight}, "", 8},
      {"Right Right Left", {kRight, kRight, kLeft}, "line 1", 0},
      {"Right then Home shows column 0", {kRight, kHome}, "line 1", 0},
      {"Right then End keeps the offset", {kRight, kEnd, kUp}, "", 8},
      {"4Ah, 4Ch, 4Eh move nothing", {kDown, 0x4A00, 0x4C00, 0x4E00}, "line 2", 0},
      {"other keys are ignored", {Key('a'), Key('1'), 0x3C00, 0x5200}, "line 1", 0},
      {"F1 shows help; the page stays", {kDown, kF1, Key('z')}, "line 2", 0},
  };
  for (const SessionCase& c : cases) {
    auto r = MakeRig();
    r->vm.dos.AddFile("f.txt", NumberedLines(60));
    r->vm.dos.SetCommandLine("f.txt");
    for (std::uint16_t k : c.keys) r->vm.bios.ScriptKey(k);
    r->vm.bios.ScriptKey(Key('q'));
    EXPECT_EQ(RunToExit(*r), -1) << c.what;
    EXPECT_EQ(r->Row(1), c.row1) << c.what;
    EXPECT_EQ(r->b.horizontal_offset, c.horizontal_offset) << c.what;
    // No key may be left over: a key that quit too early would leave at least the final q unread.
    EXPECT_EQ(r->vm.bios.ScriptedLeft(), 0u) << c.what;
  }
}

TEST(CommandLoop, EscQAndXQuitInEitherCase) {
  for (std::uint16_t quit : {kEsc, Key('q'), Key('Q'), Key('x'), Key('X')}) {
    auto r = MakeRig();
    r->vm.dos.AddFile("f.txt", "a\n");
    r->vm.dos.SetCommandLine("f.txt");
    // The second key is a spare that must stay unread. If the first did not quit, the q would, and
    // the count below would be 0 instead of 1.
    r->vm.bios.ScriptKeys({quit, Key('q')});
    EXPECT_EQ(RunToExit(*r), -1) << quit;
    EXPECT_EQ(r->vm.bios.ScriptedLeft(), 1u) << quit;
    EXPECT_EQ(r->vm.dos.open_files(), 0);
  }
}

// Row 24 after a search: a failed one leaves its own message, not the end-of-file message that
// the repaint at the end of the data would show in the same cells; the next move clears it.
TEST(CommandLoop, AFailedSearchSaysSoAfterTheRepaint) {
  struct Case {
    const char* what;
    std::vector<std::uint16_t> keys;  // 'q' is added
    std::string message;
  };
  const std::vector<Case> cases = {
      {"F finds", {Key('f'), Key('b'), kEnter}, ""},
      {"F finds nothing", {Key('f'), Key('z'), kEnter}, " Text not found"},
      {"N after the last match", {Key('f'), Key('b'), kEnter, Key('n')}, " Text not found"},
      {"then Down", {Key('f'), Key('z'), kEnter, kDown}, " -- End of file --"},
      {"F then Esc pages on to the end", {Key('f'), kEsc}, " -- End of file --"},
      {"a failed F, then F and Esc",
       {Key('f'), Key('z'), kEnter, Key('f'), kEsc},
       " -- End of file --"},
  };
  for (const Case& c : cases) {
    auto r = MakeRig();
    r->vm.dos.AddFile("f.txt", "abc\n");
    r->vm.dos.SetCommandLine("f.txt");
    for (std::uint16_t k : c.keys) r->vm.bios.ScriptKey(k);
    r->vm.bios.ScriptKey(Key('q'));
    RunToExit(*r);
    // Trailing blanks are cut but the leading one stays, as it is part of each message. On a blank
    // row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is the empty string
    // the first case expects.
    std::string row = r->Row(24).substr(0, 22);
    EXPECT_EQ(row.substr(0, row.find_last_not_of(' ') + 1), c.message) << c.what;
  }
}

TEST(CommandLoop, OtherKeysForgetTheMatch) {
  struct Case {
    std::uint16_t key;
    bool forgets;
  };
  // Keys that quit leave the recorded match alone; the others drop it, even those that do nothing
  // else, such as 'a'.
  for (Case c : {Case{Key('a'), true}, Case{kF1, true}, Case{kDown, true}, Case{kEnter, true},
                 Case{0x3C00, true}, Case{kEsc, false}, Case{Key('q'), false}}) {
    auto r = MakeRig();
    r->vm.dos.AddFile("f.txt", "abc\n");
    r->vm.dos.SetCommandLine("f.txt");
    // Set by hand before the run instead of by a search, so the Esc and q cases also require that
    // start-up leaves it set.
    r->b.match_recorded = true;
    r->vm.bios.ScriptKeys({c.key, Key('q'), Key('q')});  // F1's page takes a key
    RunToExit(*r);
    EXPECT_EQ(r->b.match_recorded, !c.forgets) << c.key;
  }
}

TEST(ProgramEntry, QuitEndsWithCodeZeroAndTheCursorOnTheLastRow) {
  platform::VirtualMachine vm;
  vm.dos.AddFile("f.txt", NumberedLines(3));
  vm.dos.SetCommandLine("f.txt");
  vm.bios.ScriptKeys({kDown, Key('q')});
  // Stays -1 if ProgramEntry returns instead of ending the process, which the check for 0 then
  // reports.
  int code = -1;
  try {
    ProgramEntry(vm.dos, vm.bios);
  } catch (const platform::Terminated& t) {
    code = t.code;
  }
  EXPECT_EQ(code, 0);
  EXPECT_EQ(vm.bios.GetCursorPosition(0).row, 24);
  EXPECT_EQ(vm.bios.GetCursorPosition(0).column, 0);
  EXPECT_EQ(vm.dos.open_files(), 0);
  EXPECT_NE(vm.dos.handler(), nullptr);  // the critical-error handler was installed
  EXPECT_TRUE(vm.dos.output().empty());
}

}  // namespace
}  // namespace fbrowse::browser
