// The browser's 23 screen records, described for the record builder. Texts are code page 437
// bytes; frames use its box-drawing characters.
#include "browser/records/screen_catalogue.h"

#include <algorithm>
#include <cstddef>

#include "browser/key_table.h"
#include "browser/records/data_area.h"
#include "screen/records/record_builder.h"
#include "screen/records/runtime_records.h"

namespace fbrowse::browser::records {
namespace {

namespace window_flag = screen::window_flag;
namespace field_type = screen::field_type;
namespace field_option = screen::field_option;
using namespace screen::records;  // the record builder and the runtime's own records

// Code page 437 box drawing: double lines for windows, single lines inside the help page.
namespace box {
// The box characters are given as numbers because texts here are code page 437 bytes, one byte to
// a cell. The same characters typed into a UTF-8 source would take three bytes apiece and push the
// rest of the row to the right.
inline constexpr std::uint8_t kTopLeft = 0xC9, kTopRight = 0xBB, kBottomLeft = 0xC8,
                              kBottomRight = 0xBC, kHorizontal = 0xCD, kVertical = 0xBA;
inline constexpr std::uint8_t kThinTopLeft = 0xDA, kThinTopRight = 0xBF, kThinBottomLeft = 0xC0,
                              kThinBottomRight = 0xD9, kThinHorizontal = 0xC4, kThinVertical = 0xB3;
}  // namespace box
inline constexpr std::uint8_t kSquare = 0xFE;  // small filled square
// In ASCII these values are control codes, 0x1B being Escape; code page 437 gives them arrow
// shapes. Right comes before left in the numbering, so the key help line, which shows up, down,
// left, right, uses 18h, 19h, 1Bh, 1Ah.
inline constexpr std::uint8_t kUp = 0x18, kDown = 0x19, kRight = 0x1A, kLeft = 0x1B;

// `n` counts both corners, so callers pass the full width of the window: TopFrame(52) closes a
// window 52 cells wide.
constexpr Chars TopFrame(std::size_t n) {
  return FrameLine(n, box::kTopLeft, box::kHorizontal, box::kTopRight);
}
constexpr Chars BottomFrame(std::size_t n) {
  return FrameLine(n, box::kBottomLeft, box::kHorizontal, box::kBottomRight);
}
// A single cell, returned as Chars so that it can be joined with + to a row's wording and stored
// as one text with it.
constexpr Chars Edge() {
  return Byte(box::kVertical);
}

// Text that ends with the window's right frame: `s` padded to n - 1, then the frame.
constexpr Chars ToRightFrame(const Chars& s, std::size_t n) {
  // `n` includes the frame cell. In the file-name prompt the 21 characters of "Enter=open
  // Esc=quit " with n = 22 need no padding, and the text starting at column 30 puts the frame in
  // column 51, the window's last.
  return Pad(s, n - 1) + Edge();
}

// --- The start screen and the browser's own lines ---

constexpr auto kStartScreen = MakeRecord<[] {
  RecordBuilder r;
  r.SetWindow({.width = 80,
               .height = 25,
               .flags = window_flag::palette | window_flag::bar | window_flag::persistent,
               .screen_id = "00410"});
  r.SetPalette(kRuntimePalette);
  // The 2000 cells are 80 x 25, so this number must follow the window's size. No text is added:
  // the record is colour alone.
  r.Split(0x0B, 2000, 251);  // seven runs of 251 cells and one of 243
  return r;
}>();

constexpr auto kFileNamePrompt = MakeRecord<[] {
  RecordBuilder r;
  // Centred across the display: 14 columns to the left, 52 for the window, 14 to the right.
  r.SetWindow({.column = 14,
               .row = 14,
               .width = 52,
               .height = 7,
               .flags = window_flag::shadow,
               .separator = 0,
               .screen_id = "00420"});
  r.Row(0, {{52, 0x0B}});
  // The runs of a row must add up to the window's width, here 1 + 1 + 23 + 26 + 1 = 52. A new
  // width therefore has to be carried through the rows, the frame lines, the right-hand edges and
  // the field.
  r.Row(1, {{1, 0x0B}, {1, 0x1C}, {23, 0x1F}, {26, 0x1E}, {1, 0x0B}});
  r.Row(2, {{52, 0x0B}});
  r.Row(3, {{1, 0x0B}, {34, 0x0E}, {17, 0x0B}});
  r.Row(4, {{1, 0x0B}, {50, 0x1B}, {1, 0x0B}});
  r.Row(5, {{52, 0x0B}});
  r.Row(6, {{52, 0x0B}});
  // The edge is stored once and placed by its id wherever a frame cell stands alone, which keeps
  // the record smaller than a separate text for each place.
  TextId edge = r.AddText(Edge());
  r.Text(0, 0, 52, TopFrame(52));
  // Frame, square and a name padded to 15 make 17 cells, columns 0 to 16. The hint starts at
  // column 30, so columns 17 to 29 of this row carry no text.
  r.Text(0, 1, 17, Edge() + Byte(kSquare) + Pad(" fbrowse", 15));
  r.Text(30, 1, 22, ToRightFrame("Enter=open  Esc=quit ", 22));
  r.Item(0, 2, edge).Item(51, 2, edge);
  r.Text(0, 3, 35, Edge() + Pad(" Name of the file to browse:", 34));
  r.Item(51, 3, edge);
  r.Item(0, 4, edge).Item(51, 4, edge);
  r.Item(0, 5, edge).Item(51, 5, edge);
  r.Text(0, 6, 52, BottomFrame(52));
  // The width of 50 is tied to two other places: the 1Bh run of row 4, which colours columns 1 to
  // 50, and DataArea::name_entry, a buffer for 50 characters. Change them together. Unlike the
  // pattern prompts, this field is marked as required.
  r.AddField({.column = 1,
              .row = 4,
              .attribute = 0x1B,
              .width = 50,
              .type = field_type::text,
              .options = field_option::required,
              .data = offsetof(DataArea, name_entry)});
  return r;
}>();

constexpr auto kTitleLine = MakeRecord<[] {
  RecordBuilder r;
  r.SetWindow({.width = 80, .height = 1, .flags = window_flag::bar, .screen_id = "00421"});
  // The runs start at columns 0, 14, 35 and 43. The position text (columns 15 to 33) lies inside
  // the 1Bh run and the file name (columns 43 to 78) inside the last one, so either can be
  // rewritten without touching colours.
  r.Row(0, {{14, 0x17}, {21, 0x1B}, {8, 0x1A}, {37, 0x17}});
  // The browser writes the page's position over the second text and the file's name over the
  // third after every repaint.
  r.Text(1, 0, 11, "fbrowse 1.0");
  // These blank texts reserve 19 and 36 cells for what is written later. They must stay the second
  // and third texts of the record, since the browser writes over them by that order.
  r.Text(15, 0, 19, Pad("", 19));
  r.Text(43, 0, 36, Pad("", 36));
  return r;
}>();

constexpr auto kKeyHelpLine = MakeRecord<[] {
  RecordBuilder r;
  r.SetWindow(
      {.row = 24, .width = 80, .height = 1, .flags = window_flag::bar, .screen_id = "00402"});
  // Four action words in 17h, each after its key in 1Bh; the left 22 cells hold messages.
  // Esc and X, which quit as Q does, stand right after Quit so that they read with it.
  r.Row(0, {{26, 0x1B},
            {5, 0x17},
            {2, 0x1B},
            {5, 0x17},
            {2, 0x1B},
            {5, 0x17},
            {2, 0x1B},
            {5, 0x17},
            {28, 0x1B}});
  // The words have to fall on the runs above: from column 23, "F1 " ends at column 25, where the
  // first 26 cells of 1Bh end, and "Help " fills the 5 cells of 17h. Rewording one entry shifts
  // all that follow, so the runs must be recounted. The 36 characters, 4 arrows and 17 closing
  // characters make 57 cells, ending in column 79.
  r.Text(23, 0, 57,
         Chars("F1 Help F Find N Next Q Quit Esc/X  ") + Byte(kUp) + Byte(kDown) + Byte(kLeft) +
             Byte(kRight) + " PgUp/Dn Home End");
  return r;
}>();

// --- The help page ---

// Cells of one help-page row; the page joins equal neighbours across row ends.
struct HelpRow {
  // Sixteen is room to spare: the fullest row, "Q or X", takes 13 cells. Because the rows are
  // built in a constant expression, writing past the end stops the compilation.
  std::array<Cells, 16> cells;
  std::size_t count;
};

// Left of the key box (columns 1 to 16), and its mirror right of it (columns 57 to 78).
constexpr HelpRow Framed(std::initializer_list<Cells> box) {
  // The fixed parts take 17 columns on the left and 23 on the right, the page frame included, so
  // `box` must cover exactly 40: 17 + 40 + 23 = 80. With another sum the colours of all later rows
  // would slide, as the runs carry no row number.
  HelpRow row{{}, 0};
  auto add = [&row](Cells c) { row.cells[row.count++] = c; };
  add({1, 0x0B});
  add({1, 0x07});
  add({15, 0x0B});
  for (Cells c : box) add(c);
  add({6, 0x07});
  add({15, 0x0B});
  add({1, 0x07});
  add({1, 0x0B});
  return row;
}
// An entry of the key box: the key in 0Eh over columns 20 to 35, its action from column 36.
constexpr HelpRow Entry(std::initializer_list<Cells> key, std::initializer_list<Cells> action) {
  // Framed with an empty box yields the 7 fixed cells, 3 for the left and 4 for the right; the
  // entry is put in between. The 3 cells of 07h cover the box's side and two blanks, so `key` must
  // add up to 16 and `action` to 21, the last being the box's right side in column 56.
  HelpRow row = Framed({});
  HelpRow out{{}, 0};
  for (std::size_t i = 0; i < 3; ++i) out.cells[out.count++] = row.cells[i];
  out.cells[out.count++] = {3, 0x07};
  for (Cells c : key) out.cells[out.count++] = c;
  for (Cells c : action) out.cells[out.count++] = c;
  for (std::size_t i = 3; i < row.count; ++i) out.cells[out.count++] = row.cells[i];
  return out;
}
// Takes the cells of a whole row as they are; the caller must make them add up to 80.
constexpr HelpRow Plain(std::initializer_list<Cells> cells) {
  HelpRow row{{}, 0};
  for (Cells c : cells) row.cells[row.count++] = c;
  return row;
}

// The index of a row is its row on the display, which ties this table to the texts of kHelpPage:
// entry 8 colours the "Enter or -" placed at row 8. Moving a text to another row means moving its
// colours here as well.
constexpr std::array<HelpRow, 25> kHelpRows{
    Plain({{80, 0x0B}}),
    Plain({{1, 0x0B}, {1, 0x12}, {52, 0x1F}, {25, 0x1E}, {1, 0x0B}}),
    Framed({{4, 0x07}, {4, 0x0E}, {32, 0x07}}),                        // box top with its caption
    Framed({{3, 0x07}, {9, 0x0B}, {7, 0x07}, {18, 0x0B}, {3, 0x07}}),  // headings
    Plain({{1, 0x0B}, {1, 0x07}, {15, 0x0B}, {3, 0x07}, {16, 0x0E}, {43, 0x07}, {1, 0x0B}}),
    Entry({{16, 0x0E}}, {{21, 0x07}}),
    Entry({{16, 0x0E}}, {{21, 0x07}}),
    Entry({{16, 0x0E}}, {{21, 0x07}}),
    Entry({{5, 0x0E}, {4, 0x07}, {7, 0x0E}}, {{21, 0x07}}),  // "Enter or -"
    Entry({{16, 0x0E}}, {{21, 0x07}}),
    Entry({{16, 0x0E}}, {{21, 0x07}}),
    Entry({{16, 0x0E}}, {{21, 0x07}}),
    Entry({{16, 0x0E}}, {{21, 0x07}}),
    Framed({{3, 0x07}, {6, 0x0B}, {5, 0x07}, {4, 0x0B}, {22, 0x07}}),  // "Search and quit"
    Entry({{16, 0x0E}}, {{21, 0x07}}),
    Entry({{16, 0x0E}}, {{21, 0x07}}),
    Entry({{16, 0x0E}}, {{21, 0x07}}),
    Entry({{16, 0x0E}}, {{4, 0x0C}, {17, 0x07}}),                        // quit
    Entry({{1, 0x0E}, {4, 0x07}, {11, 0x0E}}, {{4, 0x0C}, {17, 0x07}}),  // "Q or X", quit
    // The box bottom with its hint; right of it 0Eh, then 0Bh up to the page frame.
    Plain({{1, 0x0B},
           {1, 0x07},
           {15, 0x0B},
           {4, 0x07},
           {17, 0x0E},
           {19, 0x07},
           {6, 0x0E},
           {17, 0x0B}}),
    Plain({{1, 0x0B}, {37, 0x07}, {7, 0x01}, {20, 0x0C}, {14, 0x07}, {1, 0x0B}}),
    Plain({{1, 0x0B}, {37, 0x07}, {7, 0x01}, {34, 0x17}, {1, 0x0B}}),
    Plain({{45, 0x0B}, {34, 0x17}, {1, 0x0B}}),
    Plain({{1, 0x0B}, {15, 0x08}, {29, 0x07}, {1, 0x1B}, {19, 0x17}, {14, 0x1B}, {1, 0x0B}}),
    Plain({{80, 0x0B}}),
};

// One line of the key box: the key padded to 16 columns, then its action.
constexpr Chars KeyEntry(const Chars& key, const Chars& action) {
  // Placed at column 20, the padding puts the action at column 36, where Entry starts the action's
  // colours. The longest key, "Right arrow", has 11 characters.
  return Pad(key, 16) + action;
}

constexpr auto kHelpPage = MakeRecord<[] {
  RecordBuilder r;
  r.SetWindow({.width = 80, .height = 25, .screen_id = "00425"});
  // Joining lets a run go on past the end of a row: the 80 cells of row 0 and the first cell of
  // row 1, all 0Bh, become one run of 81.
  for (const HelpRow& row : kHelpRows) {
    for (std::size_t i = 0; i < row.count; ++i) r.Join(row.cells[i].attribute, row.cells[i].count);
  }

  // The page frame: top row, the two edges wrapping from column 79 onto column 0, bottom row.
  r.Text(0, 0, 80, TopFrame(80));
  // This text brings the left edge of row 1 along, which the loop over the edges below does not
  // reach.
  r.Text(0, 1, 13, Edge() + Byte(kSquare) + Pad(" Help", 11));
  r.Text(54, 1, 20, "fbrowse file browser");
  // Two frame cells as one text: placed at column 79 of a row, the second falls on column 0 of the
  // next. Rows 1 to 22 thus give the right edges of rows 1 to 22 and the left edges of rows 2 to
  // 23. This works because the window is 80 wide.
  TextId edges = r.AddText(Edge() + Edge());
  for (std::uint8_t row = 1; row <= 22; ++row) r.Item(79, row, edges);
  // One text closes the page: the right edge of row 23, then on row 24 the corner at column 0 and
  // 78 horizontals up to column 78. The last corner, at column 79, is the next text.
  r.Text(79, 23, 80, Edge() + Byte(box::kBottomLeft) + Fill(78, box::kHorizontal));
  r.Text(79, 24, 1, Byte(box::kBottomRight));

  // The key box, columns 17 to 56 of rows 2 to 19.
  TextId side = r.AddText(Byte(box::kThinVertical));
  // The pieces make 1 + 2 + 6 + 30 + 1 = 40 cells, columns 17 to 56. The caption's word lands on
  // columns 21 to 24, the 4 cells of 0Eh in row 2 of the table; a different caption needs both the
  // fill and that run adjusted.
  r.Text(17, 2, 40,
         Byte(box::kThinTopLeft) + Fill(2, box::kThinHorizontal) + " Keys " +
             Fill(30, box::kThinHorizontal) + Byte(box::kThinTopRight));
  r.Text(17, 19, 40,
         Byte(box::kThinBottomLeft) + Fill(2, box::kThinHorizontal) + " Any key goes back " +
             Fill(17, box::kThinHorizontal) + Byte(box::kThinBottomRight));
  // Row 13 gets no left side here because its heading text starts at column 17 with a side of its
  // own; the right side is drawn on all 16 rows.
  for (std::uint8_t row = 3; row <= 18; ++row) {
    if (row != 13) r.Item(17, row, side);
    r.Item(56, row, side);
  }
  r.Text(20, 3, 9, Pad("Key", 9));
  r.Text(36, 3, 18, Pad("Action", 18));
  // The keys and actions on this page are literal texts, not taken from the key table as the key
  // list is, so a change to a key in the table has to be repeated here by hand.
  r.Text(20, 4, KeyEntry("Up arrow", "Line up"));
  r.Text(20, 5, KeyEntry("Down arrow", "Line down"));
  r.Text(20, 6, KeyEntry("PgUp", "Page up"));
  r.Text(20, 7, KeyEntry("PgDn", "Page down"));
  r.Text(20, 8, KeyEntry("Enter or -", "Page down"));
  r.Text(20, 9, KeyEntry("Home", "Go to top"));
  r.Text(20, 10, KeyEntry("End", "Go to end"));
  r.Text(20, 11, KeyEntry("Left arrow", "Column 0"));
  r.Text(20, 12, KeyEntry("Right arrow", "Pan right"));
  r.Text(17, 13, 34, Byte(box::kThinVertical) + Pad("  Search, help and quit", 33));
  r.Text(20, 14, KeyEntry("F", "Find text"));
  r.Text(20, 15, KeyEntry("N", "Find next"));
  r.Text(20, 16, KeyEntry("F1", "This help"));
  r.Text(20, 17, KeyEntry("Esc", "Quit"));
  r.Text(20, 18, KeyEntry("Q or X", "Quit"));

  // What can be browsed, at the top right.
  r.Text(58, 3, 15, "What it browses");
  r.Text(58, 4, 18, "A file of any size");
  r.Text(58, 5, 17, "Standard input: -");
  r.Text(58, 6, 15, "Pipes and FIFOs");
  r.Text(58, 7, 13, "cmd | fbrowse");

  // Notes on the title line and searching, in the panel at the bottom right.
  r.Text(45, 20, 19, "Title and searching");
  r.Text(46, 21, 25, Pad("Title: % seen, col, name", 25));
  r.Text(46, 22, 21, "Match goes to the top");
  r.Text(46, 23, 19, Pad("N repeats the find", 19));
  return r;
}>();

// --- Search ---

constexpr auto kSearchPrompt = MakeRecord<[] {
  RecordBuilder r;
  // Five rows from row 19 end at row 23, so the prompt leaves the bar on row 24 uncovered.
  r.SetWindow({.column = 1,
               .row = 19,
               .width = 36,
               .height = 5,
               .flags = window_flag::shadow,
               .separator = 0,
               .screen_id = "00406"});
  r.Row(0, {{36, 0x0B}});
  r.Row(1, {{1, 0x0B}, {34, 0x6F}, {1, 0x0B}});
  r.Row(2, {{1, 0x0B}, {1, 0x0F}, {32, 0x1B}, {1, 0x0F}, {1, 0x0B}});
  r.Row(3, {{2, 0x0B}, {1, 0x0A}, {3, 0x0B}, {27, 0x0A}, {3, 0x0B}});
  r.Row(4, {{36, 0x0B}});
  TextId edge = r.AddText(Edge());
  r.Text(0, 0, 36, TopFrame(36));
  r.Text(0, 1, 33, Edge() + Pad(" Find text (case of a-z ignored)", 32));
  r.Item(35, 1, edge);
  // The brackets stand in columns 1 and 34, just outside the field's columns 2 to 33, so typing
  // does not overwrite them. They have their own 0Fh cells in the runs of row 2.
  r.Text(0, 2, 2, Edge() + "[");
  r.Text(34, 2, 2, Chars("]") + Edge());
  r.Item(0, 3, edge);
  r.Text(8, 3, 20, "Enter=find  Esc=stop");
  r.Item(35, 3, edge);
  r.Text(0, 4, 36, BottomFrame(36));
  // The 32 columns match both the 1Bh run and DataArea::search_text. The rule attached to the
  // field goes with the caption's promise that the case of a-z is ignored.
  r.AddField({.column = 2,
              .row = 2,
              .attribute = 0x1B,
              .width = 32,
              .type = field_type::text,
              .options = field_option::required,
              .data = offsetof(DataArea, search_text),
              .rules = {CaseFoldRule()}});
  return r;
}>();

constexpr auto kSearchingMessage = MakeRecord<[] {
  RecordBuilder r;
  // This window and the four bars after it share one place, columns 0 to 21 of the bottom row, so
  // one replaces another. The width of 22 stops short of column 23, where the key help line's
  // words begin; a longer message would need that line moved too.
  r.SetWindow(
      {.row = 24, .width = 22, .height = 1, .flags = window_flag::bar, .screen_id = "00408"});
  r.Row(0, {{22, 0x70}});
  r.Text(1, 0, 15, Pad("Searching...", 15));
  return r;
}>();

constexpr auto kNotFoundMessage = MakeRecord<[] {
  RecordBuilder r;
  r.SetWindow(
      {.row = 24, .width = 22, .height = 1, .flags = window_flag::bar, .screen_id = "00407"});
  r.Row(0, {{1, 0x8E}, {21, 0x8F}});
  r.Text(1, 0, 20, Pad("Text not found", 20));
  return r;
}>();

constexpr auto kEndOfFileMessage = MakeRecord<[] {
  RecordBuilder r;
  r.SetWindow(
      {.row = 24, .width = 22, .height = 1, .flags = window_flag::bar, .screen_id = "00403"});
  r.Row(0, {{1, 0x8E}, {21, 0x8F}});
  r.Text(1, 0, 17, "-- End of file --");
  return r;
}>();

constexpr auto kMessageClearBar = MakeRecord<[] {
  RecordBuilder r;
  r.SetWindow(
      {.row = 24, .width = 22, .height = 1, .flags = window_flag::bar, .screen_id = "00404"});
  // One colour over the whole message area and no text, unlike its neighbours, which colour column
  // 0 apart and start their words in column 1.
  r.Row(0, {{22, 0x87}});
  return r;
}>();

constexpr auto kMessageBar = MakeRecord<[] {
  RecordBuilder r;
  r.SetWindow(
      {.row = 24, .width = 22, .height = 1, .flags = window_flag::bar, .screen_id = "00409"});
  r.Row(0, {{1, 0x8E}, {21, 0x8F}});
  r.Text(1, 0, 17, "Input was cut off");
  return r;
}>();

// --- The critical-error dialog and the info line ---

constexpr auto kCriticalErrorDialog = MakeRecord<[] {
  // The dialog's layout comes from the runtime's own records; the browser supplies just the
  // offsets in its data area where the message and the choice are kept. The info line below is
  // made in the same way from three offsets.
  return CriticalErrorDialog(offsetof(DataArea, error_text), offsetof(DataArea, error_choice));
}>();

constexpr auto kInfoLine = MakeRecord<[] {
  return InfoLine(offsetof(DataArea, info_column), offsetof(DataArea, info_row),
                  offsetof(DataArea, info_screen_id));
}>();

// --- Check popups: shown at the cursor, one row above it ---

constexpr auto kNotANumberPopup =
    MakeRecord<[] { return CheckPopup("00004", 19, "Not a number"); }>();
constexpr auto kTooLargePopup =
    MakeRecord<[] { return CheckPopup("00005", 23, "Number too large"); }>();
constexpr auto kRequiredPopup =
    MakeRecord<[] { return CheckPopup("00049", 22, "Cannot be empty"); }>();
constexpr auto kTooSmallPopup =
    MakeRecord<[] { return CheckPopup("00050", 22, "Below minimum", true); }>();
constexpr auto kNotAllowedPopup =
    MakeRecord<[] { return CheckPopup("00060", 22, "Not an option", true); }>();

// --- Messages of the list-file routines ---

constexpr auto kListMemoryMessage = MakeRecord<[] {
  RecordBuilder r;
  r.SetWindow({.column = 23,
               .row = 9,
               .width = 44,
               .height = 4,
               .flags = window_flag::shadow,
               .screen_id = "00081"});
  r.Row(0, {{44, 0x1F}});
  r.Row(1, {{1, 0x1F}, {42, 0x4F}, {1, 0x1F}});
  r.Row(2, {{44, 0x1F}});
  r.Row(3, {{44, 0x1F}});
  r.Text(0, 0, 44, TopFrame(44));
  // The wording with its left frame fills columns 0 to 40 and the right frame is a separate text
  // at column 43. The row below has both frames in one text through ToRightFrame.
  r.Text(0, 1, 41, Edge() + Pad(" Not enough memory for the list", 40));
  r.Text(43, 1, 1, Edge());
  r.Text(0, 2, 44, ToRightFrame(Edge() + " Press any key to continue", 44));
  r.Text(0, 3, 44, BottomFrame(44));
  return r;
}>();

constexpr RecordBuilder ListFileMessage(std::string_view screen_id, bool marked) {
  // The common part of the four list-file messages: window, colours and top frame. The caller
  // still has to add the texts of rows 1 to 3, bottom frame included.
  RecordBuilder r;
  r.SetWindow({.column = 23,
               .row = 13,
               .width = 47,
               .height = 4,
               .flags = window_flag::shadow,
               .screen_id = screen_id});
  r.Row(0, {{47, 0x1F}});
  r.Row(1, {{1, 0x1F}, {45, 0x4E}, {1, 0x1F}});
  // With a mark, column 1 gets a run of its own in 41h and the rest of the row shrinks from 45 to
  // 44 cells, so both forms add up to 47. Pass the same value to ContinueRow, or the pointer and
  // its colour will not go together.
  if (marked) {
    r.Row(2, {{1, 0x1F}, {1, 0x41}, {44, 0x4F}, {1, 0x1F}});
  } else {
    r.Row(2, {{1, 0x1F}, {45, 0x4F}, {1, 0x1F}});
  }
  r.Row(3, {{47, 0x1F}});
  r.Text(0, 0, 47, TopFrame(47));
  return r;
}

constexpr Chars ContinueRow(bool marked) {
  // The mark is one cell in either case, so the wording starts at column 2 with or without the
  // pointer, and ToRightFrame puts the frame in column 46.
  Chars mark = " ";
  if (marked) mark = Byte(0x10);  // a pointer in 41h
  return ToRightFrame(Edge() + mark + "Press any key to continue", 47);
}

constexpr auto kListFileMissing = MakeRecord<[] {
  RecordBuilder r = ListFileMessage("00041", true);
  r.Text(0, 1, 31, Edge() + Pad(" The list file is missing", 30));
  r.Text(46, 1, 1, Edge());
  r.Text(0, 2, 47, ContinueRow(true));
  r.Text(0, 3, 47, BottomFrame(47));
  return r;
}>();

constexpr auto kListFileUnreadable = MakeRecord<[] {
  RecordBuilder r = ListFileMessage("00042", false);
  r.Text(0, 1, 47, ToRightFrame(Edge() + " The list file cannot be read", 47));
  r.Text(0, 2, 47, ContinueRow(false));
  r.Text(0, 3, 47, BottomFrame(47));
  return r;
}>();

constexpr auto kListFileUnwritable = MakeRecord<[] {
  RecordBuilder r = ListFileMessage("00043", false);
  r.Text(0, 1, 47, ToRightFrame(Edge() + " The list file cannot be written", 47));
  r.Text(0, 2, 47, ContinueRow(false));
  r.Text(0, 3, 47, BottomFrame(47));
  return r;
}>();

constexpr auto kListDiskFull = MakeRecord<[] {
  RecordBuilder r = ListFileMessage("00046", false);
  r.Text(0, 1, 40, Edge() + Pad(" The disk is full: list not saved", 39));
  r.Text(46, 1, 1, Edge());
  r.Text(0, 2, 47, ContinueRow(false));
  r.Text(0, 3, 47, BottomFrame(47));
  return r;
}>();

// Both sizes are deduced, N from the catalogue's member and M from the built record. Editing a
// text, run or field can change M; the compilation then stops and names the header whose size has
// to be corrected.
template <std::size_t N, std::size_t M>
constexpr void Copy(std::array<std::uint8_t, N>& to, const std::array<std::uint8_t, M>& from) {
  static_assert(N == M, "update the record's size in screen_catalogue.h");
  to = from;
}

}  // namespace

// Gives each catalogue its own copies of the compile-time records, so a screen changed in one
// catalogue leaves the constants as built. A record added to this file also needs a line here to
// reach its member.
ScreenCatalogue::ScreenCatalogue() {
  Copy(start_screen, kStartScreen);
  Copy(file_name_prompt, kFileNamePrompt);
  Copy(title_line, kTitleLine);
  Copy(key_help_line, kKeyHelpLine);
  Copy(help_page, kHelpPage);
  // The key list arrives as a span, whose length is not part of its type, so Copy and its size
  // check cannot be used. std::copy writes as many bytes as the span holds, and `key_list` must
  // have room for them.
  const std::span<const std::uint8_t> keys = KeyListRecord();
  std::copy(keys.begin(), keys.end(), key_list.begin());  // sizes checked where it is made
  Copy(search_prompt, kSearchPrompt);
  Copy(searching_message, kSearchingMessage);
  Copy(not_found_message, kNotFoundMessage);
  Copy(end_of_file_message, kEndOfFileMessage);
  Copy(message_clear_bar, kMessageClearBar);
  Copy(message_bar, kMessageBar);
  Copy(critical_error_dialog, kCriticalErrorDialog);
  Copy(info_line, kInfoLine);
  Copy(not_a_number_popup, kNotANumberPopup);
  Copy(too_large_popup, kTooLargePopup);
  Copy(required_popup, kRequiredPopup);
  Copy(too_small_popup, kTooSmallPopup);
  Copy(not_allowed_popup, kNotAllowedPopup);
  Copy(list_file_missing, kListFileMissing);
  Copy(list_file_unreadable, kListFileUnreadable);
  Copy(list_file_unwritable, kListFileUnwritable);
  Copy(list_disk_full, kListDiskFull);
  Copy(list_memory_message, kListMemoryMessage);
}

void UseCheckPopups(screen::Runtime& rt, ScreenCatalogue& catalogue) {
  // The braces fill check_popups by position, so this order has to stay that of the runtime's own
  // members; two popups exchanged here would show the wrong message for a failed check.
  rt.check_popups = {catalogue.not_a_number_popup, catalogue.too_large_popup,
                     catalogue.required_popup, catalogue.too_small_popup,
                     catalogue.not_allowed_popup};
}

}  // namespace fbrowse::browser::records
