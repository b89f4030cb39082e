// Whole sessions of the program on the in-memory machine: random files, random key scripts
// that mix every key the command loop, its prompts and its popups know, and read failures
// answered through the critical-error dialog. Before every key the command loop reads, the
// page on the screen is compared with what a simple model draws from the file's bytes; after
// a quit the screen and colours must be as they were before the start.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "browser/browser_state.h"
#include "browser/catalogue_screens.h"
#include "browser/file_window.h"
#include "browser/program.h"
#include "browser/program_entry.h"
#include "browser/records/data_area.h"
#include "browser/records/screen_catalogue.h"
#include "browser/run_browser.h"
#include "criterr/critical_error.h"
#include "fields/validation.h"
#include "platform/key_codes.h"
#include "platform/key_decoder.h"
#include "platform/virtual_machine.h"
#include "screen/runtime.h"
#include "screen/show_screen.h"

namespace fbrowse::browser {
namespace {

constexpr std::uint16_t kEsc = platform::kKeyEsc, kEnter = platform::kKeyEnter,
                        kCtrlEnter = platform::kKeyCtrlEnter, kTab = platform::kKeyTab,
                        kShiftTab = platform::kKeyShiftTab, kBackspace = platform::kKeyBackspace,
                        kInfoLine = platform::kKeyInfoLine, kUp = platform::kKeyUp,
                        kDown = platform::kKeyDown, kLeft = platform::kKeyLeft,
                        kRight = platform::kKeyRight, kHome = platform::kKeyHome,
                        kEnd = platform::kKeyEnd, kIns = platform::kKeyIns,
                        kDel = platform::kKeyDel, kF1 = platform::kKeyF1;
constexpr int kScreenBytes = 80 * 25 * 2;
constexpr int kFieldWidth = 32;

std::uint16_t Char(std::uint8_t c) {
  return c;
}

// One thing the keyboard does: a key, or a change of the shift flags (a lone Alt).
struct Event {
  bool is_key = true;
  std::uint16_t value = 0;
};

// The keyboard: the session's script, and a second queue that the critical-error dialog reads
// while it is up, so that a dialog never eats a key meant for the browser.
class ScriptedBios : public platform::VirtualBios {
 public:
  std::deque<browser::Event> script, dialog;
  bool in_dialog = false;

  bool KeyWaiting() override { return !buffer_.empty(); }
  std::uint16_t ReadKey() override {
    while (buffer_.empty()) WaitForInput();
    std::uint16_t k = buffer_.front();
    buffer_.pop_front();
    return k;
  }
  std::uint8_t ShiftFlags() override { return shift_flags_; }
  // Keys arrive one per wait and are read at once: nothing is ever typed ahead here.
  platform::KeyMoment PresentForKeys() override { return {}; }
  void DiscardTypeAhead(platform::KeyMoment) override { buffer_.clear(); }
  void DropPastes() override {}
  void WaitForInput() override {
    std::deque<browser::Event>& q = in_dialog ? dialog : script;
    if (q.empty()) throw platform::OutOfKeys{};
    browser::Event e = q.front();
    q.pop_front();
    if (e.is_key) {
      buffer_.push_back(e.value);
    } else {
      shift_flags_ = std::uint8_t(e.value);
    }
  }

 private:
  std::deque<std::uint16_t> buffer_;
  std::uint8_t shift_flags_ = 0;
};

// DOS that runs a check each time the command loop is about to read a fresh character.
class CheckedDos : public platform::VirtualDos {
 public:
  using VirtualDos::VirtualDos;
  std::function<void()> before_read;
  std::uint8_t ReadCharacter() override {
    if (!pending_scan_ && before_read) before_read();
    std::uint8_t c = VirtualDos::ReadCharacter();
    pending_scan_ = c == 0;
    return c;
  }

