// The record builder: the bytes it lays out, and the records it refuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "browser/records/data_area.h"
#include "screen/records/record_builder.h"

namespace fbrowse::screen::records {
namespace {

using browser::DataArea;

// A small record using most parts: a choice field with items, a text field with rules.
constinit auto kSample = MakeRecord<[] {
  // The lambda is evaluated at compile time, so a broken rule here stops the build rather than
  // failing a test. The window has 10 x 2 = 20 cells, and the three runs must cover exactly those:
  // 4 + 6 + 10.
  RecordBuilder r;
  r.SetWindow({.column = 2,
               .row = 3,
               .width = 10,
               .height = 2,
               .flags = window_flag::shadow,
               .separator = 0,
               .screen_id = "01234"});
  r.Row(0, {{4, 0x1F}, {6, 0x17}});
  r.Row(1, {{10, 0x0B}});
  // Added before "Hi", the bar is stored first among the texts; its id lets two items point at the
  // same two bytes. The layout test counts on this order.
  TextId bar = r.AddText("|");
  r.Text(0, 0, "Hi");
  // Without an attribute the item takes that of the run under it. Column 9 of row 0 lies in the
  // run over columns 4 to 9, hence 17h. The next item lies on 0Bh but keeps the 55h it is given.
  r.Item(9, 0, bar);
  r.Item(9, 1, bar, 0x55);
  r.AddField({.column = 1,
              .row = 1,
              .attribute = 0x70,
              .width = 4,
              .type = field_type::choice,
              .result = 0x0120,
              .items = {"Yes", "No"}});
  // The options say only required. The builder adds has_rules itself because the rule list is not
  // empty.
  r.AddField({.column = 5,
              .row = 1,
              .attribute = 0x1B,
              .width = 3,
              .type = field_type::text,
              .options = field_option::required,
              .data = 0x0040,
              .rules = {MaximumRule(0x1234), CaseFoldRule()}});
  return r;
}>();

// The usage example at the top of record_builder.h, which must keep compiling.
constinit auto search_prompt = MakeRecord<[] {
  RecordBuilder r;
  r.SetWindow({.column = 1,
               .row = 19,
               .width = 36,
               .height = 2,
               .flags = window_flag::shadow,
               .separator = 0,
               .screen_id = "00406"});
  r.Row(0, {{36, 0x0B}});
  // The runs add up to 2 + 32 + 2 = 36, the window's width. The middle one starts at column 2 with
  // attribute 1Bh, matching the place, width and colour of the field below.
  r.Row(1, {{2, 0x0B}, {32, 0x1B}, {2, 0x0B}});
  r.Text(0, 0, 36, Pad(" Find:", 36));
  r.AddField({.column = 2,
              .row = 1,
              .attribute = 0x1B,
              .width = 32,
              .type = field_type::text,
              .options = field_option::required,
              .data = offsetof(DataArea, search_text),
              .rules = {CaseFoldRule()}});
  return r;
}>();
static_assert(search_prompt.size() % kRecordUnit == 0);

// Refusals are constant expressions too.
static_assert([] {
  RecordBuilder r;
  // Column 75 plus width 10 gives 85, past the 80 columns. The ten-cell run covers the window, so
  // the run list is not what is refused. Check returns its error instead of throwing, which lets a
  // constant expression compare it.
  r.SetWindow({.column = 75, .width = 10, .height = 1, .screen_id = "00001"}).Then(7, 10);
  return r.Check();
}() == RecordError::window_off_screen);

// Words are stored low byte first: 34h, 12h reads as 1234h. There is no bounds check, so b[at + 1]
// must exist.
std::uint16_t Word(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint16_t(b[at] | b[at + 1] << 8);
}

// Expected offsets are chained, each from the size of the part before: window 8, runs 19, text
// items 33, texts 50, fields 55, choice items 81, rules 91, end 102. A change to kSample therefore
// shifts what follows it.
TEST(RecordBuilder, LaysOutPartsInStoredOrder) {
  std::span<const std::uint8_t> b = kSample;
  ASSERT_EQ(b.size() % 16, 0u);
  // Four-word header: the window right after it.
  EXPECT_EQ(Word(b, 0), 8);
  // The window part is six bytes and then the five digits of the screen id as characters, with no
  // end mark: 11 bytes, which puts the runs at 19.
  EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + 8, b.begin() + 19),
            (std::vector<std::uint8_t>{2, 3, 10, 2, 0x01, 0, '0', '1', '2', '3', '4'}));
  // Runs at 19: three entries, then FFFFh.
  EXPECT_EQ(Word(b, 2), 19);
  // A run is column, row, attribute, count. Three of these and the end marker take 3 * 4 + 2 = 14
  // bytes, so the text items start at 33.
  EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + 19, b.begin() + 33),
            (std::vector<std::uint8_t>{0, 0, 0x1F, 4, 4, 0, 0x17, 6, 0, 1, 0x0B, 10, 0xFF, 0xFF}));
  // Text items at 33: three of five bytes, attribute from the run beneath unless given.
  EXPECT_EQ(Word(b, 4), 33);
  std::size_t texts = 33 + 3 * 5 + 2;
  EXPECT_EQ(b[33 + 2], 0x1F);
  EXPECT_EQ(b[38 + 2], 0x17);
  EXPECT_EQ(b[43 + 2], 0x55);
  EXPECT_EQ(Word(b, 48), 0xFFFF);
  // Both bar items name one stored text; texts are complemented and end in a plain 0.
  EXPECT_EQ(Word(b, 33 + 3), texts + 2);  // "|" was added first, "Hi" second
  EXPECT_EQ(Word(b, 38 + 3), texts);
  EXPECT_EQ(Word(b, 43 + 3), texts);
  // The bar takes two bytes, one character and its end, so "Hi" begins at 52. The end byte is not
  // complemented.
  EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + texts, b.begin() + texts + 5),
            (std::vector<std::uint8_t>{std::uint8_t(~'|'), 0, std::uint8_t(~'H'),
                                       std::uint8_t(~'i'), 0}));
  // Fields, then the choice items padded to the width, then the rule list.
  std::size_t fields = texts + 5;
  EXPECT_EQ(Word(b, 6), fields);
  // A field entry has 12 bytes and the list ends in FFFFh, so the choice items start at 55 + 24 +
  // 2 = 81.
  std::size_t choices = fields + 2 * 12 + 2;
  // The word at +6 is the offset of the items for this choice field, while for the text field
  // further down it holds the data value 0040h.
  EXPECT_EQ(Word(b, fields + 6), choices);
  EXPECT_EQ(Word(b, fields + 8), 0x0120);
  EXPECT_EQ(Word(b, fields + 10), 0);
  EXPECT_EQ(std::string(b.begin() + choices, b.begin() + choices + 8), "Yes No  ");
  EXPECT_EQ(Word(b, choices + 8), 0xFFFF);
  std::size_t rules = choices + 10;
  EXPECT_EQ(b[fields + 12 + 5], field_option::required | field_option::has_rules);
  EXPECT_EQ(Word(b, fields + 12 + 6), 0x0040);
  EXPECT_EQ(Word(b, fields + 12 + 10), rules);
  // A rule is stored as its number, a 0, a byte count and the data. Rule 2 carries the two bytes
  // of 1234h, low byte first, and rule 10 a single 0.
  EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + rules, b.begin() + rules + 11),
            (std::vector<std::uint8_t>{2, 0, 2, 0x34, 0x12, 10, 0, 1, 0, 0xFF, 0xFF}));
  // The content ends at 91 + 11 = 102, and the record is filled up to the next multiple of 16,
  // which is 112.
  EXPECT_EQ(b.size(), (rules + 11 + 15) / 16 * 16);
}

