// Random records with fields of every type, run by ShowScreen with random keys: text fields
// (numeric ones, with rules), choice and horizontal choice fields, list fields in one and in
// several columns (empty, one record, long; blocks chained, now and then broken), display and
// stream fields, at the edges of the window and of the screen, with the check popups of the
// program. Several screens run one after another on the same runtime, so each one starts with
// what the last one left. After every run the screen, the cursor, the record, the list blocks
// and every data-area byte outside the fields' own buffers must be as they were.
//
// Every buffer the runtime reads (the data area, each list block) is a heap block of its own
// exact size, so that AddressSanitizer sees a read or write past any of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
#define FIELD_LOOP_FUZZ_DEATH_CALLBACK 1
#endif

#include "browser/records/data_area.h"
#include "browser/records/screen_catalogue.h"
#include "fields/list_block.h"
#include "fields/list_builder.h"
#include "fields/list_control_block.h"
#include "fields/validation.h"
#include "platform/key_codes.h"
#include "platform/virtual_machine.h"
#include "screen/record_format.h"
#include "screen/records/record_builder.h"
#include "screen/runtime.h"
#include "screen/show_screen.h"

namespace fbrowse::screen::records {
namespace {

using browser::DataArea;
using browser::records::ScreenCatalogue;

namespace type = field_type;
namespace option = field_option;

constexpr std::uint32_t kSessions = 500;
// Every session runs at 80 x 25, and again on one of the other displays and on one smaller
// than the grid, where windows are cut.
constexpr platform::DisplaySize kGridSize{80, 25};
constexpr platform::DisplaySize kOtherSizes[] = {{80, 24}, {132, 43}, {200, 60}};
constexpr platform::DisplaySize kSmallSizes[] = {{40, 10}, {60, 20}, {79, 24}};
constexpr std::uint16_t kEsc = platform::kKeyEsc, kInfoLine = platform::kKeyInfoLine;

// The keyboard: a script of keys and shift-flag changes that can be dropped between runs.
class ScriptedBios : public platform::VirtualBios {
 public:
  struct Event {
    bool is_key;
    std::uint16_t value;
  };
  std::deque<Event> script;

  bool KeyWaiting() override { return !buffer_.empty(); }
  std::uint16_t ReadKey() override {
    while (buffer_.empty()) WaitForInput();
    const std::uint16_t k = buffer_.front();
    buffer_.pop_front();
    return k;
  }
  std::uint8_t ShiftFlags() override { return shift_flags_; }
  // Keys arrive one per wait and are read at once: nothing is ever typed ahead here.
  platform::KeyMoment PresentForKeys() override { return {}; }
  void DiscardTypeAhead(platform::KeyMoment) override { buffer_.clear(); }
  void DropPastes() override {}
  void WaitForInput() override {
    if (script.empty()) throw platform::OutOfKeys{};
    const Event e = script.front();
    script.pop_front();
    if (e.is_key) {
      buffer_.push_back(e.value);
    } else {
      shift_flags_ = std::uint8_t(e.value);
    }
  }
  void Reset() {
    script.clear();
    buffer_.clear();
    shift_flags_ = 0;
  }

