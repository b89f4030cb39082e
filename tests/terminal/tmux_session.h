// Runs a command in a detached tmux session of a chosen size, for tests that need a real
// terminal: send keys, wait for text, capture the pane (plain or with its escape sequences),
// read the command's exit status, signal the program. Each session has its own server socket
// (tmux -L) and the server is always killed when the session object goes away.
//
//   if (fbrowse::testing::TmuxMissing()) GTEST_SKIP() << "tmux is not installed";
//   fbrowse::testing::TmuxSession s(fbrowse::testing::BinaryPath("fbrowse") + " file");
//   ASSERT_TRUE(s.WaitForText("fbrowse")) << s.Capture();
//   s.SendKeys({"Escape"});
//   EXPECT_EQ(s.WaitForExit(), 0);
#pragma once

#include <sys/types.h>

#include <chrono>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fbrowse::testing {

// True when no tmux can be run; tests then skip.
bool TmuxMissing();

// A built program of this build tree (from FBROWSE_BINARY_DIR), or "" when the variable is not
// set. Quoted for the shell.
std::string BinaryPath(const std::string& relative);
// A file of the source tree (from FBROWSE_SOURCE_DIR), quoted for the shell.
std::string SourcePath(const std::string& relative);
// `text` as one single-quoted shell word.
std::string ShellQuote(const std::string& text);

struct TmuxOptions {
  // A shell command line, run by its own sh -c inside the pane. $FBROWSE_SCRATCH in it names
  // the session's scratch directory.
  std::string command;
  int columns = 80;
  int rows = 25;
  std::string term = "tmux-256color";                                      // TERM inside the pane
  std::vector<std::string> environment{"LANG=C.UTF-8", "LC_ALL=C.UTF-8"};  // NAME=value
  // When set, the command is started from this directory.
  std::string directory;
};

// One cell of the pane as the terminal shows it.
struct PaneCell {
  std::string text = " ";  // its character as UTF-8 (a blank where nothing was drawn)
  // -1: the terminal's default; 0-255: the palette (30-37 and 90-97 are 0-7 and 8-15);
  // kPaneRgb + 0xRRGGBB: a 24-bit colour.
  int foreground = -1;
  int background = -1;
  bool bold = false, dim = false, italic = false, underline = false, blink = false, reverse = false,
       strike = false;
};
inline constexpr int kPaneRgb = 0x1000000;

class TmuxSession {
 public:
  explicit TmuxSession(const TmuxOptions& options);
  // The command at the default options, in a pane of the given size.
  explicit TmuxSession(const std::string& command, int columns = 80, int rows = 25);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Whether the session came up (it does unless tmux itself failed).
  bool started() const { return started_; }

  // Keys by tmux name ("Escape", "Enter", "F1", "Up", "C-c", "M-x", "a" ...), one each.
  void SendKeys(std::initializer_list<const char*> keys);
  // Keys by tmux name in one command, so that they reach the program in one write.
  void SendKeysTogether(std::initializer_list<const char*> keys);
  // Text typed as it stands (tmux send-keys -l), in one write.
  void SendText(const std::string& text);
  // Types `text` one character at a time, waiting after each for `prefix` and the characters
  // typed so far to show: the program drops keys typed ahead of its wait for a key.
  bool TypeEachKey(const std::string& text, const std::string& prefix);
  // Raw bytes into the pane's input (tmux send-keys -H), e.g. an escape sequence.
  void SendBytes(const std::string& bytes);

  // The visible pane as text, one line per row, trailing blanks cut by tmux.
  std::string Capture();
  // The same with the colour and attribute escape sequences (capture-pane -e).
  std::string CaptureWithEscapes();
  // The cells of the pane that show the terminal's own default foreground or background
  // colour, as {column, row}, read from the whole rows with their escape sequences. With
  // `palette_only`, a cell counts as coloured only by colours of the 256-colour palette
  // (38;5;n and 48;5;n), so the eight basic colours a terminal library falls back to for
  // cells nobody drew count as default too.
  std::vector<std::pair<int, int>> CellsInDefaultColours(bool palette_only = false);
  // Every cell of the pane with its colours and attributes, row after row.
  std::vector<std::vector<PaneCell>> Cells();
  // Polls the pane until `text` shows or the timeout passes; true when it showed.
  bool WaitForText(const std::string& text,
                   std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Polls until `text` no longer shows.
  bool WaitForTextGone(const std::string& text,
                       std::chrono::milliseconds timeout = std::chrono::seconds(10));

  // Waits for the command line to end and gives its exit status (nullopt on timeout). The pane
  // stays open afterwards, so the screen left behind can still be captured.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(10));

  // The process id of the pane's shell, and of the program running under it (the innermost
  // first child, while the command runs; nullopt when the shell has no child).
  std::optional<pid_t> ShellPid();
  std::optional<pid_t> ProgramPid();
  // Sends `signal` to the program the shell runs; false when there is none.
  bool SignalProgram(int signal);

  // A tmux format about the pane, e.g. "#{alternate_on}" (1 while the program shows the
  // alternate screen) or "#{cursor_flag}" (1 while the cursor is visible).
  std::string Query(const std::string& format);

  // Changes the pane size.
  void Resize(int columns, int rows);

  // A scratch directory that lives as long as the session (for files the command writes).
  const std::string& scratch() const { return scratch_; }

 private:
  std::string Tmux(std::vector<std::string> arguments, int* status = nullptr);

  std::string socket_;
  std::string scratch_;
  std::string status_file_;
  bool started_ = false;
};

}  // namespace fbrowse::testing
