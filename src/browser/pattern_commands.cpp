// The pattern search commands, going to a line or a percentage, and the place of the page.
#include "browser/pattern_commands.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "browser/commands.h"
#include "browser/file_window.h"
#include "browser/key_table.h"
#include "browser/match_hint.h"
#include "browser/navigation.h"
#include "browser/page_matches.h"
#include "browser/regex_scan.h"
#include "browser/screen_calls.h"
#include "browser/search.h"
#include "browser/title_line.h"
#include "browser/wrapped_rows.h"
#include "platform/key_codes.h"

namespace fbrowse::browser {

namespace {

using platform::kKeyDown;
using platform::kKeyUp;

constexpr std::string_view kNotFound = "Pattern not found";
constexpr std::string_view kNoLastPattern = "No pattern yet: type one";
constexpr std::string_view kCountingLines = "Counting lines... (any key stops)";
constexpr std::string_view kCountStopped = "Counting stopped";

// A bounded text made for the message line.
struct Message {
  std::array<char, 400> text{};  // as wide as the widest display
  std::size_t size = 0;

  Message& operator<<(std::string_view s) {
    const std::size_t n = std::min(s.size(), text.size() - size);
    std::memcpy(text.data() + size, s.data(), n);
    size += n;
    return *this;
  }
  Message& operator<<(std::uint64_t v) {
    std::array<char, 24> digits{};
    const auto end = std::to_chars(digits.begin(), digits.end(), v).ptr;
    return *this << std::string_view(digits.data(), std::size_t(end - digits.begin()));
  }
  std::string_view view() const { return {text.data(), size}; }
};

std::string_view FieldText(const Browser& b) {
  const auto& field = b.data.pattern_text.text;
  const auto* bytes = reinterpret_cast<const char*>(field.data());
  return {bytes, ::strnlen(bytes, field.size())};
}

void SetFieldText(Browser& b, std::string_view text) {
  auto& field = b.data.pattern_text.text;
  field.fill(' ');
  std::copy_n(text.begin(), std::min(text.size(), field.size()), field.begin());
}

// The typed text as the field holds it while it is edited: blanks at its end are not yet cut.
std::string_view EditedText(const Browser& b) {
  std::string_view text = FieldText(b);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string_view HistoryEntry(const Browser& b, std::size_t i) {
  const PatternSearch& s = b.pattern;
  return {reinterpret_cast<const char*>(s.history[i].data()), s.history_length[i]};
}

void RememberPattern(Browser& b, std::string_view text) {
  PatternSearch& s = b.pattern;
  if (s.history_count > 0 && HistoryEntry(b, s.history_count - 1) == text) return;
  if (s.history_count == kPatternHistory) {
    std::move(s.history.begin() + 1, s.history.end(), s.history.begin());
    std::move(s.history_length.begin() + 1, s.history_length.end(), s.history_length.begin());
    --s.history_count;
  }
  std::memcpy(s.history[s.history_count].data(), text.data(), text.size());
  s.history_length[s.history_count] = std::uint8_t(text.size());
  ++s.history_count;
}

// Runs the prompt until Enter or Esc; Up and Down bring the earlier patterns of this run into
// the field, and back to what was being typed. False on Esc.
bool RunPrompt(Browser& b, SearchDirection direction) {
  const std::span<std::uint8_t> prompt =
      direction == SearchDirection::forward ? b.screens.forward_prompt : b.screens.backward_prompt;
  PatternSearch& s = b.pattern;
  std::array<char, kPatternWidth> draft{};
  std::size_t draft_size = 0;
  std::size_t shown = s.history_count;  // history_count: the text being typed
  SetFieldText(b, {});
  for (;;) {
    b.rt.state.exit_keys = {kKeyUp, kKeyDown};
    const screen::Result result = ShowAskedFor(b, prompt);
    const std::uint16_t key = b.rt.state.exit_key;
    if (key == 0) return result == screen::Result::done;
    // The prompt comes back at once with the other text: what was typed after Up or Down is
    // its own.
    b.key_arrived = b.bios.LastKeyArrived();
    if (shown == s.history_count) {
      const std::string_view typed = EditedText(b);
      draft_size = typed.size();
      std::copy(typed.begin(), typed.end(), draft.begin());
    }
    if (key == kKeyUp && shown > 0) --shown;
    if (key == kKeyDown && shown < s.history_count) ++shown;
    SetFieldText(b, shown == s.history_count ? std::string_view(draft.data(), draft_size)
                                             : HistoryEntry(b, shown));
  }
}

PatternEncoding EncodingOf(const Browser& b) {
  return b.view == TextView::code_page_437 ? PatternEncoding::bytes : PatternEncoding::utf8;
}

// The start of the line after the one that starts at `line`, or nullopt at the end of the data.
std::optional<std::uint64_t> NextLineStart(Browser& b, std::uint64_t line) {
  WindowPosition p = PositionOf(b, line);
  while (ReadyForward(b, p)) {
    const std::uint8_t* bytes = b.window.bytes.data();
    const WindowPosition limit = DataLimit(b);
    if (const void* lf = std::memchr(bytes + p, platform::kCharLineFeed, std::size_t(limit - p)))
      return FileOffsetOf(b, WindowPosition(static_cast<const std::uint8_t*>(lf) - bytes) + 1);
    p = limit;
  }
  return std::nullopt;
}

// Searches from the top line in `direction`; on a find, records the match and the page's
// matches and returns the match's line, else says so and returns the top line.
WindowPosition Search(Browser& b, SearchDirection direction) {
  ForgetMatch(b);
  ShowBar(b, b.screens.searching_message);
  const CompiledPattern& pattern = b.pattern.compiled;
  const std::uint64_t top = FileOffsetOf(b, b.top_of_page);
  std::optional<FoundLine> found;
  if (direction == SearchDirection::forward) {
    if (auto next = NextLineStart(b, top)) found = SearchLinesForward(b, pattern, *next);
  } else {
    found = SearchLinesBackward(b, pattern, top);
  }
  ShowBar(b, b.screens.key_help_line);
  if (!found) {
    ShowMessage(b, kNotFound);
    return b.top_of_page;
  }
  b.top_of_page = PositionOf(b, found->line_start);
  b.match_start = PositionOf(b, found->match_start);
  // An empty match (^, $, \b) is shown on the character it stands before.
  b.match_end = std::max(PositionOf(b, found->match_end) - 1, b.match_start);
  b.match_recorded = true;
  PutMatchRowOnTop(b);
  CollectPageMatches(b);
  return b.top_of_page;
}

// The watch of a long count: it is told on the message line, and a key stops it (the key is
// taken: it asked for the stop).
const CountWatch kCountWatch{
    [](Browser& b) { ShowMessage(b, kCountingLines); },
    [](Browser& b) { return b.bios.KeyWaiting(); },
    [](Browser& b) { b.bios.ReadKey(); },
};

}  // namespace

void ShowMessage(Browser& b, std::string_view text) {
  ShowBar(b, b.screens.message_line);
  std::span<std::uint8_t> video = b.bios.VideoMemory();
  const std::size_t columns = b.screen_columns;
  const std::size_t row = std::size_t(b.body_rows) + 1;
  const std::size_t at = b.page_offset + row * columns * 2;
  // One blank at the left, then the text as far as the row goes.
  for (std::size_t i = 0; i + 1 < columns && i < text.size() && at + (i + 1) * 2 < video.size();
       ++i)
    video[at + (i + 1) * 2] = std::uint8_t(text[i]);
  b.pattern.message_shown = true;
}

void EndMessage(Browser& b) {
  if (!b.pattern.message_shown) return;
  b.pattern.message_shown = false;
  ShowBar(b, b.screens.key_help_line);
}

WindowPosition AskAndSearch(Browser& b, SearchDirection direction) {
  ForgetMatch(b);
  if (!RunPrompt(b, direction)) return b.top_of_page;  // Esc: the page stays
  PatternSearch& s = b.pattern;
  const std::string_view text = FieldText(b);
  if (text.empty()) {
    if (s.last != LastSearch::pattern || !s.compiled.ok()) {
      ShowMessage(b, kNoLastPattern);
      return b.top_of_page;
    }
  } else {
    RememberPattern(b, text);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    // The last pattern that compiled stays for n and N when this one does not.
    CompiledPattern compiled;
    if (!compiled.Compile({bytes, text.size()}, EncodingOf(b), s.case_rule)) {
      ShowMessage(b, compiled.error());
      return b.top_of_page;
    }
    s.compiled = std::move(compiled);
  }
  s.last = LastSearch::pattern;
  s.direction = direction;
  const WindowPosition top = Search(b, direction);
  // A paste longer than the field fills it and ends the prompt: the rest was dropped. Say so
  // beside what the search says.
  if (text.size() == kPatternWidth) {
    Message m;
    m << (b.pattern.message_shown ? "Pattern not found; it was cut" : "Pattern cut")
      << " to the field's " << std::uint64_t(kPatternWidth) << " characters";
    ShowMessage(b, m.view());
  }
  return top;
}

WindowPosition SearchAgain(Browser& b, bool reverse) {
  const PatternSearch& s = b.pattern;
  SearchDirection direction = s.direction;
  if (reverse)
    direction = direction == SearchDirection::forward ? SearchDirection::backward
                                                      : SearchDirection::forward;
  return Search(b, direction);
}

WindowPosition GoToLine(Browser& b, std::uint64_t line) {
  ForgetMatch(b);
  const CountResult r = FindLine(b, b.pattern.lines, std::max<std::uint64_t>(line, 1), kCountWatch);
  switch (r.outcome) {
    case CountOutcome::done:
      EndMessage(b);
      return PositionOf(b, r.place.offset);
    case CountOutcome::ended:
      EndMessage(b);
      return LastScreenful(b, b.top_of_page);
    case CountOutcome::stopped:
      ShowMessage(b, kCountStopped);
      return b.top_of_page;
  }
  return b.top_of_page;
}

WindowPosition GoToPercent(Browser& b, std::uint64_t percent) {
  ForgetMatch(b);
  NoteStreamFacts(b);
  const std::uint64_t size = b.file.still_arriving || b.dos.StreamState(b.file_handle).stream
                                 ? b.file.size
                                 : b.dos.FileSize(b.file_handle);
  if (size == 0) return b.top_of_page;
  percent = std::min<std::uint64_t>(percent, 100);
  const std::uint64_t byte = std::min(size - 1, size / 100 * percent + size % 100 * percent / 100);
  return PositionOf(b, LineStartOf(b, byte));
}

void ShowWhereThePageIs(Browser& b) {
  const std::uint64_t top = FileOffsetOf(b, b.top_of_page);
  const CountResult r = CountLinesTo(b, b.pattern.lines, top, kCountWatch);
  NoteStreamFacts(b);
  const std::uint64_t size =
      b.dos.StreamState(b.file_handle).stream ? b.file.size : b.dos.FileSize(b.file_handle);
  Message m;
  if (b.file.standard_input) {
    m << "standard input";
  } else {
    m << std::string_view(b.file_name.data(), ::strnlen(b.file_name.data(), b.file_name.size()));
  }
  if (r.outcome == CountOutcome::done) m << "  line " << r.place.line;
  if (b.wrap) m << "  row " << RowInLine(b, b.top_of_page);
  m << "  byte " << top << " of " << size;
  if (b.file.still_arriving) m << " so far";
  m << "  " << std::uint64_t(PagePercent(b)) << "%";
  ShowMessage(b, m.view());
}

// --- The commands of the key table ---

namespace {

// A pattern command's end: the page from its (maybe new) top line, the match hint gone.
AfterCommand EndWith(CommandContext& context, WindowPosition top) {
  Browser& b = context.b;
  b.top_of_page = top;
  Repaint(b);
  return AfterCommand::read_key;
}

void BeginPatternCommand(Browser& b) {
  DropMatchHint(b);
  b.following = false;
}

}  // namespace

AfterCommand SearchPatternForward(CommandContext& context, const KeyRow&) {
  Browser& b = context.b;
  BeginPatternCommand(b);
  return EndWith(context, AskAndSearch(b, SearchDirection::forward));
}

AfterCommand SearchPatternBackward(CommandContext& context, const KeyRow&) {
  Browser& b = context.b;
  BeginPatternCommand(b);
  return EndWith(context, AskAndSearch(b, SearchDirection::backward));
}

AfterCommand SearchNext(CommandContext& context, const KeyRow& row) {
  Browser& b = context.b;
  if (b.pattern.last != LastSearch::pattern) return FindAgain(context, row);
  BeginPatternCommand(b);
  const bool reverse = platform::KeyCharacter(row.key) == 'N';
  return EndWith(context, SearchAgain(b, reverse));
}

AfterCommand AddCountDigit(CommandContext& context, const KeyRow& row) {
  ForgetMatch(context.b);  // as every key but F, N and the quitting ones does; nothing is drawn
  PatternSearch& s = context.b.pattern;
  const std::uint64_t digit = platform::KeyCharacter(row.key) - '0';
  // A count beyond any file's lines stays at the largest; it goes past the end all the same.
  s.count = s.count > (UINT64_MAX - digit) / 10 ? UINT64_MAX : s.count * 10 + digit;
  s.count_given = true;
  return AfterCommand::read_key;
}

namespace {

AfterCommand GoToTheCountedLine(CommandContext& context) {
  Browser& b = context.b;
  ForgetMatch(b);
  BeginPatternCommand(b);
  ShowBar(b, b.screens.message_clear_bar);
  b.match_hint_shown = false;
  return EndWith(context, GoToLine(b, b.pattern.count));
}

}  // namespace

AfterCommand GoToCountedLine(CommandContext& context, const KeyRow& row) {
  if (!context.b.pattern.count_given) return Navigate(context, row);
  return GoToTheCountedLine(context);
}

AfterCommand GoToCountedLineOrFollow(CommandContext& context, const KeyRow& row) {
  if (!context.b.pattern.count_given) return Follow(context, row);
  return GoToTheCountedLine(context);
}

AfterCommand GoToCountedPercent(CommandContext& context, const KeyRow&) {
  Browser& b = context.b;
  BeginPatternCommand(b);
  ShowBar(b, b.screens.message_clear_bar);
  b.match_hint_shown = false;
  return EndWith(context, GoToPercent(b, b.pattern.count_given ? b.pattern.count : 0));
}

AfterCommand ShowPlace(CommandContext& context, const KeyRow&) {
  Browser& b = context.b;
  ForgetMatch(b);
  DropMatchHint(b);
  Repaint(b);
  ShowWhereThePageIs(b);
  return AfterCommand::read_key;
}

}  // namespace fbrowse::browser