TEST(RecordBuilder, SixWordHeaderPlacesPaletteAfterWindow) {
  RecordBuilder r;
  std::array<std::uint8_t, kPaletteBlockSize> palette{};
  // Marking the first and the last of the 48 bytes exposes a palette copy that is shifted or cut
  // short.
  palette[0] = 7;
  palette[47] = 63;
  r.SetWindow({.width = 80, .height = 25, .flags = window_flag::palette, .screen_id = "00001"})
      .SetPalette(palette)
      .SetStream(0x0200)
      .Split(0x07, 2000, 250);
  std::vector<std::uint8_t> b = r.Build();
  // The header is now 12 bytes, with the stream value at 8 and the palette offset at 10. The
  // 11-byte window part follows it, so the palette starts at 23.
  EXPECT_EQ(Word(b, 0), 12);
  EXPECT_EQ(Word(b, 8), 0x0200);
  EXPECT_EQ(Word(b, 10), 23);
  EXPECT_EQ(b[23], 7);
  EXPECT_EQ(b[23 + 47], 63);
  EXPECT_EQ(Word(b, 2), 23 + 48);
  // Split cuts the 2000 cells into 2000 / 250 = 8 runs, since a run's count is a single byte. The
  // count is the fourth byte of an entry, hence the + 3.
  EXPECT_EQ(b[23 + 48 + 4 * 7 + 3], 250);  // eighth run: cells 1750..1999
  EXPECT_EQ(Word(b, 23 + 48 + 4 * 8), 0xFFFF);
}