 private:
  bool pending_scan_ = false;
};

struct Machine {
  ScriptedBios bios;
  CheckedDos dos{bios};
};

// ---- files ----

struct TestFile {
  std::string what;
  std::string bytes;                                     // or:
  std::uint64_t generated_size = 0;                      // a generated file
  std::function<std::uint8_t(std::uint64_t)> generated;  // its byte at an offset
  std::uint64_t size() const { return generated ? generated_size : bytes.size(); }
  std::uint8_t At(std::uint64_t at) const {
    return generated ? generated(at) : std::uint8_t(bytes[at]);
  }
};

// Text with a small alphabet, so that typed search texts are often found, and now and then
// the bytes that matter to the page: CR, tabs, NULs, escape bytes, bytes from 80h up.
std::string RandomText(std::mt19937& rng, std::size_t n, bool crlf) {
  static const char kCommon[] = "aabbAB  \t\n\n";
  std::string s;
  s.reserve(n);
  while (s.size() < n) {
    std::uint32_t r = rng() % 100;
    if (r < 85) {
      char c = kCommon[rng() % (sizeof kCommon - 1)];
      if (c == '\n' && crlf) s += '\r';
      s += c;
    } else if (r < 90) {
      s += '\r';
    } else if (r < 93) {
      s += '\x1b';
    } else if (r < 95) {
      s += '\0';
    } else {
      s += char(0x80 + rng() % 0x80);
    }
  }
  s.resize(n);
  return s;
}

TestFile Bytes(std::string what, std::string bytes) {
  TestFile f;
  f.what = std::move(what);
  f.bytes = std::move(bytes);
  return f;
}

TestFile RandomFile(std::mt19937& rng) {
  switch (rng() % 11) {
    case 0:
      return Bytes("empty", "");
    case 1: {
      std::size_t n = 16384 * (1 + rng() % 3);
      std::string s = RandomText(rng, n, false);
      if (rng() % 2) s.back() = '\n';
      return Bytes("16 KB multiple " + std::to_string(n), s);
    }
    case 2:
      return Bytes("CRLF", RandomText(rng, 200 + rng() % 3000, true));
    case 3: {
      std::string s = RandomText(rng, 100 + rng() % 500, false);
      while (!s.empty() && s.back() == '\n') s.pop_back();
      return Bytes("no final line feed", s + "ab");
    }
    case 4: {
      std::string s = "ab\n" + std::string(16384 + rng() % 20000, 'a') + "B\nab\n";
      return Bytes("line over 16 KB", s);
    }
    case 5: {
      // Tabs make the columns run past 65,535 before 16 KB of bytes.
      std::string s = "x\n";
      for (int i = 0; i < 9000; ++i) s += (i % 7 == 0) ? "ab" : "\t";
      return Bytes("line over 65,535 columns", s + "\nlast\n");
    }
    case 6: {
      std::string s = RandomText(rng, 40000 + rng() % 30000, rng() % 2);
      return Bytes("two slides", s);
    }
    default:
      return Bytes("small", RandomText(rng, rng() % 2500, rng() % 4 == 0));
  }
}

// A file of more than 4 GiB: lines of varying length, made from the offset.
TestFile HugeFile() {
  TestFile f;
  f.what = "generated 4 GiB + 5000";
  f.generated_size = (std::uint64_t{1} << 32) + 5000;
  f.generated = [](std::uint64_t at) {
    std::uint64_t in_block = at % 1000;
    if (in_block % 97 == 96 || in_block == 999) return std::uint8_t('\n');
    if (in_block % 13 == 5) return std::uint8_t('\t');
    return std::uint8_t('a' + (at / 7) % 26);
  };
  return f;
}

// ---- the page model ----

struct Cell {
  std::uint8_t ch, attr;
  bool operator==(const Cell&) const = default;
};
using Page = std::vector<std::array<Cell, 80>>;  // rows 1..body_rows

// What the page drawn from file offset `top` looks like: CR ignored, LF ends a row, tabs to
// multiples of 8, `hidden` columns hidden, bytes from match_start to match_end highlighted;
// body_rows - 1 lines of text, the last row blank.
// The page drawn from `top`; `end` gets the offset where the drawing stops.
Page ModelPage(const TestFile& f, std::uint64_t top, std::uint64_t hidden, bool match,
               std::uint64_t match_start, std::uint64_t match_end, int body_rows,
               std::uint64_t& end) {
  Page page(static_cast<std::size_t>(body_rows));
  for (auto& row : page) row.fill({' ', kDefaultTextAttribute});
  int row = 1;
  std::uint64_t column = 0;
  const std::uint64_t size = f.size();
  end = size;
  for (std::uint64_t at = top; at < size; ++at) {
    std::uint8_t c = f.At(at);
    if (c == 0x0D) continue;
    if (c == 0x0A) {
      if (++row >= body_rows) {
        end = at + 1;
        break;
      }
      column = 0;
      continue;
    }
    if (column >= hidden + 80) {  // the rest of the line is hidden: on to its line feed
      if (!f.generated) {
        std::size_t lf = f.bytes.find('\n', std::size_t(at));
        if (lf == std::string::npos) break;
        at = lf - 1;
      }
      continue;
    }
    int count = c == 0x09 ? int(8 - column % 8) : 1;
    std::uint8_t shown = c == 0x09 ? ' ' : c;
    bool lit = match && at >= match_start && at <= match_end;
    for (int i = 0; i < count; ++i, ++column) {
      if (column >= hidden && column < hidden + 80) {
        page[std::size_t(row - 1)][std::size_t(column - hidden)] = {
            shown, lit ? kHighlightAttribute : kDefaultTextAttribute};
      }
    }
  }
  return page;
}

Page ScreenPage(const platform::VirtualBios& bios, int body_rows) {
  Page page(static_cast<std::size_t>(body_rows));
  const auto& vm = bios.video().video_memory;
  for (int r = 1; r <= body_rows; ++r)
    for (int c = 0; c < 80; ++c)
      page[std::size_t(r - 1)][std::size_t(c)] = {vm[std::size_t(r * 160 + c * 2)],
                                                  vm[std::size_t(r * 160 + c * 2 + 1)]};
  return page;
}

std::string PageDifference(const Page& want, const Page& got) {
  for (std::size_t r = 0; r < want.size(); ++r)
    for (std::size_t c = 0; c < 80; ++c)
      if (!(want[r][c] == got[r][c])) {
        std::ostringstream s;
        s << "row " << r + 1 << " column " << c << ": want " << std::hex << int(want[r][c].ch)
          << "/" << int(want[r][c].attr) << ", shown " << int(got[r][c].ch) << "/"
          << int(got[r][c].attr);
        return s.str();
      }
  return "";
}

// ---- the key script ----

// Before each fresh character the command loop reads: what the screen should show then.
enum class Expect : std::uint8_t { model, unchanged };

struct Script {
  std::vector<Event> events;
  std::vector<Expect> reads;  // one per fresh read of the command loop
  bool quits = false;
  bool searches = false;

