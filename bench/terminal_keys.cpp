// What a key costs the whole program on a real terminal: runs a build of fbrowse in a
// pseudo-terminal of a chosen size on a file, waits for the first page, then presses one key
// again and again, each after the screen has settled, and prints the medians of the processor
// time the program took (the kernel's own accounting of its thread) and of the bytes it wrote
// for each key; also the first page's wall and processor time, its minor faults, and at the end
// the peak and private memory. Two builds given one after the other run in turn, A B A B, so
// that a comparison holds when the machine's speed drifts:
//
//   build-bench/bench/terminal_keys [--size 80x25] [--key Down] [--presses 40] [--rounds 3]
//       [--before KEY] [--stream] FILE PROGRAM [PROGRAM ...]
//
// Keys: Down, Up, PgDn, PgUp, Right, Left, Home, End. --before presses KEY once before the
// measured presses (End, say), and waits until the screen has settled however long it takes.
// --stream gives the program FILE through a pipe on its standard input instead of by name.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const std::map<std::string, std::string> kKeys = {
    {"Down", "\x1b[B"},   {"Up", "\x1b[A"},     {"Right", "\x1b[C"},  {"Left", "\x1b[D"},
    {"PgDn", "\x1b[6~"},  {"PgUp", "\x1b[5~"},  {"Home", "\x1b[H"},   {"End", "\x1b[F"},
    {"Space", " "},       {"q", "q"},
};

// Nanoseconds the process has run on a processor, all its threads.
long long CpuNanoseconds(pid_t pid) {
  // The first figure of schedstat: nanoseconds on a processor (stat's ticks are too coarse).
  std::ifstream sched("/proc/" + std::to_string(pid) + "/schedstat");
  long long ns = 0;
  sched >> ns;
  return ns;
}

long MinorFaults(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(stat)), {});
  std::istringstream fields(all.substr(all.rfind(')') + 2));
  std::vector<std::string> f;
  for (std::string s; fields >> s;) f.push_back(s);
  return f.size() > 7 ? std::atol(f[7].c_str()) : 0;  // minflt, field 10
}

long KilobytesOf(const std::string& file, const std::string& label) {
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(label, 0) == 0) return std::atol(line.c_str() + label.size());
  }
  return -1;
}

struct Child {
  pid_t pid = -1;
  int master = -1;
};

// Copies `file` into `out` and exits (the writer of a stream); a closed reader ends it.
[[noreturn]] void CopyFileTo(const std::string& file, int out) {
  int in = ::open(file.c_str(), O_RDONLY);
  static char buffer[1 << 16];
  for (ssize_t n; in >= 0 && (n = ::read(in, buffer, sizeof buffer)) > 0;) {
    for (ssize_t done = 0; done < n;) {
      ssize_t w = ::write(out, buffer + done, std::size_t(n - done));
      if (w <= 0) _exit(0);
      done += w;
    }
  }
  _exit(0);
}

Child Start(const std::string& program, const std::string& file, int columns, int rows,
            bool stream) {
  winsize ws{};
  ws.ws_col = std::uint16_t(columns);
  ws.ws_row = std::uint16_t(rows);
  int pipe_ends[2] = {-1, -1};
  if (stream && ::pipe(pipe_ends) != 0) std::abort();
  Child c;
  c.pid = forkpty(&c.master, nullptr, nullptr, &ws);
  if (c.pid == 0) {
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    if (stream) {
      if (::fork() == 0) {
        ::close(pipe_ends[0]);
        CopyFileTo(file, pipe_ends[1]);
      }
      ::dup2(pipe_ends[0], STDIN_FILENO);
      ::close(pipe_ends[0]);
      ::close(pipe_ends[1]);
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    } else {
      execl(program.c_str(), program.c_str(), file.c_str(), static_cast<char*>(nullptr));
    }
    _exit(127);
  }
  if (stream) {
    ::close(pipe_ends[0]);
    ::close(pipe_ends[1]);
  }
  return c;
}

// Reads what the program writes until it has been quiet for `quiet_ms` (after at least one
// byte, unless none comes within `first_ms`); the bytes read.
long Settle(const Child& c, int quiet_ms, int first_ms = 2000) {
  long bytes = 0;
  char buffer[65536];
  for (;;) {
    pollfd p{c.master, POLLIN, 0};
    int ready = ::poll(&p, 1, bytes == 0 ? first_ms : quiet_ms);
    if (ready <= 0) return bytes;
    ssize_t n = ::read(c.master, buffer, sizeof buffer);
    if (n <= 0) return bytes;
    bytes += n;
  }
}