TEST(RecordBuilder, EmptyListsAndRawChoiceOffset) {
  RecordBuilder r;
  r.SetWindow({.width = 1, .height = 1, .screen_id = "00002"}).Then(0x07, 1);
  // With no items listed, data is taken as the offset of items already in the record. It must lie
  // inside the record, as 8 does; 4000h is refused further down.
  r.AddField({.width = 2, .type = field_type::horizontal_choice, .data = 8});
  r.AddField({.width = 2, .type = field_type::stream, .options = field_option::has_rules});
  std::vector<std::uint8_t> b = r.Build();
  std::size_t fields = Word(b, 6);
  EXPECT_EQ(Word(b, Word(b, 4)), 0xFFFF);         // no text items
  EXPECT_EQ(Word(b, fields + 6), 8);              // the given record offset is kept
  std::size_t rules = Word(b, fields + 12 + 10);  // has_rules alone: an empty RuleList
  // No choice items are stored, so the rule list comes right after the two field entries and their
  // end marker.
  EXPECT_EQ(rules, fields + 2 * 12 + 2);
  EXPECT_EQ(Word(b, rules), 0xFFFF);
}

// A plain function pointer holds the description, so the lambdas in the table cannot capture.
// Where a description breaks two rules, the expected error also fixes which one is reported.
struct Refusal {
  const char* what;
  RecordError expected;
  void (*describe)(RecordBuilder&);
};

// A window cleared by one run per row.
void Plain(RecordBuilder& r, Window w) {
  // Covering the window row by row keeps the run list valid, so that a case is refused for its own
  // change and not for missing runs.
  r.SetWindow(w);
  for (std::uint8_t row = 0; row < w.height; ++row) r.Run(0, row, 0x07, w.width);
}

