// The browser's state: display geometry and settings, the file and its FileWindow, the page
// positions and the search match. One Browser is made by the program entry and passed by
// reference to every browser operation; tests make a fresh one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "browser/file_watch.h"
#include "browser/known_runs.h"
#include "browser/line_index.h"
#include "browser/records/data_area.h"
#include "browser/regex_pattern.h"
#include "browser/shown_text_buffer.h"
#include "browser/charset.h"
#include "browser/text_view.h"
#include "platform/bios_services.h"
#include "platform/dos_services.h"
#include "screen/runtime.h"

namespace fbrowse::browser {

// An index into the FileWindow, counted from its first byte. Positions inside the window are 0
// to 32,768; a kept position may also lie outside it (below 0 or past 32,768) after the window
// has slid away from it. file_window.h explains why that is sound.
using WindowPosition = std::int64_t;

inline constexpr std::size_t kWindowSize = 32768;
inline constexpr std::size_t kHalfWindow = 16384;
inline constexpr WindowPosition kWindowEnd = WindowPosition(kWindowSize);
inline constexpr WindowPosition kHalf = WindowPosition(kHalfWindow);
// data_end while all 32,768 bytes are file data: greater than every window position.
inline constexpr WindowPosition kFull = INT64_MAX;
// window_position before the first load.
inline constexpr std::uint64_t kNothingLoaded = ~std::uint64_t{0};

inline constexpr std::uint8_t kDefaultTextAttribute = 0x0B;
inline constexpr std::uint8_t kHighlightAttribute = 0xA0;
inline constexpr std::uint8_t kDefaultBodyRows = 23;
// Unix paths are far longer than DOS names; a name that does not fit is refused.
inline constexpr std::size_t kFileNameSize = 4096;

// A command is what the command loop does for one key, its repaint included; the loop numbers
// them. A read belongs to the command that made it, and two rules hang on that:
// - a read answered fail ends the data at that place for the rest of the command: no reader of
//   the same command reads there again, so one command asks at most once per failing place;
// - a read that met the end of the data is made again by the next command that reaches that
//   place, so a file that grows is seen.
using CommandNumber = std::uint64_t;

// The places where a read of command `command` failed and was answered fail.
struct ReadFailures {
  CommandNumber command = ~CommandNumber{0};       // none yet
  std::uint64_t data_ends_at = ~std::uint64_t{0};  // no read at or beyond this file offset
  std::uint64_t data_starts_at = 0;                // and none before this one
};

struct FileWindow {
  std::array<std::uint8_t, kWindowSize> bytes{};   // lower half 0..16,383, upper 16,384..32,767
  std::uint64_t window_position = kNothingLoaded;  // file offset of bytes[0]
  WindowPosition data_end = 0;                     // first position without file data, or kFull
  CommandNumber data_end_read_by = 0;              // the command whose read found data_end
  ReadFailures failures;
};

// The screens the browser and its search show, as spans over the catalogue's records.
struct BrowserScreens {
  std::span<std::uint8_t> start_screen;         // 00410
  std::span<std::uint8_t> file_name_prompt;     // 00420
  std::span<std::uint8_t> title_line;           // 00421
  std::span<std::uint8_t> key_help_line;        // 00402
  std::span<std::uint8_t> help_page;            // 00425
  std::span<std::uint8_t> key_list;             // 00426
  std::span<std::uint8_t> end_of_file_message;  // 00403
  std::span<std::uint8_t> message_clear_bar;    // 00404
  std::span<std::uint8_t> search_prompt;        // 00406
  std::span<std::uint8_t> searching_message;    // 00408
  std::span<std::uint8_t> not_found_message;    // 00407
  std::span<std::uint8_t> input_cut_message;    // 00409
  std::span<std::uint8_t> forward_prompt;       // 00430: /
  std::span<std::uint8_t> backward_prompt;      // 00431: ?
  std::span<std::uint8_t> message_line;         // 00432
};

inline constexpr std::size_t kPatternHistory = 16;
inline constexpr std::size_t kPageMatches = 256;

enum class SearchDirection : std::uint8_t { forward, backward };
// Which search n and N go on with.
enum class LastSearch : std::uint8_t {
  none,
  text,     // F: n and N are FindNext
  pattern,  // / or ?: n the same direction, N the other
};

// A match on the page, as file offsets [start, end).
struct PageMatch {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
};

// The pattern search's state, and the line numbers.
struct PatternSearch {
  CompiledPattern compiled;  // the pattern last searched for, compiled for the view
  CaseRule case_rule = CaseRule::smart;
  SearchDirection direction = SearchDirection::forward;
  LastSearch last = LastSearch::none;
  // The patterns searched for in this run, the latest last; the oldest gives way.
  std::array<std::array<std::uint8_t, kPatternWidth>, kPatternHistory> history{};
  std::array<std::uint8_t, kPatternHistory> history_length{};
  std::size_t history_count = 0;
  // Every match on the page while a pattern match is recorded, in file order; a page with more
  // than kPageMatches shows the first ones.
  std::array<PageMatch, kPageMatches> page_matches{};
  std::size_t page_match_count = 0;
  LineIndex lines;
  // The number typed before g, G, %% or p (digits only); `count_given` once a digit came.
  std::uint64_t count = 0;
  bool count_given = false;
  bool message_shown = false;  // the message line covers the key-help line
};

// What the title line tells of the file besides its name. Opening the file fills it; whoever
// reads a stream keeps it up to date as the data arrives.
struct FileFacts {
  std::uint64_t size = 0;       // bytes of the file when it was opened; of a stream, read so far
  bool standard_input = false;  // the title names "standard input" instead of file_name
  bool still_arriving = false;  // a stream not ended yet: the title shows `size`, not a percent
};

// Where the last page drawing met the recorded match: the column of its first byte (hidden
// columns counted) and whether any of its cells was drawn. The match hint is made from it.
struct MatchSeen {
  bool met = false;
  bool drawn = false;
  std::uint64_t column = 0;
};

struct Browser {
  Browser(platform::DosServices& d, platform::BiosServices& b, screen::Runtime& r,
          browser::DataArea& a, BrowserScreens s)
      : dos(d), bios(b), rt(r), data(a), screens(s) {
    file_name.fill(' ');
  }