 private:
  std::deque<std::uint16_t> buffer_;
  std::uint8_t shift_flags_ = 0;
};

// Keys of the field loop, its editing and its lists, and keys it must ignore.
constexpr std::uint16_t kKeys[] = {
    0x0F09, 0x0F00, 0x1C0D, 0x1C0A, 0x240A,  // Tab, Shift+Tab, Enter, Ctrl+Enter, Ctrl+J
    0x4800, 0x5000, 0x4B00, 0x4D00,          // Up, Down, Left, Right
    0x4700, 0x4F00, 0x4900, 0x5100,          // Home, End, PgUp, PgDn
    0x5200, 0x5300, 0x0E08, 0x2308,          // Ins, Del, Backspace, Ctrl+H
    0x4838, 0x5032, 0x4B34, 0x4D36, 0x4C35,  // keypad 8, 2, 4, 6, 5 with NumLock
    0x4737, 0x4F31, 0x4939, 0x5133,          // keypad 7, 1, 9, 3
    0x1709, 0x0E7F, 0x0C1F, 0x3B00, 0x00E0,  // Ctrl+I, Ctrl+Backspace, Ctrl+minus, F1, E0h
    0x011B, 0x1A1B,                          // Esc, Ctrl+[
};

std::uint16_t RandomKey(std::mt19937& rng) {
  switch (rng() % 4) {
    case 0: {  // letters that start items and records, digits, signs and blanks
      static const char kTyped[] = "AaBbCcDdEeRr0123456789+- ";
      return std::uint8_t(kTyped[rng() % (sizeof kTyped - 1)]);
    }
    case 1:
      return std::uint16_t(0x20 + rng() % 0x60);
    default:
      return kKeys[rng() % std::size(kKeys)];
  }
}

// ---- one session: the data area, the blocks, and the records shown on them ----

// Parts of the data area a field may change: its own buffers.
struct DataPlan {
  std::size_t size = sizeof(DataArea);
  std::vector<std::pair<std::size_t, std::size_t>> own;  // [from, to)
  std::vector<std::pair<std::size_t, std::vector<std::uint8_t>>> fill;

