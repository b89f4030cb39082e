// The file-name prompt end to end in a real terminal: started without a file name, fbrowse asks
// for one; the first word typed (or pasted) names the file that opens; Esc, or a name that
// cannot be opened, ends the program with "File Not Found" and code 8, the terminal given back.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "screen/look_capture.h"
#include "screen/look_terminal.h"

namespace fbrowse::testing {
namespace {

using LookNamePrompt = LookTerminal;

// The field of the prompt: row 18, from column 15.
constexpr int kFieldRow = 18;
constexpr int kFieldColumn = 15;

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(LookNamePrompt, TheFirstWordTypedOrPastedNamesTheFileThatOpens) {
  struct Case {
    const char* entry;
    bool pasted;
    const char* shown;  // a line of the file that must open
    const char* title;  // the title line's end, with the name it opened
  };
  for (const Case& c :
       {Case{"page.txt", false, kFirstLine, "   page.txt"},
        Case{"other.txt page.txt", false, "The other file, first line", "   other.txt"},
        Case{"page.txt other.txt", true, kFirstLine, "   page.txt"}}) {
    auto s = Start("$FBROWSE");
    ASSERT_TRUE(s->WaitForText("Name of the file")) << s->Capture();
    if (c.pasted) {
      s->SendBytes(std::string("\x1b[200~") + c.entry + "\x1b[201~");
      ASSERT_TRUE(s->WaitForText(std::string("║") + c.entry + " ")) << c.entry << "\n"
                                                                    << s->Capture();
    } else {
      ASSERT_TRUE(TypeIntoField(*s, c.entry, kFieldRow, kFieldColumn)) << c.entry;
    }
    s->SendKeys({"Enter"});
    ASSERT_TRUE(s->WaitForText(c.shown)) << c.entry << "\n" << s->Capture();
    EXPECT_TRUE(s->WaitForTextGone("Name of the file")) << c.entry << "\n" << s->Capture();
    EXPECT_TRUE(s->WaitForText(c.title)) << c.entry << "\n" << s->Capture();
    s->SendKeys({"q"});
    EXPECT_EQ(s->WaitForExit(), 0) << c.entry;
  }
}

TEST_F(LookNamePrompt, EscOrANameThatCannotBeOpenedEndsWithFileNotFound) {
  struct Case {
    const char* entry;  // typed before the key
    const char* key;
    const char* reason;  // the line on standard error before "File Not Found"
  };
  for (const Case& c :
       {Case{"", "Escape", ""}, Case{"page", "Escape", ""},
        Case{"nosuch.txt", "Enter", "fbrowse: nosuch.txt: No such file or directory\n"},
        Case{".", "Enter", "fbrowse: .: Is a directory\n"}}) {
    auto s = Start(
        "printf 'shell text before\\n'; stty -g > stty.before; $FBROWSE; rc=$?; "
        "stty -g > stty.after; exit $rc");
    ASSERT_TRUE(s->WaitForText("Name of the file")) << s->Capture();
    ASSERT_TRUE(TypeIntoField(*s, c.entry, kFieldRow, kFieldColumn)) << c.entry;
    s->SendKeys({c.key});
    EXPECT_EQ(s->WaitForExit(), 8) << c.entry << " " << c.key;
    const std::string reason = c.reason;
    EXPECT_EQ(s->Capture(), "shell text before\n" + reason + "File Not Found\n" +
                                std::string(reason.empty() ? 23 : 22, '\n'))
        << c.entry << " " << c.key;
    EXPECT_EQ(s->Query("#{alternate_on},#{cursor_flag}"), "0,1") << c.entry;
    EXPECT_EQ(ReadAll(dir_ / "stty.after"), ReadAll(dir_ / "stty.before")) << c.entry;
  }
}

}  // namespace
}  // namespace fbrowse::testing
