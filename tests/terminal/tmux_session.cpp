// tmux sessions for tests in a real terminal.
#include "terminal/tmux_session.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

// Runs a program inside a private tmux server so that tests can type at it and read its screen.
// The constructor makes a scratch directory and starts a detached session whose shell runs the
// command, leaves its exit status in a file there, and then idles to keep the last screen. The
// other operations go through Tmux, which runs one short-lived client against this session's
// socket by way of Run. Nothing reports a change, so the waiting methods poll: captures for text,
// the status file for the exit. The destructor stops the server before it deletes the scratch
// directory.
extern char** environ;

namespace fbrowse::testing {
namespace {

// Runs a program with `arguments` (no shell), returns what it wrote to standard output.
std::string Run(const std::vector<std::string>& arguments, int* status) {
  // These pointers lead into the strings of `arguments`, which outlive the spawn; the list must
  // end with a null pointer.
  std::vector<char*> argv;
  for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int out[2];
  // Close-on-exec keeps stray copies of the pipe out of child processes; the dup2 action below
  // gives the child a standard output without that flag.
  if (::pipe2(out, O_CLOEXEC) != 0) {
    if (status) *status = -1;
    return {};
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::string text;
  if (spawned == 0) {
    char buffer[4096];
    // End of file comes only when the last copy of the write end is closed, which is why the
    // parent closes its own first. A read broken off by a signal is tried again.
    for (;;) {
      ssize_t got = ::read(out[0], buffer, sizeof buffer);
      if (got > 0) {
        text.append(buffer, std::size_t(got));
      } else if (got == 0 || errno != EINTR) {
        break;
      }
    }
  }
  ::close(out[0]);
  int wstatus = 0;
  if (spawned == 0) {
    // Reaped only after the output is drained: a child blocked on a full pipe would never exit if
    // the wait came first.
    while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
  }
  // -1 stands for a pipe or spawn that failed and for a child ended by a signal; otherwise this is
  // the exit code.
  if (status) *status = spawned != 0 ? -1 : WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  return text;
}

// The result is quoted for a shell command line, so it is not a path to open directly: with the
// variable set to /b, "demo" gives '/b/demo' with its quotes. An unset or empty variable gives an
// empty string, which callers can test for.
std::string FromEnvironment(const char* name, const std::string& relative) {
  const char* dir = std::getenv(name);
  if (!dir || !*dir) return {};
  return ShellQuote(std::string(dir) + "/" + relative);
}

// A file that cannot be opened reads as empty, which ProgramPid relies on to end its walk.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

constexpr auto kPoll = std::chrono::milliseconds(20);

}  // namespace

bool TmuxMissing() {
  // The static is set once, so tmux is tried a single time per process. A tmux that cannot be
  // spawned gives -1 and counts as missing too.
  static const bool missing = [] {
    int status = 0;
    Run({"tmux", "-V"}, &status);
    return status != 0;
  }();
  return missing;
}

std::string BinaryPath(const std::string& relative) {
  return FromEnvironment("FBROWSE_BINARY_DIR", relative);
}

std::string SourcePath(const std::string& relative) {
  return FromEnvironment("FBROWSE_SOURCE_DIR", relative);
}

// Inside single quotes the shell takes everything literally except the quote itself, so each one
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'. Empty text
// becomes '', still one argument.
std::string ShellQuote(const std::string& text) {
  std::string q = "'";
  for (char c : text) {
    if (c == '\'') {
      q += "'\\''";
    } else {
      q += c;
    }
  }
  return q + "'";
}

TmuxSession::TmuxSession(const TmuxOptions& options) {
  static std::atomic<int> counter{0};
  // The process id keeps test programs running side by side apart, and the counter keeps apart the
  // sessions of one process, so no two of them share a server.
  socket_ = "fbrowse-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);

  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/fbrowse-tmux-XXXXXX";
  // mkdtemp writes the chosen name over the X's in place. On failure the paths stay empty, so the
  // destructor removes nothing and WaitForExit runs to its timeout.
  if (::mkdtemp(pattern.data()) == nullptr) return;
  scratch_ = pattern;
  status_file_ = scratch_ + "/exit-status";

  // Our own configuration: no status line (the pane is the whole window), the terminal type
  // asked for, and nothing from the user's ~/.tmux.conf.
  std::string config = scratch_ + "/tmux.conf";
  {
    // The stream lives in its own block so that the file is flushed and closed before tmux reads
    // it.
    std::ofstream c(config);
    c << "set -g status off\n"
      << "set -g default-terminal " << ShellQuote(options.term) << "\n"
      << "set -g history-limit 100\n";
  }

  // The pane runs the command, writes its exit status (renamed into place, so a reader never
  // sees half a file) and then stays open so that the screen left behind can be captured.
  std::string script = "sh -c " + ShellQuote(options.command) + "; s=$?; echo $s > " +
                       ShellQuote(status_file_ + ".tmp") + " && mv " +
                       ShellQuote(status_file_ + ".tmp") + " " + ShellQuote(status_file_) +
                       "; while :; do sleep 3600; done";

  std::vector<std::string> args{"new-session", "-d",
                                "-s",          "test",
                                "-x",          std::to_string(options.columns),
                                "-y",          std::to_string(options.rows)};
  if (!options.directory.empty()) {
    args.push_back("-c");
    args.push_back(options.directory);
  }
  // Lets the command name files in the scratch directory, where the test can read them until the
  // session is destroyed.
  args.push_back("-e");
  args.push_back("FBROWSE_SCRATCH=" + scratch_);
  for (const auto& e : options.environment) {
    args.push_back("-e");
    args.push_back(e);
  }
  // Given as separate arguments, these are run by tmux directly, so the script is parsed by this
  // one sh and needs no further quoting.
  args.push_back("sh");
  args.push_back("-c");
  args.push_back(script);

  // The first command starts the server, which reads the -f file. (A separate start-server
  // would race: that server exits at once, having no session.)
  args.insert(args.begin(), {"-f", config});
  int status = 0;
  // Success means that the session exists, not that the program has drawn anything; callers wait
  // for text before they send keys.
  Tmux(args, &status);
  started_ = status == 0;
}

namespace {
// Lets the delegating constructor below pass filled-in options from its initializer list; the
// other options keep their defaults.
TmuxOptions OptionsFor(const std::string& command, int columns, int rows) {
  TmuxOptions o;
  o.command = command;
  o.columns = columns;
  o.rows = rows;
  return o;
}
}  // namespace

TmuxSession::TmuxSession(const std::string& command, int columns, int rows)
    : TmuxSession(OptionsFor(command, columns, rows)) {}

TmuxSession::~TmuxSession() {
  // The pane's script loops for ever, so it is stopping the server that ends the session.
  Tmux({"kill-server"});
  if (!scratch_.empty()) {
    std::error_code ignored;
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(scratch_, ignored);
  }
}

// Takes the arguments by value to put the client's own in front. The constructor's -f therefore
// lands after -L and still before new-session, where tmux expects its global options.
std::string TmuxSession::Tmux(std::vector<std::string> arguments, int* status) {
  // -u: UTF-8 in captures whatever the test's own locale; -L: a server of our own.
  arguments.insert(arguments.begin(), {"tmux", "-u", "-L", socket_});
  return Run(arguments, status);
}

void TmuxSession::SendKeys(std::initializer_list<const char*> keys) {
  // One client per key, so the keys reach the program as separate writes, unlike in
  // SendKeysTogether.
  for (const char* k : keys) Tmux({"send-keys", "-t", "test", k});
}

void TmuxSession::SendKeysTogether(std::initializer_list<const char*> keys) {
  std::vector<std::string> args{"send-keys", "-t", "test"};
  args.insert(args.end(), keys.begin(), keys.end());
  Tmux(args);
}

void TmuxSession::SendText(const std::string& text) {
  // With -l the text is not looked up as key names: "Enter" types five letters.
  Tmux({"send-keys", "-t", "test", "-l", text});
}

// Waits for each character to show after `prefix` before it sends the next: with prefix "/" and
// text "ab" it waits for "/a", then "/ab". Stops at the first one that does not show in time.
bool TmuxSession::TypeEachKey(const std::string& text, const std::string& prefix) {
  std::string shown = prefix;
  for (char c : text) {
    SendText(std::string(1, c));
    shown += c;
    if (!WaitForText(shown)) return false;
  }
  return true;
}

void TmuxSession::SendBytes(const std::string& bytes) {
  std::vector<std::string> args{"send-keys", "-t", "test", "-H"};
  static const char kHex[] = "0123456789abcdef";
  // The unsigned type keeps bytes from 80h up from giving a negative index; Esc, 1Bh, becomes
  // "1b".
  for (unsigned char c : bytes) args.push_back({kHex[c >> 4], kHex[c & 15]});
  Tmux(args);
}

std::string TmuxSession::Capture() {
  return Tmux({"capture-pane", "-p", "-t", "test"});
}

std::string TmuxSession::CaptureWithEscapes() {
  return Tmux({"capture-pane", "-p", "-e", "-t", "test"});
}

// Gives (column, row), from 0, of the cells whose foreground or background is still the terminal's
// default. It replays the colour sequences of a capture and keeps one flag for each of the two.
// With `palette_only`, only the 38;5;n and 48;5;n forms count as setting a colour.
std::vector<std::pair<int, int>> TmuxSession::CellsInDefaultColours(bool palette_only) {
  const std::string shown = Tmux({"capture-pane", "-p", "-e", "-N", "-t", "test"});
  // The leading 0 turns an empty answer into 0 where stoi would throw; "080" is still read as
  // decimal 80.
  const int width = std::stoi("0" + Query("#{pane_width}"));
  const int height = std::stoi("0" + Query("#{pane_height}"));
  std::vector<std::pair<int, int>> cells;
  bool foreground_set = false, background_set = false;
  int column = 0, row = 0;
  // Cells the capture leaves out at the end of a row were never drawn.
  auto end_row = [&] {
    for (; column < width; ++column) cells.emplace_back(column, row);
    ++row, column = 0;
  };
  for (std::size_t i = 0; i < shown.size();) {
    const unsigned char c = static_cast<unsigned char>(shown[i]);
    if (c == '\n') {
      end_row();
      ++i;
      continue;
    }
    if (c == 0x1B && i + 1 < shown.size() && shown[i + 1] == '[') {
      std::size_t end = i + 2;  // the final byte of the control sequence
      while (end < shown.size() && shown[end] >= 0x20 && shown[end] <= 0x3F) ++end;
      // A sequence cut off by the end of the capture ends the parse; complete ones other than "m"
      // are skipped without effect.
      if (end >= shown.size()) break;
      if (shown[end] == 'm') {
        std::vector<int> codes;
        std::string number;
        // Runs up to and including the final "m", which closes the last number. A missing number
        // is 0, so a bare ESC[m is a reset.
        for (std::size_t k = i + 2; k <= end; ++k) {
          if (k == end || shown[k] == ';' || shown[k] == ':') {
            codes.push_back(number.empty() ? 0 : std::stoi(number));
            number.clear();
          } else {
            number += shown[k];
          }
        }
        for (std::size_t k = 0; k < codes.size(); ++k) {
          const int code = codes[k];
          if (code == 0) foreground_set = background_set = false;
          if (code == 39) foreground_set = false;
          if (code == 49) background_set = false;
          if ((code >= 30 && code <= 37) || (code >= 90 && code <= 97)) {
            foreground_set = !palette_only;
          }
          if ((code >= 40 && code <= 47) || (code >= 100 && code <= 107)) {
            background_set = !palette_only;
          }
          if (code == 38 || code == 48) {
            const bool palette = k + 1 < codes.size() && codes[k + 1] == 5;
            (code == 38 ? foreground_set : background_set) = palette || !palette_only;
            // Steps over the colour's own numbers, which would otherwise be taken for codes: in
            // 38;5;44 the 44 would set a background.
            k += palette ? 2 : 4;  // 5;n or 2;r;g;b
          }
        }
      }
      i = end + 1;
      continue;
    }
    // One cell per character: skip the continuation bytes of its UTF-8.
    if (!foreground_set || !background_set) cells.emplace_back(column, row);
    ++column, ++i;
    while (i < shown.size() && (static_cast<unsigned char>(shown[i]) & 0xC0) == 0x80) ++i;
  }
  // Finishes a last row that has no newline, then counts the rows below the capture as undrawn.
  // After a final newline the column is 0 and no extra row is added.
  if (column > 0) end_row();
  while (row < height) end_row();
  return cells;
}

// Returns the pane as height rows of width cells. `look` is a pen that the sequences change and
// each character copies; cells absent from the capture are left as a default PaneCell.
std::vector<std::vector<PaneCell>> TmuxSession::Cells() {
  const std::string shown = Tmux({"capture-pane", "-p", "-e", "-N", "-t", "test"});
  const int width = std::stoi("0" + Query("#{pane_width}"));
  const int height = std::stoi("0" + Query("#{pane_height}"));
  std::vector<std::vector<PaneCell>> rows(std::size_t(std::max(height, 0)));
  PaneCell look;  // what the next character is drawn with
  std::size_t row = 0;
  // Applies the parameters of one SGR sequence, each a list of ':'-parted numbers.
  auto apply = [&look](const std::vector<std::vector<int>>& codes) {
    for (std::size_t k = 0; k < codes.size(); ++k) {
      // Parts joined by ':' belong to one parameter: 4:3 is an underline with a style and 4:0
      // turns it off, while 4;3 is underline and then italic.
      const std::vector<int>& p = codes[k];
      const int code = p.empty() ? 0 : p[0];
      // A colour of 38/48 (and 58) with its numbers in this parameter or in the next ones.
      auto colour = [&]() {
        // 38:5:248 carries its numbers itself; for 38;5;248 they are gathered from the parameters
        // that follow. Code 58 calls this only to step over its numbers and drops the result.
        std::vector<int> rest(p.begin() + 1, p.end());
        if (rest.empty()) {
          for (std::size_t j = k + 1; j < codes.size(); ++j)
            rest.push_back(codes[j].empty() ? 0 : codes[j][0]);
          const std::size_t used = !rest.empty() && rest[0] == 5 ? 2 : 4;
          // `k` is the loop's own index, moved past the numbers used: in 38;5;248;1 it stops at
          // 248, and the loop goes on to 1, bold. The minimum keeps it inside a list that is cut
          // short.
          k += std::min(used, rest.size());
        }
        if (rest.size() >= 2 && rest[0] == 5) return rest[1];
        if (rest.size() >= 4 && rest[0] == 2)
          return kPaneRgb + (rest[rest.size() - 3] << 16) + (rest[rest.size() - 2] << 8) +
                 rest[rest.size() - 1];
        return -1;
      };
      if (code == 0)
        look = PaneCell{};
      else if (code == 1)
        look.bold = true;
      else if (code == 2)
        look.dim = true;
      else if (code == 3)
        look.italic = true;
      else if (code == 4)
        look.underline = p.size() < 2 || p[1] != 0;
      else if (code == 5)
        look.blink = true;
      else if (code == 7)
        look.reverse = true;
      else if (code == 9)
        look.strike = true;
      else if (code == 22)
        look.bold = look.dim = false;
      else if (code == 23)
        look.italic = false;
      else if (code == 24)
        look.underline = false;
      else if (code == 25)
        look.blink = false;
      else if (code == 27)
        look.reverse = false;
      else if (code == 29)
        look.strike = false;
      else if (code >= 30 && code <= 37)
        look.foreground = code - 30;
      else if (code == 38)
        look.foreground = colour();
      else if (code == 39)
        look.foreground = -1;
      else if (code >= 40 && code <= 47)
        look.background = code - 40;
      else if (code == 48)
        look.background = colour();
      else if (code == 49)
        look.background = -1;
      else if (code == 58)
        colour();
      else if (code >= 90 && code <= 97)
        look.foreground = code - 90 + 8;
      else if (code >= 100 && code <= 107)
        look.background = code - 100 + 8;
    }
  };
  for (std::size_t i = 0; i < shown.size() && row < rows.size();) {
    const unsigned char c = static_cast<unsigned char>(shown[i]);
    if (c == '\n') {
      ++row, ++i;
      continue;
    }
    if (c == 0x1B && i + 1 < shown.size() && shown[i + 1] == '[') {
      std::size_t end = i + 2;  // the final byte of the control sequence
      while (end < shown.size() && shown[end] >= 0x20 && shown[end] <= 0x3F) ++end;
      if (end >= shown.size()) break;
      if (shown[end] == 'm') {
        // Starts as one parameter holding 0, so ESC[m resets. A ';' opens a new parameter and a
        // ':' adds a number to the current one: 4:3;38;5;248 becomes {4,3} {38} {5} {248}.
        std::vector<std::vector<int>> codes(1, std::vector<int>(1, 0));
        std::string number;
        for (std::size_t k = i + 2; k <= end; ++k) {
          if (k == end || shown[k] == ';' || shown[k] == ':') {
            codes.back().back() = number.empty() ? 0 : std::stoi(number);
            number.clear();
            if (k < end) {
              if (shown[k] == ';') codes.emplace_back();
              codes.back().push_back(0);
            }
          } else {
            number += shown[k];
          }
        }
        apply(codes);
      }
      i = end + 1;
      continue;
    }
    PaneCell cell = look;
    // Takes the first byte and then its UTF-8 continuation bytes, so that a cell holds a whole
    // character.
    cell.text.assign(1, shown[i++]);
    while (i < shown.size() && (static_cast<unsigned char>(shown[i]) & 0xC0) == 0x80)
      cell.text += shown[i++];
    rows[row].push_back(cell);
  }
  for (auto& cells : rows) cells.resize(std::size_t(std::max(width, 0)));
  return rows;
}

bool TmuxSession::WaitForText(const std::string& text, std::chrono::milliseconds timeout) {
  auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Looks before it checks the clock, so even a zero timeout gets one capture.
    if (Capture().find(text) != std::string::npos) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(kPoll);
  }
}

// Text that has not shown yet counts as gone, so wait for it to appear first.
bool TmuxSession::WaitForTextGone(const std::string& text, std::chrono::milliseconds timeout) {
  auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (Capture().find(text) == std::string::npos) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(kPoll);
  }
}

