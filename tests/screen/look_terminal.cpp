// The scratch folder, sessions, snapshots and golden screens of the real-terminal screen tests.
#include "screen/look_terminal.h"

#include <stdlib.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "screen/look_capture.h"

namespace fbrowse::testing {

namespace fs = std::filesystem;

// Runs the browser in tmux sessions over a scratch folder and compares what the pane shows. SetUp
// writes the sample files, Start and StartOnPage launch a command there, and TearDown removes the
// folder. Settled and TypeIntoField poll the pane, since the program draws in its own time;
// ExpectGolden checks a screen against a stored file.
std::ostream& operator<<(std::ostream& out, const Snapshot& snapshot) {
  return out << "cursor " << snapshot.cursor << "\n" << snapshot.plain;
}

Snapshot Settled(TmuxSession& session) {
  auto take = [&] {
    // Three separate queries, so a redraw can fall between them; Settled therefore wants two equal
    // snapshots in a row.
    return Snapshot{session.Capture(), session.CaptureWithEscapes(),
                    session.Query("#{cursor_x},#{cursor_y}")};
  };
  Snapshot last = take();
  for (int i = 0; i < 100; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    Snapshot now = take();
    if (now == last) return now;
    last = now;
  }
  // After 100 rounds, at least 3 seconds of sleeping, the newest snapshot is returned even if the
  // screen is still changing.
  return last;
}

::testing::AssertionResult TypeIntoField(TmuxSession& session, const std::string& text, int row,
                                         int column) {
  std::string typed;
  for (char c : text) {
    session.SendText(std::string(1, c));
    typed += c;
    bool shown = false;
    for (int i = 0; i < 300 && !shown; ++i) {
      // Waits for each character before sending the next. The width is counted in bytes, so the
      // text must be ASCII for bytes and cells to agree.
      shown = CellText(ParseCapture(session.CaptureWithEscapes()), row, column,
                       column + int(typed.size())) == typed;
      if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!shown) {
      return ::testing::AssertionFailure()
             << "\"" << typed << "\" did not show in row " << row << ":\n"
             << session.Capture();
    }
  }
  return ::testing::AssertionSuccess();
}

void LookTerminal::SetUp() {
  if (TmuxMissing()) GTEST_SKIP() << "tmux is not installed";
  if (BinaryPath("fbrowse").empty()) GTEST_SKIP() << "FBROWSE_BINARY_DIR is not set";
  char pattern[] = "/tmp/fbrowse_look_XXXXXX";
  // mkdtemp fills in the X's in place, hence a writable array.
  ASSERT_NE(mkdtemp(pattern), nullptr);
  dir_ = pattern;
  std::ofstream out(dir_ / "page.txt", std::ios::binary);
  out << kFirstLine << "\n"
      << "\tone tab, then text\n"
      << "two\ttabs\tbetween words\n"
      << "a line ended by CR LF\r\n"
      << "glyphs: \xC9\xCD\xCD\xBB \xB0\xB1\xB2\xDB \x03\x0F \x82t\x82 \xE1 \xF8\n"
      << "escapes: \x1B]0;changed title\x07 \x1B[31mred\x1B[0m \x1B[2J\n"
      << "long: ";
  // 120 digits, so the line runs past the 80th column.
  for (int i = 0; i < 12; ++i) out << "0123456789";
  out << " past the edge\n";
  for (int i = 1; i <= 60; ++i) {
    out << "line " << i << ": the quick brown fox jumps over the lazy dog"
        << (i % 3 == 0 ? "  MIXED Case" : "") << "\n";
  }
  std::ofstream(dir_ / "other.txt") << "The other file, first line\n";
}

void LookTerminal::TearDown() {
  // dir_ stays empty when SetUp skips or fails before making the folder.
  if (!dir_.empty()) fs::remove_all(dir_);
}

std::unique_ptr<TmuxSession> LookTerminal::Start(const std::string& command) {
  TmuxOptions options;
  // The semicolon makes the assignment a command of its own, so $FBROWSE is already set when the
  // shell expands it in the command.
  options.command = "FBROWSE=" + BinaryPath("fbrowse") + "; " + command;
  options.directory = dir_.string();
  // A new tmux server now and then fails to come up while many start at once ("server exited
  // unexpectedly"); a second try is enough.
  auto session = std::make_unique<TmuxSession>(options);
  for (int attempt = 0; attempt < 3 && !session->started(); ++attempt) {
    // Destroys the failed session before the next one is built; assignment alone would do it
    // afterwards.
    session.reset();
    session = std::make_unique<TmuxSession>(options);
  }
  EXPECT_TRUE(session->started()) << "tmux did not start";
  return session;
}

std::unique_ptr<TmuxSession> LookTerminal::StartOnPage() {
  auto s = Start("$FBROWSE page.txt");
  EXPECT_TRUE(s->WaitForText(kFirstLine)) << s->Capture();
  return s;
}

void LookTerminal::ExpectGolden(const std::string& name, const std::string& text) {
  const fs::path path = fs::path(FBROWSE_LOOK_GOLDEN_DIR) / name;
  const char* update = getenv("FBROWSE_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    std::ofstream(path, std::ios::binary) << text;
    // Update mode stores the text and compares nothing.
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "no golden screen " << path;
  std::stringstream golden;
  golden << in.rdbuf();
  EXPECT_EQ(text, golden.str()) << "golden screen " << path;
}

}  // namespace fbrowse::testing
