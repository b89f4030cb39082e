// Keys on a real terminal (tmux), through the built program: a burst sent in one write reaches
// the prompt whole, keys sent with F before its prompt shows are the prompt's, a paste ends with
// its prompt, Ctrl+L repaints, and Ctrl+Z or SIGTSTP give the shell its terminal back until fg.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "terminal/tmux_session.h"

namespace fbrowse::testing {
namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Row(const std::string& screen, int row) {
  std::istringstream in(screen);
  std::string line;
  for (int r = 0; r <= row && std::getline(in, line); ++r) {
  }
  return line;
}

// The search field as shown: the 32 cells between its brackets.
std::string SearchField(const std::string& screen) {
  std::size_t at = screen.find("║[");
  if (at == std::string::npos) return "(no field)";
  at += std::string("║[").size();
  return screen.substr(at, screen.find(']', at) - at);
}

std::string Padded(const std::string& text) {
  return text + std::string(32 - text.size(), ' ');
}

// 60 numbered lines, the 32-character line the paste test finds, 30 more.
class KeysTerminalTest : public ::testing::Test {
 protected:
  static constexpr const char* kLongLine = "0123456789abcdefghijklmnopqrstuv and more";

  void SetUp() override {
    if (TmuxMissing()) GTEST_SKIP() << "tmux is not installed";
    if (BinaryPath("fbrowse").empty()) GTEST_SKIP() << "FBROWSE_BINARY_DIR is not set";
    char name[] = "/tmp/fbrowse_keys_XXXXXX";
    int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    path_ = name;
    std::ofstream out(path_);
    for (int i = 1; i <= 60; ++i) out << "line " << i << " of the file\n";
    out << kLongLine << "\n";
    for (int i = 61; i <= 90; ++i) out << "line " << i << "\n";
  }
  void TearDown() override {
    if (!path_.empty()) unlink(path_.c_str());
  }

  std::unique_ptr<TmuxSession> Start() {
    auto s = std::make_unique<TmuxSession>(BinaryPath("fbrowse") + " " + ShellQuote(path_));
    EXPECT_TRUE(s->WaitForText("line 1 of the file")) << s->Capture();
    return s;
  }

  // An interactive shell with job control, its prompt "shell> ".
  std::unique_ptr<TmuxSession> StartShell() {
    TmuxOptions o;
    o.command = "exec bash --norc --noprofile -i";
    o.environment.push_back("PS1=shell> ");
    auto s = std::make_unique<TmuxSession>(o);
    EXPECT_TRUE(s->WaitForText("shell>")) << s->Capture();
    return s;
  }

