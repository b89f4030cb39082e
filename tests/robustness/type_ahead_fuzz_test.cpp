// Whole sessions of the program on the in-memory machine fed random bursts of keys, single
// keys, pastes and window resizes that open and close the search prompt, its popup and the
// help page. The keyboard's log is then checked against the type-ahead rule, whatever the
// program did. Keys are read in the order they arrived. A key that arrived while a screen (or
// the command loop) waited belongs to it until the next screen is first presented, and a
// pasted key also until the screen it was sent to closes: a key is read exactly when it is
// still claimed at its turn. A screen that a key of the command loop asked for (f, h, F1) is
// presented, for this rule, at the moment that key arrived: the keys typed with it are its
// own, a paste begun with it is not. So a screen never reads a key typed before it showed, a paste
// never reaches a later screen or the command loop, and no key that arrived while its screen
// waited is lost. Each screen that waits shows once and closes once, so presents and closings
// nest. A failure prints the seed and the script.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "browser/program.h"
#include "browser/run_browser.h"
#include "platform/key_codes.h"
#include "platform/virtual_machine.h"

namespace fbrowse::browser {
namespace {

using Kind = platform::VirtualBios::KeyEvent::Kind;

constexpr std::uint32_t kSessions = 300;
constexpr std::uint16_t kEsc = platform::kKeyEsc, kEnter = platform::kKeyEnter,
                        kBackspace = platform::kKeyBackspace, kDel = platform::kKeyDel,
                        kLeft = platform::kKeyLeft, kRight = platform::kKeyRight,
                        kHome = platform::kKeyHome, kEnd = platform::kKeyEnd,
                        kDown = platform::kKeyDown, kPgDn = platform::kKeyPageDown,
                        kF1 = platform::kKeyF1;

// Keys that type, edit, open the prompt (f), search again (n), show help (F1) and move.
constexpr std::uint16_t kKeys[] = {'a',    'b',    'c',    ' ',        'f',   'f',
                                   'n',    kEnter, kEnter, kBackspace, kDel,  kLeft,
                                   kRight, kHome,  kEnd,   kDown,      kPgDn, kF1};
// What a paste holds: text, now and then an f or an Enter, and rarely a q or an x, which
// quit if they reach the command loop (from a paste sent to it, or wrongly from a prompt's).
std::uint16_t PastedKey(std::mt19937& rng) {
  const unsigned roll = rng() % 100;
  if (roll < 8) return kEnter;
  if (roll < 16) return 'f';
  if (roll < 18) return roll % 2 ? 'q' : 'x';
  return std::uint16_t("abc "[roll % 4]);
}

struct Step {
  enum class What : std::uint8_t { key, burst, paste, resize } what;
  std::vector<std::uint16_t> keys;
};

std::string Describe(std::uint32_t seed, const std::vector<Step>& steps) {
  std::ostringstream out;
  out << "seed " << seed << ":";
  for (const Step& s : steps) {
    out << (s.what == Step::What::paste    ? " paste["
            : s.what == Step::What::burst  ? " burst["
            : s.what == Step::What::resize ? " resize["
                                           : " [");
    for (std::size_t i = 0; i < s.keys.size(); ++i) {
      out << (i ? " " : "") << std::hex << s.keys[i] << std::dec;
    }
    out << "]";
  }
  return out.str();
}

std::vector<Step> MakeScript(std::mt19937& rng) {
  std::vector<Step> steps;
  const int count = 20 + int(rng() % 60);
  for (int i = 0; i < count; ++i) {
    Step s{Step::What::key, {}};
    const unsigned roll = rng() % 100;
    auto key = [&] { return kKeys[rng() % std::size(kKeys)]; };
    if (roll < 3) {
      s.keys.push_back(kEsc);  // cancels a prompt, or quits
    } else if (roll < 8) {
      // A window size (columns, rows), some too small for the display.
      s.what = Step::What::resize;
      s.keys = {std::uint16_t(76 + rng() % 60), std::uint16_t(22 + rng() % 30)};
    } else if (roll < 45) {
      s.keys.push_back(key());
    } else if (roll < 80) {
      s.what = Step::What::burst;
      for (unsigned n = 2 + rng() % 6; n > 0; --n) s.keys.push_back(key());
    } else {
      s.what = Step::What::paste;
      for (unsigned n = 1 + rng() % 45; n > 0; --n) {
        s.keys.push_back(PastedKey(rng));
      }
    }
    steps.push_back(std::move(s));
  }
  return steps;
}

// The moment from which each screen that showed (at its `presented` entry) takes typed and
// pasted keys: the moment it showed, or for a screen that a key of the command loop asked for,
// that key's moment for typed keys and the moment after it for pastes.
struct Cut {
  platform::KeyMoment typed, pasted;
};
bool OpensAScreen(std::uint16_t key) {
  const auto c = std::uint8_t(key & 0xFF);
  return c == 'f' || c == 'F' || c == 'h' || c == 'H' || key == kF1;
}
std::vector<Cut> Cuts(const std::vector<platform::VirtualBios::KeyEvent>& log) {
  std::vector<Cut> cuts(log.size());
  int depth = 0;
  std::optional<platform::VirtualBios::KeyEvent> last_read;
  for (std::size_t i = 0; i < log.size(); ++i) {
    const auto& e = log[i];
    if (e.kind == Kind::read) last_read = e;
    if (e.kind == Kind::pastes_dropped) --depth;
    if (e.kind != Kind::presented) continue;
    cuts[i] = {e.key.arrived, e.key.arrived};
    if (depth++ == 0 && last_read && OpensAScreen(last_read->key.code)) {
      const platform::KeyMoment asked = last_read->key.arrived;
      cuts[i] = {asked, asked + platform::KeyMoment(1)};
    }
  }
  return cuts;
}

// Whether something between log entries `from` and `to` (both excluded) ends the claim of a
// key that arrived at `from`: a present for a wait whose screen does not take it, and for a
// pasted key also the closing of a screen it was sent to.
bool ClaimEnds(const std::vector<platform::VirtualBios::KeyEvent>& log,
               const std::vector<Cut>& cuts, std::size_t from, std::size_t to) {
  const platform::VirtualBios::KeyEvent& key = log[from];
  for (std::size_t i = from + 1; i < to; ++i) {
    if (log[i].kind == Kind::presented &&
        key.key.arrived < (key.key.pasted ? cuts[i].pasted : cuts[i].typed))
      return true;
    if (log[i].kind == Kind::pastes_dropped && key.key.pasted) return true;
  }
  return false;
}

// Checks the keyboard's log; returns what is wrong, or "".
std::string CheckLog(const std::vector<platform::VirtualBios::KeyEvent>& log) {
  const std::size_t n = log.size();
  const std::vector<Cut> cuts = Cuts(log);
  // Each read, matched to its arrival: the earliest later arrival with the same key. Keys of
  // one moment and kind share their fate, so the match is exact while the order holds.
  std::vector<bool> was_read(n, false);
  std::vector<std::size_t> arrival_of(n, n);  // read index -> arrival index
  std::size_t cursor = 0;
  int depth = 0;  // screens shown and not closed: a prompt and its popup at most
  for (std::size_t r = 0; r < n; ++r) {
    const auto& e = log[r];
    if (e.kind == Kind::presented && ++depth > 2)
      return "a third screen shows at " + std::to_string(r);
    if (e.kind == Kind::pastes_dropped && --depth < 0) {
      return "a screen that never showed closes at " + std::to_string(r);
    }
    if (e.kind != Kind::read) continue;
    std::size_t a = cursor;
    while (a < r && !(log[a].kind == Kind::arrived && log[a].key.code == e.key.code &&
                      log[a].key.pasted == e.key.pasted && log[a].key.arrived == e.key.arrived)) {
      ++a;
    }
    if (a >= r) return "read " + std::to_string(r) + " matches no arrival after the last read";
    was_read[a] = true;
    arrival_of[r] = a;
    cursor = a + 1;
    // Typed before a screen showed, or pasted to a screen that is gone.
    if (ClaimEnds(log, cuts, a, r)) return "read " + std::to_string(r) + " should have been dropped";
  }
  // Lost keys: an arrival never read while a later one was, with nothing to end its claim.
  for (std::size_t a = 0; a < n; ++a) {
    if (log[a].kind != Kind::arrived || was_read[a]) continue;
    std::size_t next = a + 1;
    while (next < n && !(log[next].kind == Kind::read && arrival_of[next] > a)) ++next;
    if (next < n && !ClaimEnds(log, cuts, a, next)) return "arrival " + std::to_string(a) + " was lost";
  }
  return "";
}

TEST(TypeAheadRobustness, RandomBurstsPastesAndResizesKeepTheTypeAheadRule) {
  std::string file;
  for (int i = 0; i < 200; ++i) file += "line " + std::to_string(i) + (i % 7 ? "\n" : " abc\n");
  for (std::uint32_t seed = 1; seed <= kSessions; ++seed) {
    std::mt19937 rng(seed);
    const std::vector<Step> steps = MakeScript(rng);
    auto vm = std::make_unique<platform::VirtualMachine>();
    vm->dos.AddFile("f.txt", file);
    vm->dos.SetCommandLine("f.txt");
    vm->bios.KeepLog();
    for (const Step& s : steps) {
      if (s.what == Step::What::key) {
        vm->bios.ScriptKey(s.keys[0]);
      } else if (s.what == Step::What::burst) {
        vm->bios.ScriptBurst(s.keys);
      } else if (s.what == Step::What::resize) {
        vm->bios.ScriptResize({s.keys[0], s.keys[1]});
      } else {
        vm->bios.ScriptPaste(s.keys);
      }
    }
    auto program = std::make_unique<Program>(vm->dos, vm->bios);
    try {
      RunBrowser(program->browser);
    } catch (const platform::OutOfKeys&) {
    } catch (const platform::Terminated&) {
    }
    const std::string fault = CheckLog(vm->bios.log());
    ASSERT_EQ(fault, "") << Describe(seed, steps);
  }
}

}  // namespace
}  // namespace fbrowse::browser