const Refusal kRefusals[] = {
    {"no window", RecordError::no_window, [](RecordBuilder&) {}},
    {"screen id with a letter", RecordError::bad_screen_id,
     [](RecordBuilder& r) { Plain(r, {.width = 2, .height = 1, .screen_id = "0012a"}); }},
    {"screen id of four digits", RecordError::bad_screen_id,
     [](RecordBuilder& r) { Plain(r, {.width = 2, .height = 1, .screen_id = "0012"}); }},
    {"width 0", RecordError::window_size,
     [](RecordBuilder& r) { r.SetWindow({.width = 0, .height = 1, .screen_id = "00001"}); }},
    {"height 26", RecordError::window_size,
     [](RecordBuilder& r) { r.SetWindow({.width = 1, .height = 26, .screen_id = "00001"}); }},
    {"past column 79", RecordError::window_off_screen,
     [](RecordBuilder& r) {
       // 71 + 10 = 81 is one column too many. Column 70 with the same width is accepted below.
       Plain(r, {.column = 71, .width = 10, .height = 1, .screen_id = "00001"});
     }},
    {"past row 24", RecordError::window_off_screen,
     [](RecordBuilder& r) {
       // Three rows from 23 would need row 25, while the last one is 24.
       Plain(r, {.row = 23, .width = 10, .height = 3, .screen_id = "00001"});
     }},
    {"row 255 without at_cursor", RecordError::window_off_screen,
     [](RecordBuilder& r) {
       Plain(r, {.column = 1, .row = 255, .width = 10, .height = 3, .screen_id = "00001"});
     }},
    {"palette flag without block", RecordError::palette_flag_unmet,
     [](RecordBuilder& r) {
       Plain(r, {.width = 2, .height = 1, .flags = window_flag::palette, .screen_id = "00001"});
     }},
    {"runs short of the window", RecordError::runs_do_not_cover,
     [](RecordBuilder& r) {
       r.SetWindow({.width = 4, .height = 2, .screen_id = "00001"}).Row(0, {{4, 7}});
     }},
    {"runs beyond the window", RecordError::runs_do_not_cover,
     [](RecordBuilder& r) {
       r.SetWindow({.width = 4, .height = 1, .screen_id = "00001"}).Row(0, {{4, 7}}).Then(7, 1);
     }},
    {"overlapping runs", RecordError::run_out_of_order,
     [](RecordBuilder& r) {
       // The first run covers columns 0 to 2 and the second starts at 2. The counts also add up to
       // 5 in a window of 4 cells, but the overlap is what must be reported.
       r.SetWindow({.width = 4, .height = 1, .screen_id = "00001"}).Run(0, 0, 7, 3).Run(2, 0, 7, 2);
     }},
    {"runs out of reading order", RecordError::run_out_of_order,
     [](RecordBuilder& r) {
       // The counts add up to the 8 cells needed; only the order is wrong.
       r.SetWindow({.width = 4, .height = 2, .screen_id = "00001"})
           .Row(1, {{4, 7}})
           .Run(0, 0, 7, 4);
     }},
    {"run across a row of a narrow window", RecordError::run_leaves_row,
     [](RecordBuilder& r) {
       // Eight cells would fill the window, but on a window narrower than the screen a run may not
       // go on into the next row.
       r.SetWindow({.width = 4, .height = 2, .screen_id = "00001"}).Run(0, 0, 7, 8);
     }},
    {"text item at 255, 255", RecordError::entry_at_end_marker,
     [](RecordBuilder& r) {
       Plain(r, {.width = 4, .height = 1, .screen_id = "00001"});
       // Column and row come first in an item, so 255, 255 would be stored as FFFFh and read as
       // the end of the list.
       r.Text(255, 255, "x");
     }},
    {"field at 255, 255", RecordError::entry_at_end_marker,
     [](RecordBuilder& r) {
       Plain(r, {.width = 4, .height = 1, .screen_id = "00001"});
       r.AddField({.column = 255, .row = 255, .width = 1});
     }},
    {"text with FFh", RecordError::text_has_ff,
     [](RecordBuilder& r) {
       Plain(r, {.width = 4, .height = 1, .screen_id = "00001"});
       // Texts are stored complemented, so FFh would become 0 and end the text early.
       r.Text(0, 0, Byte(0xFF));
     }},
    {"eleven fields", RecordError::too_many_fields,
     [](RecordBuilder& r) {
       Plain(r, {.width = 20, .height = 1, .screen_id = "00001"});
       for (int i = 0; i < 11; ++i) r.AddField({.column = std::uint8_t(i), .width = 1});
     }},
    {"field type 6", RecordError::bad_field_type,
     [](RecordBuilder& r) {
       Plain(r, {.width = 4, .height = 1, .screen_id = "00001"});
       r.AddField({.width = 1, .type = 6});
     }},
    {"choice item wider than the field", RecordError::choice_item_too_long,
     [](RecordBuilder& r) {
       Plain(r, {.width = 4, .height = 1, .screen_id = "00001"});
       r.AddField({.width = 2, .type = field_type::choice, .items = {"ab", "abc"}});
     }},
    {"rule 0", RecordError::bad_rule_number,
     [](RecordBuilder& r) {
       Plain(r, {.width = 4, .height = 1, .screen_id = "00001"});
       r.AddField({.width = 2, .rules = {Rule{0, {}}}});
     }},
    {"rule 15", RecordError::bad_rule_number,
     [](RecordBuilder& r) {
       Plain(r, {.width = 4, .height = 1, .screen_id = "00001"});
       r.AddField({.width = 2, .rules = {Rule{15, {}}}});
     }},
    {"rule data of 256 bytes", RecordError::rule_data_too_long,
     [](RecordBuilder& r) {
       Plain(r, {.width = 4, .height = 1, .screen_id = "00001"});
       // The byte count of a rule is one byte, so 255 is the most it can hold.
       r.AddField({.width = 2, .rules = {Rule{7, std::vector<std::uint8_t>(256, 'a')}}});
     }},
    {"choice items outside the record", RecordError::offset_outside_record,
     [](RecordBuilder& r) {
       Plain(r, {.width = 4, .height = 1, .screen_id = "00001"});
       r.AddField({.width = 2, .type = field_type::choice, .data = 0x4000});
     }},
    {"record over 64 KB", RecordError::record_too_large,
     [](RecordBuilder& r) {
       Plain(r, {.width = 4, .height = 1, .screen_id = "00001"});
       // Parts are found through 16-bit offsets, which cannot reach beyond 64 KB; this text alone
       // has 65536 characters.
       r.Text(0, 0, Fill(0x10000, 'a'));
     }},
};

