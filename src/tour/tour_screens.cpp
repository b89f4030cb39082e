// The tour's screen records, described for the record builder in the manner of the browser's
// own: framed windows with a shadow, every window row covered by attribute runs, texts in code
// page 437. The form holds one field of every kind the runtime runs.
#include "tour/tour_screens.h"

#include <cstddef>
#include <initializer_list>

#include "screen/record_format.h"
#include "screen/records/record_builder.h"
#include "screen/records/runtime_records.h"
#include "tour/tour_data.h"

namespace fbrowse::tour {
namespace {

namespace field_option = screen::field_option;
namespace field_type = screen::field_type;
namespace window_flag = screen::window_flag;
using screen::records::Byte;
using screen::records::Cells;
using screen::records::Chars;
using screen::records::Fill;
using screen::records::FrameLine;
using screen::records::MakeRecord;
using screen::records::Pad;
using screen::records::RecordBuilder;
using screen::records::TextId;

// Code page 437 double-line box drawing.
inline constexpr std::uint8_t kTopLeft = 0xC9, kTopRight = 0xBB, kBottomLeft = 0xC8,
                              kBottomRight = 0xBC, kHorizontal = 0xCD, kVertical = 0xBA;
inline constexpr std::uint8_t kSquare = 0xFE;
// These codes lie below 20h, where code page 437 has glyphs but a string literal has control
// characters; the form's help text therefore adds them with Byte.
inline constexpr std::uint8_t kUp = 0x18, kDown = 0x19, kRight = 0x1A, kLeft = 0x1B;

// Attributes.
inline constexpr std::uint8_t kFrame = 0x0B;    // light cyan on black: frames and background
inline constexpr std::uint8_t kLabel = 0x0E;    // yellow on black
inline constexpr std::uint8_t kHint = 0x07;     // light grey on black
// The high digit of an attribute is the background and the low digit the foreground: 1Bh is Bh,
// light cyan, on 1, blue.
inline constexpr std::uint8_t kEntry = 0x1B;    // text fields: light cyan on blue
inline constexpr std::uint8_t kChoice = 0x1F;   // choice items: white on blue
inline constexpr std::uint8_t kList = 0x17;     // the list area: light grey on blue
inline constexpr std::uint8_t kShown = 0x0A;    // display fields: light green on black
inline constexpr std::uint8_t kLogArea = 0x1E;  // the log: yellow on blue

constexpr Chars Edge() {
  return Byte(kVertical);
}
// A top frame line of `n` characters with a caption after its first corner.
constexpr Chars CaptionFrame(std::size_t n, const Chars& caption) {
  // The 3 stands for the two corners and the one line character before the caption. For the form,
  // 52 - 3 - 17 leaves 32 line characters. The caption must not be longer than n - 3, as the
  // unsigned subtraction would wrap.
  return Byte(kTopLeft) + Byte(kHorizontal) + caption + Fill(n - 3 - caption.size(), kHorizontal) +
         Byte(kTopRight);
}
constexpr Chars BottomFrame(std::size_t n) {
  return FrameLine(n, kBottomLeft, kHorizontal, kBottomRight);
}

// A stretch of a window row: `count` cells from `column` in `attribute`.
struct Spot {
  // Counted from the window's left edge, not the screen's, so a window can move without changes to
  // its spots.
  std::uint8_t column;
  std::uint8_t count;
  std::uint8_t attribute;
};

// The runs of one window row: the spots, left to right, and `base` in the cells between them.
constexpr void RowOf(RecordBuilder& r, std::uint8_t row, std::uint8_t width, std::uint8_t base,
                     std::initializer_list<Spot> spots) {
  // The first cell that has no run yet. Row 2 of the form, with spots at 2 (4 cells), 11 (20) and
  // 32 (10) in a width of 52, gives base runs at 0, 6, 31 and 42, of 2, 5, 1 and 10 cells.
  std::uint8_t at = 0;
  for (const Spot& s : spots) {
    // Spots that touch get no base run between them. The spots must ascend without overlapping: an
    // overlap is not noticed here and would give some cells two runs.
    if (s.column > at) r.Run(at, row, base, std::uint8_t(s.column - at));
    r.Run(s.column, row, s.attribute, s.count);
    at = std::uint8_t(s.column + s.count);
  }
  // Fills the rest of the row; an empty spot list makes the whole row one base run.
  if (at < width) r.Run(at, row, base, std::uint8_t(width - at));
}

// The frame's edges on rows `first` to `last`, sharing one text.
constexpr void Edges(RecordBuilder& r, TextId edge, std::uint8_t width, std::uint8_t first,
                     std::uint8_t last) {
  // Both ends are included. `last` must stay below 255, or the 8-bit row would wrap and the loop
  // would not end.
  for (std::uint8_t row = first; row <= last; ++row) {
    r.Item(0, row, edge).Item(std::uint8_t(width - 1), row, edge);
  }
}

// --- The whole screen and its two bars ---

constexpr auto kStartScreen = MakeRecord<[] {
  RecordBuilder r;
  r.SetWindow({.width = 80,
               .height = 25,
               .flags = window_flag::palette | window_flag::bar | window_flag::persistent,
               .screen_id = "00500"});
  r.SetPalette(screen::records::kRuntimePalette);
  // 2000 is the window's whole area, 80 columns by 25 rows, so a change of its size must be made
  // here too.
  r.Split(kFrame, 2000, 251);
  return r;
}>();

constexpr auto kTitleLine = MakeRecord<[] {
  RecordBuilder r;
  r.SetWindow({.width = 80, .height = 1, .flags = window_flag::bar, .screen_id = "00501"});
  // The three runs add up to the 80 columns and start at 0, 14 and 50. Each text below begins one
  // cell into its run and ends one cell before the run does.
  r.Row(0, {{14, 0x17}, {36, 0x1B}, {30, 0x17}});
  r.Text(1, 0, 12, "fbrowse-tour");
  r.Text(15, 0, 34, Pad("Every field type of the runtime", 34));
  r.Text(51, 0, 28, Pad("Esc leaves the tour", 28));
  return r;
}>();

// Keys in 1Bh, each followed by what it does in 17h.
struct KeyHelp {
  std::string_view key;
  std::string_view action;
};
inline constexpr std::array<KeyHelp, 5> kKeyHelp{{
    {"Tab", "next"},
    {"Shift+Tab", "back"},
    {"Ctrl+Enter", "check all"},
    {"Ctrl+-", "info line"},
    {"Esc", "leave"},
}};

// The text and its attribute runs are built side by side in one loop, so a key added to kKeyHelp
// needs no columns worked out by hand.
constexpr auto kKeyHelpLine = MakeRecord<[] {
  RecordBuilder r;
  r.SetWindow(
      {.row = 24, .width = 80, .height = 1, .flags = window_flag::bar, .screen_id = "00502"});
  // The leading blank is matched by the one-cell run below; without that run the colours would sit
  // one cell off the words.
  Chars line = " ";
  r.Then(0x1B, 1);
  for (const KeyHelp& k : kKeyHelp) {
    line = line + Chars(k.key) + " " + Chars(k.action) + "  ";
    // The extra cell is the blank between key and action; the action's run below takes the two
    // blanks that follow it.
    r.Then(0x1B, std::uint8_t(k.key.size() + 1));
    r.Then(0x17, std::uint8_t(k.action.size() + 2));
  }
  // The help comes to 78 characters, which leaves a run of 2 cells. Longer help has to stay within
  // 80, since the difference is narrowed to 8 bits and would wrap.
  r.Then(0x1B, std::uint8_t(80 - line.size()));
  r.Text(0, 0, 80, Pad(line, 80));
  return r;
}>();

// --- The form ---

inline constexpr std::uint8_t kFormWidth = 52, kFormHeight = 21;
inline constexpr std::uint8_t kListLeft = 3, kListTop = 9;
// Three columns of 14 cells and two gaps of 2 make 46 cells, the same as kStatusWidth, so the
// status line below the list is exactly as wide as the list.
inline constexpr std::uint8_t kListArea = kListColumns * kNameWidth + (kListColumns - 1) * kListGap;

// Built in three layers: attribute runs for rows 0 to 20, then the fixed texts, then the fields.
// The layers are tied only by matching numbers, so moving a field means changing its spot in
// RowOf, its label and its AddField together.
constexpr auto kForm = MakeRecord<[] {
  RecordBuilder r;
  r.SetWindow({.column = kFormColumn,
               .row = kFormRow,
               .width = kFormWidth,
               .height = kFormHeight,
               .flags = window_flag::shadow,
               .separator = 0,
               .screen_id = "00510"});
  constexpr std::uint8_t w = kFormWidth;
  RowOf(r, 0, w, kFrame, {});
  RowOf(r, 1, w, kFrame, {});
  RowOf(r, 2, w, kFrame, {{2, 4, kLabel}, {11, 20, kEntry}, {32, 10, kHint}});
  RowOf(r, 3, w, kFrame, {});
  // The last spot holds the three size items side by side, 3 times 8 cells; the colour items take
  // the 7-cell spots in this row and the two after it.
  RowOf(r, 4, w, kFrame, {{2, 6, kLabel}, {11, 7, kChoice}, {19, 4, kLabel}, {26, 24, kChoice}});
  RowOf(r, 5, w, kFrame, {{11, 7, kChoice}, {19, 5, kLabel}, {26, 5, kEntry}, {32, 8, kHint}});
  RowOf(r, 6, w, kFrame, {{11, 7, kChoice}, {19, 6, kLabel}, {26, 3, kEntry}, {30, 9, kHint}});
  RowOf(r, 7, w, kFrame, {});
  RowOf(r, 8, w, kFrame, {{2, 8, kLabel}, {11, kDirectoryWidth, kShown}});
  // Rows 9 to 15. The status line stands in row 16, written as a number, so a change of kListRows
  // or kListTop has to move it and the rows after it.
  for (std::uint8_t row = kListTop; row < kListTop + kListRows; ++row) {
    RowOf(r, row, w, kFrame, {{kListLeft, kListArea, kList}});
  }
  RowOf(r, 16, w, kFrame, {{kListLeft, kStatusWidth, kShown}});
  RowOf(r, 17, w, kFrame, {});
  RowOf(r, 18, w, kFrame, {{2, 48, kHint}});
  RowOf(r, 19, w, kFrame, {{2, 48, kHint}});
  RowOf(r, 20, w, kFrame, {});

  // Added once and shared by both edges of rows 1 to 19, so that the record holds the character a
  // single time.
  TextId edge = r.AddText(Edge());
  r.Text(0, 0, w, CaptionFrame(w, " The tour's form "));
  Edges(r, edge, w, 1, 19);
  r.Text(2, 2, "Name");
  r.Text(32, 2, "(required)");
  r.Text(2, 4, "Colour");
  r.Text(19, 4, "Size");
  r.Text(19, 5, "Count");
  r.Text(32, 5, "1 to 500");
  r.Text(19, 6, "Answer");
  r.Text(30, 6, "YES or NO");
  r.Text(2, 8, "Files in");
  r.Text(2, 18,
         Chars("Arrows ") + Byte(kUp) + Byte(kDown) + Byte(kLeft) + Byte(kRight) +
             " move the bar; a capital jumps");
  r.Text(2, 19, "Enter stores a field; Enter in the list ends");
  r.Text(0, 20, w, BottomFrame(w));

  // Here, as in the fields that follow, the width equals the size of the buffer in TourData that
  // `data` or `result` names by offset. Widening a field means changing the buffer as well.
  r.AddField({.column = 11,
              .row = 2,
              .attribute = kEntry,
              .width = 20,
              .type = field_type::text,
              .options = field_option::required,
              .data = offsetof(TourData, name),
              .rules = {screen::records::StartingTextRule("Visitor")}});
  r.AddField({.column = 11,
              .row = 4,
              .attribute = kChoice,
              .width = 7,
              .type = field_type::choice,
              .result = offsetof(TourData, colour),
              .items = {" Red", " Green", " Blue"}});
  r.AddField({.column = 26,
              .row = 4,
              .attribute = kChoice,
              .width = 8,
              .type = field_type::horizontal_choice,
              .result = offsetof(TourData, size),
              .items = {" Small", " Medium", " Large"}});
  // A numeric field is a text field with the numeric option. The limits in its rules are repeated
  // in the "1 to 500" label, and the 10 that TourState stores at the start lies between them.
  r.AddField({.column = 26,
              .row = 5,
              .attribute = kEntry,
              .width = 5,
              .type = field_type::text,
              .options = field_option::numeric,
              .data = offsetof(TourData, count),
              .rules = {screen::records::MinimumRule(1), screen::records::MaximumRule(500)}});
  r.AddField({.column = 26,
              .row = 6,
              .attribute = kEntry,
              .width = 3,
              .type = field_type::text,
              .data = offsetof(TourData, answer),
              .rules = {screen::records::AllowedValuesRule({"YES", "NO"}, true),
                        screen::records::CaseFoldRule()}});
  // The width is that of one name, not of the 46-cell area. Rows, columns and gap of a page come
  // from the control block in `files`, which ListNames fills in before the form is first shown;
  // the chosen name goes to `file`.
  r.AddField({.column = kListLeft,
              .row = kListTop,
              .attribute = kList,
              .width = kNameWidth,
              .type = field_type::list,
              .data = offsetof(TourData, files),
              .result = offsetof(TourData, file)});
  // The two display fields only show buffers: ListNames writes both, cutting the path to this
  // width with ShownDirectory.
  r.AddField({.column = 11,
              .row = 8,
              .attribute = kShown,
              .width = kDirectoryWidth,
              .type = field_type::display,
              .data = offsetof(TourData, directory)});
  r.AddField({.column = kListLeft,
              .row = 16,
              .attribute = kShown,
              .width = kStatusWidth,
              .type = field_type::display,
              .data = offsetof(TourData, status)});
  return r;
}>();

// --- The log: a stream window, and its frame while no log is shown ---

inline constexpr std::uint8_t kLogWindowWidth = kLogWidth + 2, kLogWindowHeight = kLogRows + 3;

// Builds both log records from one description, so that the frame painted at the start and the
// window shown later have the same place, size and edges. `stream` decides the flag, the bottom
// hint and whether there is a field.
constexpr RecordBuilder LogWindow(std::string_view screen_id, bool stream) {
  RecordBuilder r;
  r.SetWindow(
      {.column = kLogColumn,
       .row = kLogRow,
       .width = kLogWindowWidth,
       .height = kLogWindowHeight,
       .flags = std::uint8_t(window_flag::shadow | (stream ? window_flag::stream_window : 0)),
       .screen_id = screen_id});
  constexpr std::uint8_t w = kLogWindowWidth;
  RowOf(r, 0, w, kFrame, {});
  // Rows 1 to 18 are the log's area, row 19 the hint and row 20 the bottom frame, which is why the
  // window is kLogRows + 3 high.
  for (std::uint8_t row = 1; row <= kLogRows; ++row)
    RowOf(r, row, w, kFrame, {{1, kLogWidth, kLogArea}});
  RowOf(r, kLogRows + 1, w, kFrame, {{1, kLogWidth, kHint}});
  RowOf(r, kLogRows + 2, w, kFrame, {});
  TextId edge = r.AddText(Edge());
  r.Text(0, 0, w, CaptionFrame(w, " Stored values "));
  Edges(r, edge, w, 1, kLogRows + 1);
  r.Text(0, kLogRows + 2, w, BottomFrame(w));
  if (stream) {
    // The stream's control block is named here for the whole record, so the field below gives only
    // its type and its top left cell.
    r.SetStream(offsetof(TourData, log));
    r.Text(1, kLogRows + 1, kLogWidth, Pad("Key=back  Esc=leave", kLogWidth));
    r.AddField({.column = 1, .row = 1, .type = field_type::stream});
  } else {
    r.Text(1, kLogRows + 1, kLogWidth, Pad("Shown as forms end", kLogWidth));
  }
  return r;
}

// The arguments are bound inside a lambda without parameters because MakeRecord takes its builder
// function as a template argument.
constexpr auto kLogWindow = MakeRecord<[] { return LogWindow("00520", true); }>();
constexpr auto kLogFrame = MakeRecord<[] { return LogWindow("00521", false); }>();

// --- The info line and the check popups, as the runtime shows them ---

constexpr auto kInfoLine = MakeRecord<[] {
  return screen::records::InfoLine(offsetof(TourData, info_column), offsetof(TourData, info_row),
                                   offsetof(TourData, info_screen_id));
}>();

using screen::records::CheckPopup;
// The TourState constructor hands these five popups to the runtime in the order they have here.
constexpr auto kNotANumber = MakeRecord<[] { return CheckPopup("00004", 19, "Not a number"); }>();
constexpr auto kTooLarge = MakeRecord<[] { return CheckPopup("00005", 23, "Number too large"); }>();
constexpr auto kRequired = MakeRecord<[] { return CheckPopup("00049", 22, "Cannot be empty"); }>();
constexpr auto kTooSmall =
    MakeRecord<[] { return CheckPopup("00050", 22, "Below minimum", true); }>();
constexpr auto kNotAllowed =
    MakeRecord<[] { return CheckPopup("00060", 22, "Not an option", true); }>();

// The two sizes are deduced separately so that a mismatch reaches the assertion and its message
// instead of failing as a call with no matching function.
template <std::size_t N, std::size_t M>
constexpr void Copy(std::array<std::uint8_t, N>& to, const std::array<std::uint8_t, M>& from) {
  static_assert(N == M, "update the record's size in tour_screens.h");
  to = from;
}

}  // namespace

// The constant records are copied into members because ShowScreen takes a span of writable bytes.
// A record whose length changes stops the build in Copy until its array in the header has the new
// size.
TourScreens::TourScreens() {
  Copy(start_screen, kStartScreen);
  Copy(title_line, kTitleLine);
  Copy(key_help_line, kKeyHelpLine);
  Copy(form, kForm);
  Copy(log_window, kLogWindow);
  Copy(log_frame, kLogFrame);
  Copy(info_line, kInfoLine);
  Copy(not_a_number, kNotANumber);
  Copy(too_large, kTooLarge);
  Copy(required, kRequired);
  Copy(too_small, kTooSmall);
  Copy(not_allowed, kNotAllowed);
}

}  // namespace fbrowse::tour