void Send(const Child& c, const std::string& keys) {
  if (::write(c.master, keys.data(), keys.size()) != ssize_t(keys.size())) std::abort();
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Figures {
  std::vector<double> key_cpu_us, key_bytes, first_wall_ms, first_cpu_ms, first_faults, hwm_kb,
      private_kb;
};

void Round(const std::string& program, const std::string& file, int columns, int rows,
           const std::string& key, const std::string& before, int presses, bool stream,
           Figures& f) {
  auto started = Clock::now();
  Child c = Start(program, file, columns, rows, stream);
  Settle(c, 50);
  // The first page is there when the output went quiet; the wall time runs to its last byte.
  f.first_wall_ms.push_back(
      std::chrono::duration<double, std::milli>(Clock::now() - started).count() - 50);
  f.first_cpu_ms.push_back(double(CpuNanoseconds(c.pid)) / 1e6);
  f.first_faults.push_back(double(MinorFaults(c.pid)));
  if (!before.empty()) {
    Send(c, kKeys.at(before));
    Settle(c, 500, 120000);
  }
  std::vector<double> cpu, bytes;
  for (int i = 0; i < presses; ++i) {
    long long t0 = CpuNanoseconds(c.pid);
    Send(c, kKeys.at(key));
    long n = Settle(c, 30);
    cpu.push_back(double(CpuNanoseconds(c.pid) - t0) / 1e3);
    bytes.push_back(double(n));
  }
  f.key_cpu_us.push_back(Median(cpu));
  f.key_bytes.push_back(Median(bytes));
  std::string proc = "/proc/" + std::to_string(c.pid);
  f.hwm_kb.push_back(double(KilobytesOf(proc + "/status", "VmHWM:")));
  f.private_kb.push_back(double(KilobytesOf(proc + "/smaps_rollup", "Private_Clean:") +
                                KilobytesOf(proc + "/smaps_rollup", "Private_Dirty:")));
  Send(c, "q");
  Settle(c, 50, 500);
  int status = 0;
  if (::waitpid(c.pid, &status, WNOHANG) == 0) {
    ::kill(c.pid, SIGTERM);
    ::waitpid(c.pid, &status, 0);
  }
  ::close(c.master);
}

}  // namespace

int main(int argc, char** argv) {
  int columns = 80, rows = 25, presses = 40, rounds = 3;
  bool stream = false;
  std::string key = "Down", before;
  std::vector<std::string> rest;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
    if (a == "--size") {
      std::string s = next();
      std::sscanf(s.c_str(), "%dx%d", &columns, &rows);
    } else if (a == "--key") {
      key = next();
    } else if (a == "--stream") {
      stream = true;
    } else if (a == "--before") {
      before = next();
    } else if (a == "--presses") {
      presses = std::atoi(next().c_str());
    } else if (a == "--rounds") {
      rounds = std::atoi(next().c_str());
    } else {
      rest.push_back(a);
    }
  }
  if (rest.size() < 2 || !kKeys.count(key) || (!before.empty() && !kKeys.count(before))) {
    std::fprintf(stderr, "usage: %s [--size CxR] [--key KEY] [--presses N] [--rounds N] "
                 "[--before KEY] [--stream] FILE PROGRAM...\n", argv[0]);
    return 2;
  }
  const std::string file = rest[0];
  std::vector<std::string> programs(rest.begin() + 1, rest.end());
  std::vector<Figures> figures(programs.size());
  for (int r = 0; r < rounds; ++r) {
    for (std::size_t p = 0; p < programs.size(); ++p)
      Round(programs[p], file, columns, rows, key, before, presses, stream, figures[p]);
  }
  std::printf("%dx%d, %s x %d, %d rounds (medians)\n", columns, rows, key.c_str(), presses,
              rounds);
  std::printf("%-40s %10s %10s %10s %10s %8s %8s %8s\n", "program", "key cpu us", "key bytes",
              "first ms", "first cpu", "faults", "HWM kB", "priv kB");
  for (std::size_t p = 0; p < programs.size(); ++p) {
    const Figures& f = figures[p];
    std::printf("%-40s %10.1f %10.0f %10.2f %10.2f %8.0f %8.0f %8.0f\n", programs[p].c_str(),
                Median(f.key_cpu_us), Median(f.key_bytes), Median(f.first_wall_ms),
                Median(f.first_cpu_ms), Median(f.first_faults), Median(f.hwm_kb),
                Median(f.private_kb));
  }
  return 0;
}