  platform::DosServices& dos;
  platform::BiosServices& bios;
  screen::Runtime& rt;
  browser::DataArea& data;  // name_entry and search_text
  BrowserScreens screens;

  // Settings and display geometry, set at start-up.
  std::uint16_t screen_columns = 0;           // up to 400: the BIOS data area holds a word
  std::uint8_t body_rows = kDefaultBodyRows;  // rows 1..body_rows are the page body
  std::uint16_t page_offset = 0;              // byte offset of the displayed page in video memory
  std::uint8_t text_attribute = 0;
  std::uint8_t shift_step = 0;
  // ANDed into every byte painted; nothing changes it, so it is a constant.
  static constexpr std::uint8_t char_mask = 0xFF;
  std::uint16_t horizontal_offset = 0;  // columns hidden at the left; wraps at 65,536
  ViewRequest view_request = ViewRequest::by_content;  // from the command line
  TextView named_view = TextView::code_page_437;       // as_named: what --charset named
  CharsetTable charset;                                // the charset view's table
  TerminalTextRequest terminal_text_request = TerminalTextRequest::by_input;
  TextView view = TextView::code_page_437;  // chosen when the file is opened
  bool terminal_text = false;               // and this with it
  bool view_settled = true;         // false while a stream's first 32 KB are still coming in
  bool quit_if_one_screen = false;  // -F: an input that fits on the first page is shown at once
  // Wrap mode (w, --wrap): a line wider than the display goes on in the rows below, and the
  // moves count rows (browser/wrapped_rows.h); top_of_page is then a row start.
  bool wrap = false;
  bool sideways_refused = false;  // Right or Left has said, since wrap mode began, that it does nothing

  // The file.
  std::array<char, kFileNameSize> file_name{};  // NUL-terminated
  platform::FileHandle file_handle = 0;
  FileFacts file;
  FileWindow window;
  FileWatch watch;  // the file as the last look found it: browser/file_watch.h

  CommandNumber command = 0;  // the command being carried out; 0 during start-up
  // When the key of the command being carried out arrived (none: no key asked for it). A
  // screen that command opens takes the keys that came after it as its own.
  std::optional<platform::KeyMoment> key_arrived;
  // G: the page stands at the last screenful, and data that arrives at the end moves it on.
  // Any command that moves the page ends it.
  bool following = false;

  // Kept positions: every slide or reload of the window moves all of them.
  WindowPosition top_of_page = 0;  // first byte of the top line
  WindowPosition page_end = 0;     // where the last page drawing stopped
  WindowPosition match_start = 0;  // first byte of the recorded match
  WindowPosition match_end = 0;    // last byte of the recorded match
  WindowPosition search_line_start = 0;
  bool match_recorded = false;
  KnownRuns known_runs;            // long lines walked or drawn: browser/known_runs.h
  bool search_failed = false;      // the last F or N reached the end of the data without a match
  MatchSeen match_seen;            // left by the last page drawing
  ShownTextBuffer shown_text;      // the terminal-text search's
  bool match_hint_shown = false;   // row 24's message place points at a match out of view
  PatternSearch pattern;
};

// Called by the command loop before each command.
inline void BeginCommand(Browser& b) {
  ++b.command;
}

inline void ForgetMatch(Browser& b) {
  b.match_recorded = false;
  b.pattern.page_match_count = 0;
}

}  // namespace fbrowse::browser