// The file appears by a rename, so once it exists its number is complete. The shell reports a
// program ended by a signal as 128 plus the signal, 143 for SIGTERM. Gives nothing on timeout.
std::optional<int> TmuxSession::WaitForExit(std::chrono::milliseconds timeout) {
  auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    std::error_code ec;
    if (!status_file_.empty() && std::filesystem::exists(status_file_, ec)) {
      return std::atoi(ReadFile(status_file_).c_str());
    }
    if (std::chrono::steady_clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(kPoll);
  }
}

// This is the sh that runs the constructor's script, not the program under test.
std::optional<pid_t> TmuxSession::ShellPid() {
  std::string out = Tmux({"display-message", "-p", "-t", "test", "#{pane_pid}"});
  int pid = std::atoi(out.c_str());
  if (pid <= 0) return std::nullopt;
  return pid_t(pid);
}

// For use while the command runs: once it has ended, the first child of the pane's shell is the
// script's sleep.
std::optional<pid_t> TmuxSession::ProgramPid() {
  auto shell = ShellPid();
  if (!shell) return std::nullopt;
  // Down the first children, as the kernel lists them, to the process that runs now: the
  // command line's own shell may have started it or become it.
  pid_t pid = *shell;
  for (int depth = 0; depth < 8; ++depth) {
    std::string children =
        ReadFile("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    // The file lists the child ids with spaces between them, and atoi takes the first. An empty or
    // unreadable file gives 0 and ends the walk at the current process.
    int child = std::atoi(children.c_str());
    if (child <= 0) break;
    pid = pid_t(child);
  }
  if (pid == *shell) return std::nullopt;
  return pid;
}

bool TmuxSession::SignalProgram(int signal) {
  auto pid = ProgramPid();
  return pid && ::kill(*pid, signal) == 0;
}

// Drops the line end that tmux prints, so an answer compares directly with a value such as "1".
std::string TmuxSession::Query(const std::string& format) {
  std::string out = Tmux({"display-message", "-p", "-t", "test", format});
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// Does not wait for the program to redraw; a test that needs the new screen waits for its text.
void TmuxSession::Resize(int columns, int rows) {
  Tmux({"resize-window", "-t", "test", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

}  // namespace fbrowse::testing