  void Key(std::uint16_t k) { events.push_back({true, k}); }
  void Keys(std::initializer_list<std::uint16_t> ks) {
    for (auto k : ks) Key(k);
  }
  void LoneAlt() {
    events.push_back({false, platform::kShiftAlt});
    events.push_back({false, 0});
  }
  std::string Text() const {
    std::ostringstream s;
    s << std::hex;
    for (const Event& e : events) s << (e.is_key ? "" : "shift:") << e.value << ' ';
    return s.str();
  }
};

std::uint16_t Pick(std::mt19937& rng, std::initializer_list<std::uint16_t> keys) {
  return keys.begin()[rng() % keys.size()];
}

// Keys that prompts ignore or that stand for nothing there: a code page byte, NUL, F keys,
// Ctrl+letters the tables do not name.
std::uint16_t OddKey(std::mt19937& rng) {
  return Pick(rng, {0x0000, 0x00E9, 0x0080, 0x00FF, 0x1E01, 0x2C1A, 0x3C00, kF1, 0x8500, 0x2B1C,
                    0x9800, 0x7300});
}

// The search prompt: random editing that never fills the field (a full field would end the
// input by itself), then Esc, or a text made non-blank and accepted.
void PromptKeys(std::mt19937& rng, Script& s, bool allow_search) {
  static const char kTyped[] = "abAB  a\x7f";
  int pos = 0;  // the cursor's cell, or -1 when not known (after End)
  bool nonblank = false;
  bool insert = false;
  const int steps = int(rng() % 14);
  for (int i = 0; i < steps; ++i) {
    switch (rng() % 14) {
      case 0:
      case 1:
      case 2:
        if (pos >= 0 && pos <= kFieldWidth - 2) {
          char c = kTyped[rng() % (sizeof kTyped - 1)];
          s.Key(platform::KeyForAscii(std::uint8_t(c)) ? platform::KeyForAscii(std::uint8_t(c))
                                                       : std::uint16_t(0x0E7F));
          ++pos;
          nonblank = !insert && c != ' ';
        }
        break;
      case 3:
        if (pos >= 0) {
          s.Key(rng() % 2 ? kLeft : kBackspace);
          pos = std::max(0, pos - 1);
          nonblank = false;
        }
        break;
      case 4:
        if (pos >= 0 && pos <= kFieldWidth - 2) {
          s.Key(kRight);
          ++pos;
        }
        break;
      case 5:
        s.Key(kHome);
        pos = 0;
        break;
      case 6:
        s.Key(kEnd);
        pos = -1;
        break;
      case 7:
        s.Key(kDel);
        nonblank = false;
        break;
      case 8:
        s.Key(kIns);
        insert = !insert;
        if (insert) nonblank = false;
        break;
      case 9:
        s.Keys({kInfoLine, kInfoLine});
        break;
      case 10:
        s.LoneAlt();
        break;
      case 11:
        s.Key(rng() % 2 ? kShiftTab : kUp);  // back from the only field: its first cell
        pos = 0;
        break;
      case 12:
        if (nonblank && !insert) {  // forward from the only field: the check passes, it wraps
          s.Key(rng() % 2 ? kTab : kDown);
          pos = 0;
        } else {
          s.Key(OddKey(rng));
        }
        break;
      case 13: {  // a blank entry is refused with a popup, which takes a key
        s.Key(kHome);
        for (int d = 0; d < kFieldWidth; ++d) s.Key(kDel);
        s.Key(rng() % 2 ? kEnter : kCtrlEnter);
        s.Key(Pick(rng, {0x3920, kEnter, kEsc, Char('q'), kF1}));
        pos = -1;
        nonblank = false;
        break;
      }
    }
  }
  if (!allow_search || rng() % 4 == 0) {
    s.Key(kEsc);
    return;
  }
  if (insert) s.Key(kIns);
  s.Key(kHome);
  s.Key(platform::KeyForAscii(std::uint8_t("abAB"[rng() % 4])));
  s.Key(rng() % 3 ? kEnter : kCtrlEnter);
  s.searches = true;
}

// Extended keys 47h..51h, or one of the pager keys that move the page.
void NavigationKeys(std::mt19937& rng, Script& s) {
  using platform::AltKey, platform::CtrlKey, platform::LetterKey;
  std::uint8_t scan = std::uint8_t(0x47 + rng() % 11);
  if (rng() % 4 == 0) {
    s.Key(Pick(rng, {platform::kKeySpace, CtrlKey('F'), CtrlKey('V'), LetterKey('b'),
                     CtrlKey('B'), AltKey('V'), LetterKey('j'), CtrlKey('N'), CtrlKey('E'),
                     LetterKey('K'), CtrlKey('P'), CtrlKey('Y'), LetterKey('d'), CtrlKey('D'),
                     LetterKey('U'), CtrlKey('U'), LetterKey('g'), Char('<'), LetterKey('G'),
                     Char('>'), platform::kKeyWheelDown, platform::kKeyWheelUp}));
  } else {
    s.Key(std::uint16_t(scan << 8));
  }
}

Script RandomScript(std::mt19937& rng, bool huge) {
  Script s;
  s.reads.push_back(Expect::model);  // the first paint
  const int actions = 4 + int(rng() % 30);
  for (int i = 0; i < actions; ++i) {
    Expect after = Expect::model;
    switch (rng() % 16) {
      case 0:
      case 1:
      case 2:
      case 3:
      case 4:
        NavigationKeys(rng, s);
        break;
      case 5:
        s.Key(Pick(rng, {kEnter, Char('-')}));
        break;
      case 6:
      case 7:
        s.Key(Pick(rng, {Char('f'), Char('F')}));
        PromptKeys(rng, s, !huge);
        break;
      case 8:
        if (!huge) {
          s.Key(Pick(rng, {Char('n'), Char('N')}));
          s.searches = true;
        } else {
          s.Key(Char('a'));
          after = Expect::unchanged;
        }
        break;
      case 9:  // help, closed by any key
        if (rng() % 3) {
          s.Key(kF1);
        } else {
          s.Key(platform::LetterKey(rng() % 2 ? 'h' : 'H'));  // the key list
        }
        s.Key(Pick(rng, {kEsc, Char('q'), kEnter, kF1, Char('a'), kDown}));
        after = Expect::unchanged;
        break;
      case 10:
        s.LoneAlt();
        s.Key(Char('a'));
        after = Expect::unchanged;
        break;
      case 11:  // ignored keys, odd characters among them
        s.Key(Pick(rng, {Char('a'), Char('1'), Char(';'), 0x3C00, kIns, kDel, 0x00E9, 0x0001,
                         0x00FE, kTab, kShiftTab, kCtrlEnter, kInfoLine, kBackspace}));
        after = Expect::unchanged;
        break;
      case 12:  // a blank pages down; the key after it is a key of its own
        s.Key(platform::kKeySpace);
        s.reads.push_back(Expect::model);
        s.Key(Pick(rng, {Char('a'), Char('z'), Char('4')}));
        after = Expect::unchanged;
        break;
      default:
        s.Key(Pick(rng, {kDown, kUp, 0x5100, kEnd}));
        break;
    }
    s.reads.push_back(after);
  }
  if (rng() % 3) {
    s.Key(Pick(rng, {kEsc, Char('q'), Char('Q'), Char('x'), Char('X')}));
    s.quits = true;
  }
  return s;
}

// ---- one session ----

struct Screen {
  std::array<std::uint8_t, kScreenBytes> cells{};
  std::array<std::uint8_t, 48> colours{};  // the 16 text colours' registers, red green blue
};

// The registers of the 16 text colours: 0-5 and 7, 14h for colour 6, 38h-3Fh.
constexpr std::array<std::uint8_t, 16> kTextColourRegisters = {
    0, 1, 2, 3, 4, 5, 0x14, 7, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

Screen TakeScreen(const platform::VirtualBios& bios) {
  Screen s;
  std::copy_n(bios.video().video_memory.begin(), kScreenBytes, s.cells.begin());
  for (std::size_t i = 0; i < 16; ++i)
    bios.ReadColourRegisters(kTextColourRegisters[i], std::span(s.colours).subspan(i * 3, 3));
  return s;
}

void PutRandomScreen(std::mt19937& rng, platform::VirtualBios& bios) {
  auto& vm = bios.video().video_memory;
  for (int i = 0; i < kScreenBytes; ++i) vm[std::size_t(i)] = std::uint8_t(rng());
  for (std::uint8_t reg : kTextColourRegisters) {
    std::array<std::uint8_t, 3> rgb = {std::uint8_t(rng() % 64), std::uint8_t(rng() % 64),
                                       std::uint8_t(rng() % 64)};
    bios.SetColourRegisters(reg, rgb);
  }
  bios.SetCursorPosition(0, std::uint8_t(rng() % 25), std::uint8_t(rng() % 80));
}

void AddFile(platform::VirtualDos& dos, const TestFile& f) {
  if (f.generated) {
    auto gen = f.generated;
    dos.AddGeneratedFile("f.txt", f.generated_size,
                         [gen](std::uint64_t at, std::span<std::uint8_t> out) {
                           for (std::size_t i = 0; i < out.size(); ++i) out[i] = gen(at + i);
                         });
  } else {
    dos.AddFile("f.txt", f.bytes);
  }
  dos.SetCommandLine("f.txt");
}

struct Failure {
  bool injected = false;
  std::uint64_t offset = 0;
  int count = 0;
};

// The critical-error dialog, answered with keys of its own; it must give back the screen.
struct DialogDriver {
  ScriptedBios* bios = nullptr;
  platform::CriticalErrorHandler handler = nullptr;
  void* context = nullptr;
  std::mt19937* rng = nullptr;
  bool answered_fail = false;
  int shown = 0;
  std::vector<std::string> problems;

  static int Answer(void* self, std::uint8_t code, std::uint8_t drive) {
    auto& d = *static_cast<DialogDriver*>(self);
    ++d.shown;
    Screen before = TakeScreen(*d.bios);
    switch ((*d.rng)() % 4) {
      case 0:
        d.bios->dialog = {{true, kDown}, {true, kEnter}};  // Cancel
        break;
      case 1:
        d.bios->dialog = {{true, kEsc}};
        break;
      default:
        d.bios->dialog = {{true, kEnter}};  // Retry, the first item
    }
    d.bios->in_dialog = true;
    int answer = d.handler(d.context, code, drive);
    d.bios->in_dialog = false;
    if (!d.bios->dialog.empty()) d.problems.push_back("the dialog left keys unread");
    if (TakeScreen(*d.bios).cells != before.cells)
      d.problems.push_back("the dialog did not give the screen back");
    if (answer != platform::kCriticalRetry) d.answered_fail = true;
    return answer;
  }
};

struct Session {
  std::uint32_t seed;
  TestFile file;
  Script script;
  Failure failure;
  std::string Describe() const {
    std::ostringstream s;
    s << "seed " << seed << ", file " << file.what << " (" << file.size() << " bytes)";
    if (failure.injected) s << ", read failure at " << failure.offset << " x" << failure.count;
    s << "\nkeys: " << script.Text();
    return s.str();
  }
};

Session MakeSession(std::uint32_t seed) {
  std::mt19937 rng(seed);
  Session s{seed, seed % 40 == 7 ? HugeFile() : RandomFile(rng), {}, {}};
  s.script = RandomScript(rng, bool(s.file.generated));
  if (rng() % 5 == 0 && s.file.size() > 0) {
    s.failure = {true, rng() % s.file.size(), 1 + int(rng() % 3)};
    if (s.file.generated) s.failure.offset = s.file.size() - 1 - rng() % 100000;
  }
  return s;
}

void RunSession(const Session& s) {
  SCOPED_TRACE(s.Describe());
  std::mt19937 rng(s.seed ^ 0x9E3779B9u);
  auto m = std::make_unique<Machine>();
  PutRandomScreen(rng, m->bios);
  const Screen before = TakeScreen(m->bios);
  AddFile(m->dos, s.file);
  if (s.failure.injected) {
    platform::MemoryFile* f = m->dos.File("f.txt");
    f->fail_offset = s.failure.offset;
    f->failures_left = s.failure.count;
  }
  for (const Event& e : s.script.events) m->bios.script.push_back(e);

  auto p = std::make_unique<Program>(m->dos, m->bios);
  Browser& b = p->browser;
  criterr::InstallCriticalErrorHandler(m->dos, p->context);
  DialogDriver dialog;
  dialog.bios = &m->bios;
  dialog.handler = m->dos.handler();
  dialog.context = m->dos.handler_context();
  dialog.rng = &rng;
  m->dos.SetCriticalErrorHandler(&DialogDriver::Answer, &dialog);

  std::size_t read = 0;
  std::array<std::uint8_t, 160> title{}, key_help{}, last_title{};
  Page last_page;
  WindowPosition last_top_offset = 0;
  std::uint16_t save_index_browsing = 0;
  bool stop = false;
  m->dos.before_read = [&] {
    if (stop) return;
    const auto& vm = m->bios.video().video_memory;
    if (read >= s.script.reads.size()) {
      ADD_FAILURE() << "the command loop reads more keys than the script has";
      stop = true;
      return;
    }
    const Expect expect = s.script.reads[read++];
    std::array<std::uint8_t, 160> row0, row24;
    std::copy_n(vm.begin(), 160, row0.begin());
    std::copy_n(vm.begin() + 24 * 160, 160, row24.begin());
    if (read == 1) {
      title = row0;
      key_help = row24;
      save_index_browsing = b.rt.state.save_index;
      EXPECT_TRUE(std::any_of(row0.begin(), row0.end(), [](auto c) { return c != ' ' && c != 0; }));
    }
    // The title keeps its cells' attributes and its words; only the position changes.
    for (std::size_t at = 0; at < row0.size(); ++at) {
      const bool position = at % 2 == 0 && at / 2 >= 15 && at / 2 < 34;
      if (!position) {
        EXPECT_EQ(row0[at], title[at]) << "title byte " << at << ", read " << read;
      }
    }
    // The left 22 cells carry the messages.
    EXPECT_TRUE(std::equal(row24.begin() + 44, row24.end(), key_help.begin() + 44))
        << "the key-help line changed before read " << read;
    EXPECT_EQ(b.rt.state.save_index, save_index_browsing) << "before read " << read;
    EXPECT_EQ(b.rt.state.save_index, 2) << "only the start screen's area is saved";

    const Page shown = ScreenPage(m->bios, b.body_rows);
    const std::uint64_t top = FileOffsetOf(b, b.top_of_page);
    EXPECT_LE(top, s.file.size());
    if (top > 0 && top < s.file.size() && !dialog.answered_fail) {
      EXPECT_EQ(s.file.At(top - 1), '\n') << "the top of the page is no line start, " << top;
    }
    if (expect == Expect::unchanged) {
      EXPECT_EQ(top, std::uint64_t(last_top_offset)) << "a key that moves nothing moved the page";
      EXPECT_EQ(PageDifference(last_page, shown), "")
          << "a key that repaints nothing, read " << read;
      EXPECT_EQ(row0, last_title) << "a key that repaints nothing changed the title, read " << read;
    } else if (!dialog.answered_fail) {
      const std::uint64_t ms = FileOffsetOf(b, b.match_start), me = FileOffsetOf(b, b.match_end);
      if (b.match_recorded) {
        std::string text;
        for (std::uint8_t c : b.data.search_text.text) {
          if (c == 0) break;
          text += char(c);
        }
        // Up to its 00h, blanks included: after Esc in the prompt the text is as typed.
        EXPECT_EQ(me - ms + 1, text.size()) << ::testing::PrintToString(b.data.search_text.text);
        for (std::uint64_t i = ms; i <= me && i < s.file.size(); ++i) {
          std::uint8_t c = s.file.At(i);
          if (c >= 'a' && c <= 'z') c &= 0xDF;
          EXPECT_EQ(c, std::uint8_t(text[std::size_t(i - ms)])) << "the match at " << ms;
        }
        for (std::uint64_t i = top; i < ms; ++i) EXPECT_NE(s.file.At(i), '\n') << "match line";
      }
      std::uint64_t end = 0;
      const Page want =
          ModelPage(s.file, top, b.horizontal_offset, b.match_recorded, ms, me, b.body_rows, end);
      EXPECT_EQ(PageDifference(want, shown), "")
          << "read " << read << ", top " << top << ", offset " << b.horizontal_offset;
      // The share of the file before the page's end, and the sideways offset.
      std::string position = std::to_string(s.file.size() == 0 ? 100 : end * 100 / s.file.size());
      position += "%";
      if (b.horizontal_offset != 0) position += "  col " + std::to_string(b.horizontal_offset);
      position.resize(19, ' ');
      std::string title_position;
      for (int c = 15; c < 34; ++c) title_position += char(row0[std::size_t(c * 2)]);
      EXPECT_EQ(title_position, position) << "read " << read << ", page end " << end;
    }
    last_page = shown;
    last_title = row0;
    last_top_offset = WindowPosition(top);
    if (::testing::Test::HasFailure()) stop = true;
  };

  p->rt.state.paint_only = screen::kYes;
  screen::ShowScreen(p->rt, b.screens.start_screen);
  bool quit = false;
  try {
    RunBrowser(b);
    quit = true;
  } catch (const platform::OutOfKeys&) {
  } catch (const platform::Terminated& t) {
    ADD_FAILURE() << "the program ended with code " << t.code;
  }
  m->dos.before_read = nullptr;
  for (const std::string& problem : dialog.problems) ADD_FAILURE() << problem;
  if (::testing::Test::HasFailure()) return;
  EXPECT_EQ(quit, s.script.quits) << "the session did not end as scripted";
  EXPECT_EQ(read, s.script.reads.size()) << "the command loop read fewer keys than scripted";
  EXPECT_TRUE(m->bios.script.empty());
  if (!quit) return;

  screen::ShowScreen(p->rt, b.screens.start_screen);
  m->bios.SetCursorPosition(0, 24, 0);
  EXPECT_EQ(p->rt.state.save_index, 0) << "the save stack is not empty after quitting";
  EXPECT_EQ(m->dos.open_files(), 0);
  const Screen after = TakeScreen(m->bios);
  EXPECT_TRUE(after.cells == before.cells) << "the screen did not come back";
  EXPECT_EQ(after.colours, before.colours) << "the colours did not come back";

  // The real entry, with the same screen, file and keys, ends with 0 and the same screen.
  if (s.failure.injected) return;
  platform::VirtualMachine vm;
  std::mt19937 again(s.seed ^ 0x9E3779B9u);
  PutRandomScreen(again, vm.bios);
  AddFile(vm.dos, s.file);
  for (const Event& e : s.script.events) {
    if (e.is_key) {
      vm.bios.ScriptKey(e.value);
    } else {
      vm.bios.ScriptShiftFlags(std::uint8_t(e.value));
    }
  }
  int code = -1;
  try {
    ProgramEntry(vm.dos, vm.bios);
  } catch (const platform::Terminated& t) {
    code = t.code;
  } catch (const platform::OutOfKeys&) {
    ADD_FAILURE() << "the program entry asked for more keys";
  }
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(TakeScreen(vm.bios).cells == before.cells) << "the entry did not restore the screen";
  EXPECT_EQ(TakeScreen(vm.bios).colours, before.colours);
  EXPECT_EQ(vm.bios.GetCursorPosition(0).row, 24);
  EXPECT_EQ(vm.bios.GetCursorPosition(0).column, 0);
  EXPECT_TRUE(vm.dos.output().empty());
}

TEST(SessionRobustness, RandomSessionsKeepThePageAndTheScreenSound) {
  const char* only = std::getenv("FBROWSE_SESSION_SEED");
  const std::uint32_t first = only ? std::uint32_t(std::stoul(only)) : 1;
  const std::uint32_t last = only ? first : 1500;
  for (std::uint32_t seed = first; seed <= last; ++seed) {
    RunSession(MakeSession(seed));
    if (::testing::Test::HasFailure()) break;  // the first failing seed is the one to replay
  }
}

}  // namespace
}  // namespace fbrowse::browser