  std::uint16_t Take(std::mt19937& rng, std::size_t bytes, std::size_t own_from,
                     std::size_t own_to) {
    size += rng() % 4;  // a few bytes of guard between buffers, now and then none
    const auto at = std::uint16_t(size);
    size += bytes;
    if (own_to > own_from) own.push_back({at + own_from, at + own_to});
    return at;
  }
};

struct ListPlan {
  std::uint16_t control_block = 0;
  std::uint8_t record_width = 1;
  std::uint8_t flags = 0;
  std::uint16_t rows = 1, columns = 0, gap = 0;
  std::vector<std::string> records;
  fields::BlockRef first_block = 1;
  int fault = 0;  // 0: sound; otherwise which fault is put into the list after it is built
};

struct Session {
  DataPlan data;
  std::vector<ListPlan> lists;
  std::vector<std::vector<std::uint8_t>> block_memory;
  std::vector<std::span<std::uint8_t>> block_spans;
  std::vector<std::vector<std::uint8_t>> records;
  std::vector<std::string> descriptions;
};

std::string RandomText(std::mt19937& rng, std::size_t n, bool any_byte) {
  static const char kAlphabet[] = "ABCDEFRabcdefr0123456789 +-";
  std::string s;
  for (std::size_t i = 0; i < n; ++i) {
    s +=
        any_byte && rng() % 3 == 0 ? char(rng() % 0xFF) : kAlphabet[rng() % (sizeof kAlphabet - 1)];
  }
  return s;
}

// Blocks for a list: rooms from one record to a dozen, enough for every record.
fields::BlockRef PlanBlocks(Session& s, std::mt19937& rng, const ListPlan& list) {
  const auto first = fields::BlockRef(s.block_memory.size() + 1);
  std::size_t held = 0;
  do {
    const std::size_t per_block = 1 + rng() % 12;
    const std::size_t room = 2 + per_block * list.record_width + 2 + rng() % 3;
    s.block_memory.emplace_back(room, std::uint8_t(0xA5));
    held += per_block;
  } while (held < list.records.size());
  return first;
}

std::vector<Rule> RandomRules(std::mt19937& rng, bool display) {
  std::vector<Rule> rules;
  for (int n = int(rng() % 4); n > 0; --n) {
    switch (rng() % (display ? 4 : 9)) {
      case 0:
        rules.push_back(StartingTextRule(RandomText(rng, 1 + rng() % 12, false)));
        break;
      case 1:
        rules.push_back(DigitGroupsRule());
        break;
      case 2:
        rules.push_back(RightAlignRule());
        break;
      case 3:
        rules.push_back(ZeroFillRule());
        break;
      case 4:
        rules.push_back(MinimumRule(std::uint16_t(rng() % 2000)));
        break;
      case 5:
        rules.push_back(MaximumRule(std::uint16_t(rng() % 2000)));
        break;
      case 6:
        rules.push_back(CaseFoldRule());
        break;
      default: {
        static const std::string_view kValues[] = {"A", "AB", "B12", "", "abc", "R"};
        rules.push_back(AllowedValuesRule({kValues[rng() % 6], kValues[rng() % 6]}, rng() % 2));
        break;
      }
    }
  }
  return rules;
}

// A window and its runs: any size, often at an edge of the screen.
Window RandomWindow(std::mt19937& rng) {
  Window w;
  w.width = std::uint8_t(rng() % 3 == 0 ? 1 + rng() % 80 : 20 + rng() % 61);
  w.height = std::uint8_t(rng() % 3 == 0 ? 1 + rng() % 25 : 6 + rng() % 20);
  switch (rng() % 4) {
    case 0:
      w.column = 0;
      w.row = 0;
      break;
    case 1:
      w.column = std::uint8_t(80 - w.width);
      w.row = std::uint8_t(25 - w.height);
      break;
    default:
      w.column = std::uint8_t(rng() % (81 - w.width));
      w.row = std::uint8_t(rng() % (26 - w.height));
      break;
  }
  if (rng() % 2) w.flags |= window_flag::shadow;
  w.screen_id = "00901";
  return w;
}

// A place of `columns` x `rows` cells inside the window, often against its right or bottom
// edge; false when the window is too small.
bool Place(std::mt19937& rng, const Window& w, int columns, int rows, Field& f) {
  if (columns < 1 || rows < 1 || columns > w.width || rows > w.height) return false;
  const int c = rng() % 4 == 0 ? w.width - columns : int(rng() % (w.width - columns + 1));
  const int r = rng() % 4 == 0 ? w.height - rows : int(rng() % (w.height - rows + 1));
  f.column = std::uint8_t(c);
  f.row = std::uint8_t(r);
  return true;
}

// Adds one random field to `r`; false when it did not fit. Strings the builder refers to are
// kept in `keep`.
bool AddRandomField(Session& s, std::mt19937& rng, RecordBuilder& r, const Window& w,
                    std::deque<std::string>& keep, std::ostringstream& d,
                    std::uint16_t& stream_block, std::uint8_t stream_rows,
                    std::uint8_t stream_width) {
  static const std::uint8_t kTypes[] = {type::text,
                                        type::text,
                                        type::choice,
                                        type::list,
                                        type::list,
                                        type::display,
                                        type::horizontal_choice,
                                        type::stream};
  Field f;
  f.type = kTypes[rng() % std::size(kTypes)];
  f.attribute = std::uint8_t(rng());
  if (rng() % 8 == 0) f.options |= option::ends_input;
  switch (f.type) {
    case type::text:
    case type::display: {
      const bool numeric = rng() % 4 == 0;
      f.width = std::uint8_t(1 + rng() % (numeric ? 11 : 30));
      if (!Place(rng, w, f.width, 1, f)) return false;
      const bool display = f.type == type::display;
      if (rng() % 4 == 0) f.options |= option::required;
      if (rng() % 3 == 0) f.rules = RandomRules(rng, display);
      std::size_t number = 0;
      if (numeric) {
        f.options |= option::numeric;
        if (rng() % 2) f.options |= option::long_number;
        if (rng() % 2) f.options |= option::signed_number;
        number = f.options & option::long_number ? 4 : 2;
      }
      // A check popup stands one row above and one column right of the cursor, which may be
      // anywhere in the field: a field whose check can fail keeps it on the screen.
      const bool checked = numeric || (f.options & option::required) || !f.rules.empty();
      const int column = w.column + f.column, row = w.row + f.row;
      if (checked && (row < 1 || row > 23 || column + f.width > 54)) return false;
      const std::size_t bytes = number + f.width + 2;
      f.data = s.data.Take(rng, bytes, 0, bytes);
      std::vector<std::uint8_t> content(bytes);
      for (std::size_t i = 0; i < number; ++i) content[i] = std::uint8_t(rng());
      std::string text = rng() % 4 == 0 ? std::string(f.width, ' ')
                                        : RandomText(rng, f.width, !numeric && rng() % 4 == 0);
      // A display field's check must pass (the loop passes over it, and its popup would
      // stand at whatever field the cursor was last placed on): a required one shows text.
      if (display && (f.options & option::required)) {
        text[0] = 'D';
        std::erase_if(f.rules, [](const Rule& r) { return r.number == 7; });
      }
      std::copy(text.begin(), text.end(), content.begin() + std::ptrdiff_t(number));
      content[number + f.width] = 0;
      content[number + f.width + 1] = f.width;
      s.data.fill.push_back({f.data, content});
      d << (display ? " display" : " text") << (numeric ? "#" : "") << int(f.width) << "@"
        << int(f.column) << "," << int(f.row);
      break;
    }
    case type::choice:
    case type::horizontal_choice: {
      const bool across = f.type == type::horizontal_choice;
      f.width = std::uint8_t(1 + rng() % 12);
      const int count = int(1 + rng() % (rng() % 4 == 0 ? 1 : 8));
      if (!Place(rng, w, across ? f.width * count : f.width, across ? 1 : count, f)) {
        return false;
      }
      for (int k = 0; k < count; ++k) {
        keep.push_back(RandomText(rng, 1 + rng() % f.width, false));
        if (keep.back().find('\xFF') != std::string::npos) keep.back() = "x";
        f.items.push_back(keep.back());
      }
      f.result = s.data.Take(rng, f.width + 3u, 0, f.width + 3u);
      d << (across ? " across" : " choice") << count << "x" << int(f.width) << "@" << int(f.column)
        << "," << int(f.row);
      break;
    }
    case type::list: {
      ListPlan list;
      list.record_width = std::uint8_t(1 + rng() % 10);
      list.columns = rng() % 2 ? 0 : std::uint16_t(1 + rng() % 4);
      list.gap = list.columns ? std::uint16_t(rng() % 4) : 0;
      const int across = list.columns ? list.columns * (list.record_width + list.gap) - list.gap
                                      : list.record_width;
      list.rows = std::uint16_t(1 + rng() % std::max(1, std::min<int>(w.height, 10)));
      // The bar is as wide as a record, or now and then narrower or wider, but inside the
      // window from every column.
      f.width = list.record_width;
      int bar_room = w.width - (across - list.record_width);
      if (rng() % 5 == 0 && bar_room > 0)
        f.width = std::uint8_t(1 + rng() % std::min(bar_room, 20));
      const int columns_needed =
          across - list.record_width + std::max<int>(f.width, list.record_width);
      if (!Place(rng, w, columns_needed, list.rows, f)) return false;
      switch (rng() % 5) {
        case 0:
          break;  // empty
        case 1:
          list.records.push_back(RandomText(rng, list.record_width, false));
          break;
        case 2:
          for (int k = int(rng() % 400); k > 0; --k) {
            list.records.push_back(RandomText(rng, list.record_width, rng() % 8 == 0));
          }
          break;
        default:
          for (int k = int(rng() % 30); k > 0; --k) {
            list.records.push_back(RandomText(rng, list.record_width, rng() % 8 == 0));
          }
          break;
      }
      if (rng() % 3 == 0) {
        list.flags = fields::kListSorted;
        std::sort(list.records.begin(), list.records.end(), [](const auto& a, const auto& b) {
          return std::lexicographical_compare(
              a.begin(), a.end(), b.begin(), b.end(),
              [](char x, char y) { return std::uint8_t(x) < std::uint8_t(y); });
        });
      }
      list.fault = rng() % 4 == 0 ? int(1 + rng() % 7) : 0;
      const std::size_t cb = fields::ListControlBlockSize(list.columns);
      // The page state is the runtime's: the position pair and everything from top_cell on.
      list.control_block = s.data.Take(rng, cb, 4, 8);
      s.data.own.push_back({list.control_block + 16u, list.control_block + cb});
      f.data = list.control_block;
      f.result = s.data.Take(rng, f.width, 0, f.width);
      list.first_block = PlanBlocks(s, rng, list);
      d << " list" << list.records.size() << "[" << int(list.record_width) << "w " << list.rows
        << "r " << list.columns << "c bar " << int(f.width) << (list.flags ? " sorted" : "")
        << " fault " << list.fault << "]@" << int(f.column) << "," << int(f.row);
      s.lists.push_back(std::move(list));
      break;
    }
    case type::stream: {
      if (stream_rows == 0) return false;
      f.width = stream_width;
      if (!Place(rng, w, stream_width, stream_rows, f)) return false;
      if (stream_block == 0) {
        ListPlan list;
        list.record_width = stream_width;
        list.rows = stream_rows;
        for (int k = int(rng() % 20); k > 0; --k) {
          list.records.push_back(RandomText(rng, stream_width, false));
        }
        list.fault = rng() % 4 == 0 ? int(1 + rng() % 7) : 0;
        list.control_block = s.data.Take(rng, fields::kListControlBlockSize, 0, 0);
        list.first_block = PlanBlocks(s, rng, list);
        stream_block = list.control_block;
        d << " stream block" << list.records.size() << "[" << int(stream_width) << "w "
          << int(stream_rows) << "r fault " << list.fault << "]";
        s.lists.push_back(std::move(list));
      }
      f.data = 0;
      d << " stream@" << int(f.column) << "," << int(f.row);
      break;
    }
  }
  r.AddField(f);
  return true;
}

std::vector<std::uint8_t> RandomRecord(Session& s, std::mt19937& rng, std::ostringstream& d) {
  for (;;) {
    RecordBuilder r;
    const Window w = RandomWindow(rng);
    r.SetWindow(w);
    for (std::uint8_t row = 0; row < w.height; ++row) {
      for (int left = w.width; left > 0;) {
        const int n = int(1 + rng() % left);
        r.Run(std::uint8_t(w.width - left), row, std::uint8_t(rng()), std::uint8_t(n));
        left -= n;
      }
    }
    if (rng() % 2) r.Text(0, 0, Chars(RandomText(rng, 1 + rng() % w.width, false)));
    std::ostringstream fd;
    fd << "window " << int(w.column) << "," << int(w.row) << " " << int(w.width) << "x"
       << int(w.height) << (w.flags & window_flag::shadow ? " shadow" : "") << ":";
    std::deque<std::string> keep;
    std::uint16_t stream_block = 0;
    const auto stream_rows = std::uint8_t(1 + rng() % std::min<int>(w.height, 5));
    const auto stream_width = std::uint8_t(1 + rng() % std::min<int>(w.width, 12));
    const std::size_t data_size = s.data.size, lists = s.lists.size();
    const std::size_t owns = s.data.own.size(), fills = s.data.fill.size();
    const std::size_t blocks = s.block_memory.size();
    int fields = int(1 + rng() % 10), added = 0;
    for (int tries = 0; added < fields && tries < 40; ++tries) {
      if (AddRandomField(s, rng, r, w, keep, fd, stream_block, stream_rows, stream_width)) {
        ++added;
      }
    }
    if (stream_block) r.SetStream(stream_block);
    std::vector<std::uint8_t> bytes;
    if (added > 0) bytes = r.Build();
    // A screen of display fields only stays on the screen; the others are wanted here.
    const bool display_only = [&] {
      if (bytes.empty()) return true;
      for (std::size_t at = Le16(bytes, HeaderOffset::fields); !AtListEnd(bytes, at);
           at += kFieldDescriptorSize) {
        if (bytes[at + 4] != type::display) return false;
      }
      return true;
    }();
    if (!display_only) {
      d << fd.str();
      return bytes;
    }
    // Start again without what this record took.
    s.data.size = data_size;
    s.lists.resize(lists);
    s.data.own.resize(owns);
    s.data.fill.resize(fills);
    s.block_memory.resize(blocks);
  }
}

// Builds the planned lists into their blocks and puts the planned faults into some of them.
void BuildLists(Session& s, std::span<std::uint8_t> data, std::mt19937& rng) {
  const fields::ListBlockMap map(s.block_spans);
  for (ListPlan& list : s.lists) {
    fields::ListControlBlock cb(data, list.control_block);
    fields::ListBuilder builder(map, cb);
    ASSERT_TRUE(builder.Start(list.first_block, list.record_width, list.flags));
    std::size_t appended = 0;
    for (const std::string& record : list.records) appended += builder.Append(record) ? 1 : 0;
    cb.set_page_rows(list.rows);
    cb.set_page_columns(list.columns);
    cb.set_column_gap(list.gap);
    const auto table = std::uint16_t(s.block_spans.size());
    // The blocks this list uses: its first and those its chain links to.
    std::vector<fields::BlockRef> chain;
    for (fields::BlockRef b = list.first_block; b != fields::kNoBlock && chain.size() < 1000;
         b = fields::ListBlock(map.Block(b)).next()) {
      chain.push_back(b);
    }
    const fields::BlockRef some = chain[rng() % chain.size()];
    auto block = map.Block(some);
    switch (list.fault) {
      case 1:  // a link past the block table
        SetLe16(block, 0, std::uint16_t(table + 1 + rng() % 3000));
        break;
      case 2:  // a link back into the chain: a loop
        SetLe16(block, 0, chain[rng() % chain.size()]);
        break;
      case 3:  // more records counted than the blocks hold
        cb.set_record_count(std::uint16_t(appended + 1 + rng() % 500));
        break;
      case 4:  // the first block past the table
        cb.set_first_block(std::uint16_t(table + 1 + rng() % 100));
        break;
      case 5:  // a chain cut short: a link of 0 before the last block
        SetLe16(map.Block(chain.front()), 0, 0);
        break;
      case 6: {  // a block's end marker overwritten: its records run to the end of its room
        const std::uint16_t marker = fields::ListBlock(block).EndMarker(list.record_width);
        if (marker + 2u <= block.size()) SetLe16(block, marker, 0x4141);
        break;
      }
      case 7:  // the position pair past the table
        cb.set_position_block(std::uint16_t(table + 1 + rng() % 100));
        cb.set_position_offset(std::uint16_t(rng()));
        break;
      default:
        break;
    }
  }
}

std::string Hex(const std::vector<std::uint16_t>& keys) {
  std::ostringstream s;
  s << std::hex;
  for (std::uint16_t k : keys) s << " " << k;
  return s.str();
}

// A sanitizer report ends the process before the test can tell its seed; this tells it.
std::uint32_t running_seed = 0;
[[maybe_unused]] void TellRunningSeed() {
  std::cerr << "field loop fuzz: stopped in seed " << running_seed
            << "; FBROWSE_FIELD_LOOP_SEED=" << running_seed << " replays it\n";
}

void RunSession(std::uint32_t seed, platform::DisplaySize size, std::size_t& runs) {
  running_seed = seed;
  std::mt19937 rng(seed);
  Session s;
  const int screens = int(1 + rng() % 3);
  for (int i = 0; i < screens; ++i) {
    std::ostringstream d;
    s.records.push_back(RandomRecord(s, rng, d));
    s.descriptions.push_back(d.str());
  }
  // The last buffer ends the data area now and then, with no guard after it.
  if (rng() % 2) s.data.size += rng() % 8;

  std::vector<std::uint8_t> data(s.data.size);
  for (auto& b : data) b = std::uint8_t(rng());
  // The program's own buffers come first, so offset 0 holds blanks as it does in the program.
  const DataArea program;
  const auto* program_bytes = reinterpret_cast<const std::uint8_t*>(&program);
  std::copy(program_bytes, program_bytes + sizeof program, data.begin());
  for (const auto& [at, bytes] : s.data.fill) {
    std::copy(bytes.begin(), bytes.end(), data.begin() + std::ptrdiff_t(at));
  }
  for (auto& block : s.block_memory) s.block_spans.emplace_back(block);
  BuildLists(s, data, rng);
  if (::testing::Test::HasFatalFailure()) return;
  // Faults that shorten a block: its room ends before its end marker.
  for (std::size_t b = 0; b < s.block_memory.size(); ++b) {
    if (rng() % 40 == 0 && s.block_memory[b].size() > 3) {
      s.block_memory[b].resize(s.block_memory[b].size() - 1 - rng() % 3);
      s.block_memory[b].shrink_to_fit();
      s.block_spans[b] = s.block_memory[b];
    }
  }
  std::vector<bool> own(data.size(), false);
  for (const auto& [from, to] : s.data.own) {
    for (std::size_t i = from; i < to; ++i) own[i] = true;
  }

  ScriptedBios bios;
  bios.SetDisplaySize(size);
  if (rng() % 6 == 0) bios.video().video_mode = 7;
  auto catalogue = std::make_unique<ScreenCatalogue>();
  Runtime rt(bios, data);
  rt.list_blocks = fields::ListBlockMap(s.block_spans);
  browser::records::UseCheckPopups(rt, *catalogue);
  auto video = bios.VideoMemory();
  for (std::size_t i = 0; i < video.size(); ++i) video[i] = std::uint8_t(rng());
  // All of video memory is checked, also the bytes past the display's cells.
  auto& memory = bios.video().video_memory;
  static const std::vector<std::uint8_t> kPattern = [] {
    std::vector<std::uint8_t> pattern(platform::kVideoMemorySize);
    for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = std::uint8_t(i * 7 + i / 13);
    return pattern;
  }();
  std::copy(kPattern.begin() + std::ptrdiff_t(video.size()), kPattern.end(),
            memory.begin() + std::ptrdiff_t(video.size()));
  std::vector<std::uint8_t> screen_before(memory.size());
  const std::size_t last_row_bytes = std::size_t(size.columns) * platform::kCellBytes;

  for (std::size_t screen = 0; screen < s.records.size(); ++screen) {
    std::vector<std::uint8_t>& record = s.records[screen];
    const std::vector<std::uint8_t> stored = record;
    // What a previous screen may have left in the loop and the list state.
    if (rng() % 2) rt.state.loop.current_item = std::uint16_t(rng());
    if (rng() % 2) rt.state.loop.first_item = std::uint16_t(rng());
    if (rng() % 3 == 0) rt.state.list.row_offset = std::uint16_t(rng() % 30);
    bios.SetCursorPosition(0, std::uint8_t(rng() % 25), std::uint8_t(rng() % 80));

    std::vector<std::uint16_t> keys;
    bios.Reset();
    for (int k = int(rng() % 50); k > 0; --k) {
      if (rng() % 20 == 0) {  // Alt pressed and released alone, or with a key between
        keys.push_back(0xFFFF);
        bios.script.push_back({false, platform::kShiftAlt});
        if (rng() % 3 == 0) {
          keys.push_back(RandomKey(rng));
          bios.script.push_back({true, keys.back()});
        }
        bios.script.push_back({false, 0});
        continue;
      }
      keys.push_back(RandomKey(rng));
      bios.script.push_back({true, keys.back()});
    }
    for (int k = 0; k < 3; ++k) bios.script.push_back({true, kEsc});
    const bool info_line = std::find(keys.begin(), keys.end(), kInfoLine) != keys.end();

    SCOPED_TRACE("seed " + std::to_string(seed) + " at " + std::to_string(size.columns) + " x " +
                 std::to_string(size.rows) + " screen " + std::to_string(screen) + ": " +
                 s.descriptions[screen] + "; keys" + Hex(keys));
    std::copy(memory.begin(), memory.end(), screen_before.begin());
    const std::vector<std::uint8_t> data_before = data;
    const std::vector<std::vector<std::uint8_t>> blocks_before = s.block_memory;
    const platform::CursorPosition cursor = bios.GetCursorPosition(0);
    ++runs;
    try {
      ShowScreen(rt, record);
    } catch (const platform::OutOfKeys&) {
      FAIL() << "the run waited for more keys than were given";
    }

    // The display's last row is the info line's while Ctrl+minus may have switched it.
    const std::size_t last_row = video.size() - last_row_bytes;
    auto compare = [&](std::size_t from, std::size_t to) {
      const auto at =
          std::mismatch(memory.begin() + std::ptrdiff_t(from), memory.begin() + std::ptrdiff_t(to),
                        screen_before.begin() + std::ptrdiff_t(from));
      if (at.first == memory.begin() + std::ptrdiff_t(to)) return;
      const std::size_t i = std::size_t(at.first - memory.begin());
      ADD_FAILURE() << "video memory did not come back: offset " << i << ", display row "
                    << i / last_row_bytes << " column " << i % last_row_bytes / 2
                    << (i % 2 ? " attribute" : " character");
    };
    compare(0, last_row);
    if (!info_line) compare(last_row, video.size());
    compare(video.size(), memory.size());
    if (::testing::Test::HasFailure()) return;
    for (std::size_t i = 0; i < data.size(); ++i) {
      if (!own[i] && data[i] != data_before[i]) {
        FAIL() << "data-area byte " << i << " outside the fields' buffers changed";
      }
    }
    EXPECT_TRUE(s.block_memory == blocks_before) << "a list block changed";
    EXPECT_EQ(record, stored) << "the record was not put back";
    EXPECT_EQ(bios.GetCursorPosition(0).row, cursor.row);
    EXPECT_EQ(bios.GetCursorPosition(0).column, cursor.column);
    EXPECT_EQ(bios.video().cursor_shape, platform::kCursorNormal);
    EXPECT_EQ(rt.state.save_index, 0);
    EXPECT_EQ(rt.state.open_screen_top, 0);
    EXPECT_EQ(rt.state_saved, 0);
    EXPECT_EQ(rt.input_attribute, kDefaultInputAttribute);
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(FieldLoopRobustness, RandomFieldsAndKeysKeepTheScreenAndTheDataArea) {
#ifdef FIELD_LOOP_FUZZ_DEATH_CALLBACK
  __sanitizer_set_death_callback(TellRunningSeed);
#endif
  const char* only = std::getenv("FBROWSE_FIELD_LOOP_SEED");
  const std::uint32_t first = only ? std::uint32_t(std::stoul(only)) : 1;
  const std::uint32_t last = only ? first : kSessions;
  std::size_t runs = 0;
  std::uint32_t seed = first;
  for (; seed <= last; ++seed) {
    RunSession(seed, kGridSize, runs);
    if (::testing::Test::HasFailure()) break;
    RunSession(seed, kOtherSizes[seed % std::size(kOtherSizes)], runs);
    if (::testing::Test::HasFailure()) break;  // the first failing seed is the one to replay
    RunSession(seed, kSmallSizes[seed % std::size(kSmallSizes)], runs);
    if (::testing::Test::HasFailure()) break;
  }
#ifdef FIELD_LOOP_FUZZ_DEATH_CALLBACK
  __sanitizer_set_death_callback(nullptr);
#endif
  std::cout << "field loop fuzz: seeds " << first << " to " << std::min(seed, last) << ", " << runs
            << " screen runs; FBROWSE_FIELD_LOOP_SEED=<seed> replays one\n";
}

}  // namespace
}  // namespace fbrowse::screen::records
