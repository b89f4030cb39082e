// The scratch directory, sessions and snapshots of the tour's real-terminal tests.
#include "tour/tour_terminal.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>

namespace fbrowse::testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The escaped text is left out, so two snapshots that differ only in colours or attributes print
// alike when a comparison fails.
std::ostream& operator<<(std::ostream& out, const TourSnapshot& snapshot) {
  return out << "cursor " << snapshot.cursor << "\n" << snapshot.plain;
}

void TourTerminal::SetUp() {
  if (TmuxMissing()) GTEST_SKIP() << "tmux is not installed";
  if (BinaryPath("fbrowse-tour").empty()) GTEST_SKIP() << "FBROWSE_BINARY_DIR is not set";
  // mkdtemp writes the chosen name over the X's, so this must be a writable array.
  char pattern[] = "/tmp/fbrowse_tour_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  dir_ = pattern;
  names_ = dir_ / "names";
  fs::create_directory(names_);
}

void TourTerminal::TearDown() {
  // TearDown also runs after a skipped SetUp, when dir_ is still empty.
  if (!dir_.empty()) fs::remove_all(dir_);
}

void TourTerminal::MakeNames(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    const int fd = open((names_ / name).c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0) << name;
    close(fd);
  }
}

// `arguments` goes into the shell line as it stands, so the caller quotes it. The echoed line
// gives the shell's screen a text to look for once the tour has ended.
std::unique_ptr<TmuxSession> TourTerminal::Start(const std::string& arguments) {
  TmuxOptions options;
  options.command = "echo the shell before the tour; " + BinaryPath("fbrowse-tour") +
                    (arguments.empty() ? "" : " " + arguments);
  options.directory = names_.string();
  auto s = std::make_unique<TmuxSession>(options);
  EXPECT_TRUE(s->WaitForText("Stored values")) << s->Capture();
  EXPECT_TRUE(s->WaitForText("Visitor")) << s->Capture();
  Settled(*s);
  return s;
}

std::unique_ptr<TmuxSession> TourTerminal::StartAt(int columns, int rows) {
  TmuxOptions options;
  options.command = BinaryPath("fbrowse-tour");
  options.columns = columns;
  options.rows = rows;
  options.directory = names_.string();
  auto s = std::make_unique<TmuxSession>(options);
  EXPECT_TRUE(s->WaitForText("Visitor")) << s->Capture();
  Settled(*s);
  return s;
}

// A snapshot takes three tmux calls, and a redraw may fall between them; two equal ones in a row
// rule out such a mix. After 100 tries the last one is returned without a failure.
TourSnapshot TourTerminal::Settled(TmuxSession& s) {
  auto take = [&] {
    return TourSnapshot{s.Capture(), s.CaptureWithEscapes(), s.Query("#{cursor_x},#{cursor_y}")};
  };
  TourSnapshot last = take();
  for (int i = 0; i < 100; ++i) {
    std::this_thread::sleep_for(30ms);
    TourSnapshot now = take();
    if (now == last) return now;
    last = now;
  }
  return last;
}

TourSnapshot TourTerminal::Press(TmuxSession& s, const char* key) {
  // Settled first, so that a late redraw from an earlier key is not taken for this key's effect.
  const TourSnapshot before = Settled(s);
  s.SendKeys({key});
  // At least five seconds of waiting, then it goes on without failing; a key that changes nothing
  // costs all of it, hence PressQuiet.
  for (int i = 0; i < 250; ++i) {
    const TourSnapshot now{s.Capture(), s.CaptureWithEscapes(), s.Query("#{cursor_x},#{cursor_y}")};
    if (now != before) break;
    std::this_thread::sleep_for(20ms);
  }
  return Settled(s);
}

TourSnapshot TourTerminal::PressAll(TmuxSession& s, std::initializer_list<const char*> keys) {
  TourSnapshot last;
  for (const char* key : keys) last = Press(s, key);
  return last;
}

TourSnapshot TourTerminal::PressQuiet(TmuxSession& s, const char* key) {
  s.SendKeys({key});
  std::this_thread::sleep_for(400ms);
  return Settled(s);
}

std::string Row(const TourSnapshot& snapshot, int row) {
  std::istringstream lines(snapshot.plain);
  std::string line;
  for (int i = 0; std::getline(lines, line); ++i) {
    if (i == row) return line;
  }
  return "";
}

// The lead byte gives each character's length (0xC3 means 2 bytes), and each character counts as
// one cell. The result is padded to the width asked for: for cells 57 to 77, a line of 60 cells
// gives 3 and 17 blanks, a line of 10 gives 20 blanks.
std::string Cells(const TourSnapshot& snapshot, int row, int from, int to) {
  const std::string line = Row(snapshot, row);
  std::string out;
  int cell = 0;
  for (std::size_t i = 0; i < line.size(); ++cell) {
    const auto c = static_cast<unsigned char>(line[i]);
    const std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (cell >= from && cell < to) out += line.substr(i, n);
    i += n;
  }
  // tmux cuts the blanks at the end of a line.
  if (cell < to) out += std::string(std::size_t(to - std::max(cell, from)), ' ');
  return out;
}

}  // namespace fbrowse::testing