  static bool WaitForTopLine(TmuxSession& s, const std::string& text) {
    for (int i = 0; i < 200; ++i) {
      if (Row(s.Capture(), 1) == text) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // The field reads `text` (and blanks after it; with `prefix`, whatever was there before).
  static bool WaitForField(TmuxSession& s, const std::string& text, bool prefix = false) {
    for (int i = 0; i < 200; ++i) {
      const std::string field = SearchField(s.Capture());
      if (prefix ? field.rfind(text, 0) == 0 : field == Padded(text)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  std::string path_;
};

TEST_F(KeysTerminalTest, ABurstReachesThePromptWholeAndKeysSentWithFBelongToIt) {
  auto s = Start();
  s->SendKeys({"f"});
  ASSERT_TRUE(s->WaitForText("Find text")) << s->Capture();
  s->SendText("abcdefghijklmnopqrst");
  ASSERT_TRUE(WaitForField(*s, "abcdefghijklmnopqrst")) << s->Capture();
  s->SendKeysTogether({"Home", "DC", "DC", "DC", "DC", "DC"});
  ASSERT_TRUE(WaitForField(*s, "fghijklmnopqrst")) << s->Capture();
  s->SendKeysTogether({"Right", "Right", "Right", "Right", "Right", "DC"});
  ASSERT_TRUE(WaitForField(*s, "fghijlmnopqrst")) << s->Capture();
  s->SendKeys({"Escape"});
  ASSERT_TRUE(s->WaitForTextGone("Find text")) << s->Capture();

  // Sent with F, in the same write, before the prompt could be seen: the prompt's own.
  s->SendText("fxyz");
  ASSERT_TRUE(s->WaitForText("Find text")) << s->Capture();
  EXPECT_TRUE(WaitForField(*s, "xyz")) << s->Capture();
  s->SendKeys({"Escape"});
  ASSERT_TRUE(s->WaitForTextGone("Find text")) << s->Capture();
  s->SendKeys({"Home"});
  ASSERT_TRUE(WaitForTopLine(*s, "line 1 of the file")) << s->Capture();
  s->SendText("fline 70\r");
  EXPECT_TRUE(WaitForTopLine(*s, "line 70")) << s->Capture();
  s->SendKeys({"Escape"});
  EXPECT_EQ(s->WaitForExit(), 0);
}

TEST_F(KeysTerminalTest, AFileNameSentInOneWriteOpensTheFile) {
  TmuxOptions o;
  o.directory = path_.substr(0, path_.rfind('/'));
  o.command = BinaryPath("fbrowse");
  TmuxSession s(o);
  ASSERT_TRUE(s.WaitForText("Name of the file to browse")) << s.Capture();
  s.SendText(path_.substr(path_.rfind('/') + 1) + "\r");
  EXPECT_TRUE(s.WaitForText("line 1 of the file")) << s.Capture();
  s.SendKeys({"Escape"});
  EXPECT_EQ(s.WaitForExit(), 0);
}

// 40 characters pasted into the 32-character field: the first 32 fill it and are searched for;
// the rest, x and q among them, would quit the program if they reached the command loop.
TEST_F(KeysTerminalTest, APasteLongerThanTheFieldEndsWithThePrompt) {
  auto s = Start();
  s->SendKeys({"f"});
  ASSERT_TRUE(s->WaitForText("Find text")) << s->Capture();
  s->SendBytes("\x1b[200~" + std::string(kLongLine).substr(0, 32) + "xxxxxxxq\x1b[201~");
  ASSERT_TRUE(WaitForTopLine(*s, kLongLine)) << s->Capture();
  s->SendKeys({"Down"});
  EXPECT_TRUE(WaitForTopLine(*s, "line 61")) << s->Capture();
  EXPECT_EQ(s->Query("#{alternate_on}"), "1");
  s->SendKeys({"Escape"});
  EXPECT_EQ(s->WaitForExit(), 0);
}

// Something else writes on the terminal; Ctrl+L brings back the screen as it was, in the
// command loop and in a prompt's wait.
TEST_F(KeysTerminalTest, CtrlLRepaintsWhatSomethingElseScribbledOn) {
  auto s = Start();
  const std::string tty = s->Query("#{pane_tty}");
  for (const char* wait : {"command loop", "search prompt"}) {
    SCOPED_TRACE(wait);
    if (std::string(wait) == "search prompt") {
      s->SendKeys({"f"});
      ASSERT_TRUE(s->WaitForText("Find text")) << s->Capture();
    }
    const std::string before = s->Capture();
    int fd = ::open(tty.c_str(), O_WRONLY | O_NOCTTY);
    ASSERT_GE(fd, 0) << tty;
    const char scribble[] = "\x1b[5;5HSCRIBBLE\x1b[12;1H\x1b[2K\x1b[1;1H\x1b[7mX";
    ASSERT_EQ(::write(fd, scribble, sizeof scribble - 1), ssize_t(sizeof scribble - 1));
    ::close(fd);
    ASSERT_TRUE(s->WaitForText("SCRIBBLE")) << s->Capture();
    s->SendKeys({"C-l"});
    ASSERT_TRUE(s->WaitForTextGone("SCRIBBLE")) << s->Capture();
    EXPECT_EQ(s->Capture(), before);
  }
  s->SendKeys({"Escape"});
  s->SendKeys({"Escape"});
  EXPECT_EQ(s->WaitForExit(), 0);
}

// Ctrl+Z, or SIGTSTP from outside, gives the terminal back as on quit and stops; fg takes it
// again with the same page. Sent from outside, SIGCONT alone continues the program in the
// background, where it leaves the terminal to the shell until fg. A resize while stopped is
// taken on the way back.
TEST_F(KeysTerminalTest, SuspendGivesTheShellItsTerminalUntilFg) {
  struct Case {
    const char* what;
    bool key;  // Ctrl+Z, else SIGTSTP from outside
    bool continue_from_outside;
    bool resize;
  };
  for (const Case& c :
       {Case{"Ctrl+Z", true, false, false}, Case{"SIGTSTP, SIGCONT, fg", false, true, false},
        Case{"Ctrl+Z, resize, fg", true, false, true}}) {
    SCOPED_TRACE(c.what);
    auto s = StartShell();
    s->SendText("stty -g > \"$FBROWSE_SCRATCH/before\"; " + BinaryPath("fbrowse") + " " +
                ShellQuote(path_) + "\r");
    ASSERT_TRUE(s->WaitForText("line 1 of the file")) << s->Capture();
    s->SendKeys({"NPage"});
    ASSERT_TRUE(WaitForTopLine(*s, "line 23 of the file")) << s->Capture();
    const std::string page = s->Capture();
    const std::string cursor = s->Query("#{cursor_flag}");

    if (c.key) {
      s->SendKeys({"C-z"});
    } else {
      ASSERT_TRUE(s->SignalProgram(SIGTSTP));
    }
    ASSERT_TRUE(s->WaitForText("Stopped")) << s->Capture();
    EXPECT_EQ(s->Query("#{alternate_on}"), "0");
    EXPECT_EQ(s->Query("#{cursor_flag}"), "1");
    s->SendText("stty -g > \"$FBROWSE_SCRATCH/stopped\"; echo saved\r");
    ASSERT_TRUE(s->WaitForText("\nsaved")) << s->Capture();
    EXPECT_EQ(Slurp(s->scratch() + "/stopped"), Slurp(s->scratch() + "/before"));
    if (c.continue_from_outside) {
      ASSERT_TRUE(s->SignalProgram(SIGCONT));
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      EXPECT_EQ(s->Query("#{alternate_on}"), "0") << "in the background the shell keeps it";
    }
    if (c.resize) s->Resize(90, 30);

    s->SendText("fg\r");
    ASSERT_TRUE(WaitForTopLine(*s, "line 23 of the file")) << s->Capture();
    EXPECT_EQ(s->Query("#{alternate_on}"), "1");
    if (!c.resize) {
      ASSERT_TRUE(s->WaitForText("Esc/X")) << s->Capture();
      EXPECT_EQ(s->Capture(), page);
      EXPECT_EQ(s->Query("#{cursor_flag}"), cursor);
    } else {
      // The display took the size the window has now: the key-help line is on its last row.
      for (int i = 0; i < 100 && Row(s->Capture(), 29).find("Esc/X") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      EXPECT_NE(Row(s->Capture(), 29).find("Esc/X"), std::string::npos) << s->Capture();
    }
    // Raw again: one key acts at once, no Enter needed.
    s->SendKeys({"Down"});
    EXPECT_TRUE(WaitForTopLine(*s, "line 24 of the file")) << s->Capture();
    s->SendKeys({"q"});
    s->SendText("stty -g > \"$FBROWSE_SCRATCH/after\"; echo done $?\r");
    ASSERT_TRUE(s->WaitForText("done 0")) << s->Capture();
    EXPECT_EQ(Slurp(s->scratch() + "/after"), Slurp(s->scratch() + "/before"));
    s->SendText("exit\r");
    EXPECT_EQ(s->WaitForExit(), 0);
  }
}

// Seeded rounds of bursts into the prompt with resizes and Ctrl+L between them, pastes longer
// than the field, and stops with resizes while stopped: every key that reaches the waiting
// prompt is in its field, no paste reaches the command loop (its q and x would quit), and the
// terminal is the shell's, as it was, whenever the program is stopped and after it ends.
TEST_F(KeysTerminalTest, RandomBurstsPastesResizesAndStopsLoseNothingAndLeaveNothingRaw) {
  constexpr std::uint32_t kSeed = 14;
  std::mt19937 rng(kSeed);
  auto pick = [&](const std::string& from) { return from[rng() % from.size()]; };
  auto s = StartShell();
  s->SendText("stty -g > \"$FBROWSE_SCRATCH/before\"; " + BinaryPath("fbrowse") + " " +
              ShellQuote(path_) + "\r");
  ASSERT_TRUE(s->WaitForText("line 1 of the file")) << s->Capture();
  const std::string before_path = s->scratch() + "/before";
  // Four rounds of bursts, three of pastes, three of stops, in a seeded order.
  std::vector<unsigned> kinds{0, 0, 0, 0, 1, 1, 1, 2, 2, 2};
  std::shuffle(kinds.begin(), kinds.end(), rng);
  for (std::size_t round = 0; round < kinds.size(); ++round) {
    const unsigned kind = kinds[round];
    SCOPED_TRACE("seed " + std::to_string(kSeed) + " round " + std::to_string(round) + " kind " +
                 std::to_string(kind));
    if (kind == 0) {
      s->SendKeys({"f"});
      ASSERT_TRUE(s->WaitForText("Find text")) << s->Capture();
      std::string typed;
      for (unsigned bursts = 1 + rng() % 4; bursts > 0 && typed.size() < 24; --bursts) {
        std::string burst;
        for (unsigned n = 1 + rng() % 8; n > 0; --n) burst += pick("abcdefqx klm");
        s->SendText(burst);
        typed += burst;
        if (rng() % 3 == 0) s->Resize(80 + int(rng() % 30), 25 + int(rng() % 15));
        if (rng() % 3 == 0) s->SendKeys({"C-l"});
      }
      // Typing overwrites the last search text from the start.
      ASSERT_TRUE(WaitForField(*s, typed, true)) << typed << "\n" << s->Capture();
      s->SendKeys({"Escape"});
      ASSERT_TRUE(s->WaitForTextGone("Find text")) << s->Capture();
    } else if (kind == 1) {
      s->SendKeys({"f"});
      ASSERT_TRUE(s->WaitForText("Find text")) << s->Capture();
      std::string pasted;
      for (unsigned n = 33 + rng() % 28; n > 0; --n) pasted += pick("abcqx ");
      s->SendBytes("\x1b[200~" + pasted + "\x1b[201~");
      ASSERT_TRUE(s->WaitForTextGone("Find text")) << pasted << "\n" << s->Capture();
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      ASSERT_EQ(s->Query("#{alternate_on}"), "1") << "the paste's rest quit: " << pasted;
    } else {
      if (rng() % 2) {
        s->SendKeys({"C-z"});
      } else {
        ASSERT_TRUE(s->SignalProgram(SIGTSTP));
      }
      ASSERT_TRUE(s->WaitForText("Stopped")) << s->Capture();
      EXPECT_EQ(s->Query("#{alternate_on}"), "0");
      const std::string stopped = "stopped" + std::to_string(round);
      s->SendText("clear; stty -g > \"$FBROWSE_SCRATCH/" + stopped + "\"; echo " + stopped +
                  " saved\r");
      ASSERT_TRUE(s->WaitForText(stopped + " saved\nshell>")) << s->Capture();
      EXPECT_EQ(Slurp(s->scratch() + "/" + stopped), Slurp(before_path));
      if (rng() % 2) s->Resize(80 + int(rng() % 30), 25 + int(rng() % 15));
      s->SendText("fg\r");
      ASSERT_TRUE(s->WaitForText("Esc/X")) << s->Capture();
      EXPECT_EQ(s->Query("#{alternate_on}"), "1");
    }
  }
  s->SendKeys({"q"});
  s->SendText("stty -g > \"$FBROWSE_SCRATCH/after\"; echo done $?\r");
  ASSERT_TRUE(s->WaitForText("done 0")) << s->Capture();
  EXPECT_EQ(Slurp(s->scratch() + "/after"), Slurp(before_path));
  EXPECT_EQ(s->Query("#{alternate_on}"), "0");
  s->SendText("exit\r");
  EXPECT_EQ(s->WaitForExit(), 0);
}

}  // namespace
}  // namespace fbrowse::testing

namespace fbrowse::testing {
namespace {

// A paste whose end marker never comes: its text reaches the prompt, and a second later the
// prompt hears Esc again. A terminal's replies sent as input (an OSC, a DCS) are no Esc: the
// program goes on, and q still quits.
TEST_F(KeysTerminalTest, AnUnendedPasteEndsAndRepliesAreNoEsc) {
  auto s = Start();
  s->SendKeys({"f"});
  ASSERT_TRUE(s->WaitForText("Find text")) << s->Capture();
  s->SendBytes("\x1b[200~f");
  ASSERT_TRUE(WaitForField(*s, "f")) << s->Capture();
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  s->SendKeys({"Escape"});
  EXPECT_TRUE(s->WaitForTextGone("Find text")) << s->Capture();
  for (const char* reply : {"\x1b]0;x\x07", "\x1bP+q544e\x1b\\", "\x1b]11;rgb:0/0/0\x1b\\"}) {
    s->SendBytes(reply);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(s->Query("#{alternate_on}"), "1") << "still running";
  }
  s->SendKeys({"q"});
  EXPECT_EQ(s->WaitForExit(), 0);
}

}  // namespace
}  // namespace fbrowse::testing

namespace fbrowse::testing {
namespace {

// Ctrl+Z, bg and disown, then the terminal closed: no hangup comes to a job in the background,
// but the program sees the terminal gone when it looks and ends.
TEST_F(KeysTerminalTest, InTheBackgroundLosingTheTerminalEndsTheProgram) {
  pid_t pid = 0;
  {
    auto s = StartShell();
    s->SendText(BinaryPath("fbrowse") + " " + ShellQuote(path_));
    s->SendKeys({"Enter"});
    ASSERT_TRUE(s->WaitForText("line 1 of the file")) << s->Capture();
    s->SendKeys({"C-z"});
    ASSERT_TRUE(s->WaitForText("shell>")) << s->Capture();
    s->SendText("bg; disown; echo PID=$!");
    s->SendKeys({"Enter"});
    ASSERT_TRUE(s->WaitForText("PID=")) << s->Capture();
    const std::string screen = s->Capture();
    pid = pid_t(std::atoi(screen.c_str() + screen.rfind("PID=") + 4));
    ASSERT_GT(pid, 0);
  }  // the session ends: its terminal is closed
  bool ended = false;
  for (int i = 0; i < 60 && !ended; ++i) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string all;
    std::getline(stat, all);
    ended = all.empty() || all[all.rfind(')') + 2] == 'Z';
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(ended);
  if (!ended) ::kill(pid, SIGKILL);
}

}  // namespace
}  // namespace fbrowse::testing