TEST(RecordBuilder, RefusesRecordsThatBreakTheFormat) {
  for (const Refusal& c : kRefusals) {
    RecordBuilder r;
    c.describe(r);
    EXPECT_EQ(r.Check(), c.expected) << c.what << ": " << Describe(r.Check());
    // Check and Build must agree: what the one reports, the other refuses by throwing.
    EXPECT_THROW(r.Build(), std::invalid_argument) << c.what;
  }
}

TEST(RecordBuilder, AcceptsEdgesOfTheFormat) {
  struct Case {
    const char* what;
    void (*describe)(RecordBuilder&);
  };
  const Case kCases[] = {
      {"window at the bottom right corner",
       [](RecordBuilder& r) {
         Plain(r, {.column = 70, .row = 22, .width = 10, .height = 3, .screen_id = "00001"});
       }},
      {"at_cursor window stored at row 255",
       [](RecordBuilder& r) {
         Plain(r, {.column = 1,
                   .row = 255,
                   .width = 19,
                   .height = 3,
                   .flags = window_flag::at_cursor | window_flag::shadow,
                   .screen_id = "00004"});
       }},
      {"runs joined across rows of a full-width window",
       [](RecordBuilder& r) {
         // A window as wide as the screen may have runs that cross rows. The second run takes
         // column 79 of row 0 and column 0 of row 1, and Then carries on from column 1: 79 + 2 +
         // 79 = 160 cells.
         r.SetWindow({.width = 80, .height = 2, .screen_id = "00001"})
             .Run(0, 0, 7, 79)
             .Run(79, 0, 0x0B, 2)
             .Then(7, 79);
       }},
      {"zero-count run",
       [](RecordBuilder& r) {
         // A run of no cells does not move the position, so the next run still starts at column 0
         // and covers both cells.
         r.SetWindow({.width = 2, .height = 1, .screen_id = "00001"}).Then(7, 0).Then(7, 2);
       }},
      {"ten fields of every type, flags of every kind",
       [](RecordBuilder& r) {
         Plain(r, {.width = 40,
                   .height = 2,
                   .flags = window_flag::blink | window_flag::stream_window |
                            window_flag::whole_screen | window_flag::persistent,
                   .screen_id = "00001"});
         r.SetStream(0x10);
         // Ten is the most fields a record may have; eleven are refused above. The remainder makes
         // the types start over once each has been used.
         for (std::uint8_t i = 0; i < 10; ++i) {
           r.AddField({.column = std::uint8_t(i * 4),
                       .width = 3,
                       .type = std::uint8_t(i % kFieldTypeCount)});
         }
       }},
  };
  for (const Case& c : kCases) {
    RecordBuilder r;
    c.describe(r);
    EXPECT_EQ(r.Check(), RecordError::none) << c.what << ": " << Describe(r.Check());
  }
}

}  // namespace
}  // namespace fbrowse::screen::records
