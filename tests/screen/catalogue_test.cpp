// The screen catalogue checked byte by byte against the tables that define its records, read
// with a parser of its own (nothing here goes through the record builder).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "browser/records/data_area.h"
#include "browser/records/screen_catalogue.h"

namespace fbrowse::screen::records {
namespace {

using browser::DataArea;
using browser::records::ScreenCatalogue;

using Span = std::span<const std::uint8_t>;

// Bytes read with a bounds check, so a bad offset fails the test instead of reading past.
std::uint8_t At(Span b, std::size_t at) {
  if (at >= b.size()) throw std::out_of_range("offset " + std::to_string(at));
  return b[at];
}
// Joins two bytes low byte first, so 0C 00 reads as 12. Both go through At, so a word that is half
// outside the record throws as well.
std::uint16_t Word(Span b, std::size_t at) {
  return std::uint16_t(At(b, at) | At(b, at + 1) << 8);
}

// --- An independent reader of the stored layout ---

struct ParsedItem {
  // Column and row count from the window's own corner; the screen cell comes from adding the
  // window's column and row to them.
  int column, row, attribute;
  std::size_t text_offset;
  std::string text;  // complemented back
};
struct ParsedField {
  // These six are single bytes in the record, stored in this order. Bit 08h of options goes with a
  // non-zero rules offset.
  int column, row, attribute, width, type, options;
  // Words. The data word is either an offset in DataArea or, for a list of choices, an offset in
  // the record itself. The result word is an offset in DataArea, 0 where the table names no
  // result. The rules word is a record offset, or 0 for none.
  std::uint16_t data, result, rules;
};
struct Parsed {
  // Offset of the window block in the record, not a position on the screen.
  std::size_t window = 0;
  int column = 0, row = 0, width = 0, height = 0, flags = 0, separator = 0;
  std::string id;
  std::vector<std::array<int, 4>> runs;  // column, row, attribute, count
  std::vector<ParsedItem> items;
  std::vector<ParsedField> fields;
};

// Reads a record, failing the test on anything outside the record or unterminated.
Parsed Parse(Span b) {
  Parsed p;
  // The header's first four words are record offsets: window block at 0, runs at 2, items at 4,
  // fields at 6.
  p.window = Word(b, 0);
  // The window block takes 11 bytes: six single-byte values, then five characters of id with no
  // terminator.
  EXPECT_LE(p.window + 11, b.size());
  p.column = b[p.window];
  p.row = b[p.window + 1];
  p.width = b[p.window + 2];
  p.height = b[p.window + 3];
  p.flags = b[p.window + 4];
  p.separator = b[p.window + 5];
  p.id.assign(b.begin() + p.window + 6, b.begin() + p.window + 11);
  // Each of the three lists ends at a word of FFFFh found where the next entry's column and row
  // would stand. An entry therefore cannot have both as 255. A list without its end mark runs on
  // until Word throws, which fails the test.
  for (std::size_t at = Word(b, 2); Word(b, at) != 0xFFFF; at += 4) {
    p.runs.push_back({b[at], b[at + 1], b[at + 2], b[at + 3]});
  }
  // Five bytes an item: column, row, attribute, then the record offset of its text as a word.
  // Several items may hold the same offset.
  for (std::size_t at = Word(b, 4); Word(b, at) != 0xFFFF; at += 5) {
    ParsedItem item{b[at], b[at + 1], b[at + 2], Word(b, at + 3), {}};
    // Text bytes are stored inverted and end at a stored 0: a space (20h) is kept as DFh. The
    // character FFh would be stored as 0 and cut the text short, so no text can hold it. The loop
    // condition checks the bound before the byte is used.
    for (std::size_t t = item.text_offset; At(b, t) != 0; ++t) item.text += char(~b[t]);
    p.items.push_back(item);
  }
  // Twelve bytes a field: six single bytes, then the three words at 6, 8 and 10.
  for (std::size_t at = Word(b, 6); Word(b, at) != 0xFFFF; at += 12) {
    p.fields.push_back({b[at], b[at + 1], b[at + 2], b[at + 3], b[at + 4], b[at + 5],
                        Word(b, at + 6), Word(b, at + 8), Word(b, at + 10)});
  }
  return p;
}

// The attribute of every window cell, in reading order, from the runs; -1 where none, -2 where
// more than one run wrote the cell.
std::vector<int> ExpandRuns(const Parsed& p) {
  // Every cell starts as -1, so a gap between runs stays visible to the tests that count negative
  // values.
  std::vector<int> cells(std::size_t(p.width * p.height), -1);
  for (const auto& [column, row, attribute, count] : p.runs) {
    for (int i = 0; i < count; ++i) {
      // Cells are numbered straight through the window, so a run longer than the rest of its row
      // carries on into the next. In an 80-column window a run of 251 from cell 0 ends at row 3,
      // column 10.
      std::size_t cell = std::size_t(row * p.width + column + i);
      // A run that leaves the window gives an empty result, which fails any comparison with the
      // window's cell count.
      if (cell >= cells.size()) return {};
      // Once a cell is -2 it stays so, since a further write finds something other than -1.
      cells[cell] = cells[cell] == -1 ? attribute : -2;
    }
  }
  return cells;
}

// "1x0B 34x6F" -> the cells' attributes.
std::vector<int> Cells(const std::string& stretches) {
  std::vector<int> out;
  std::istringstream in(stretches);
  std::string token;
  while (in >> token) {
    // Splits at the x: the count before it is decimal, the attribute after it hexadecimal. "2x6F"
    // adds 6Fh twice.
    std::size_t x = token.find('x');
    int count = std::stoi(token.substr(0, x));
    int attribute = std::stoi(token.substr(x + 1), nullptr, 16);
    out.insert(out.end(), std::size_t(count), attribute);
  }
  return out;
}

// "0,0:52 30,1:22" -> (column, row, length) triples.
std::vector<std::tuple<int, int, int>> Places(const std::string& list) {
  std::vector<std::tuple<int, int, int>> out;
  std::istringstream in(list);
  std::string token;
  while (in >> token) {
    int c = 0, r = 0, n = 0;
    // "30,1:22" gives column 30, row 1, length 22. An empty list has no tokens and yields no
    // places, which is what a window without texts needs.
    std::sscanf(token.c_str(), "%d,%d:%d", &c, &r, &n);
    out.emplace_back(c, r, n);
  }
  // Sorted by column, then row, then length, because the order of items in a record is left free.
  // Callers must sort what they compare with this in the same way; the help page test also relies
  // on the order for its binary search.
  std::sort(out.begin(), out.end());
  return out;
}

// Built on the first call and kept until the program ends, so spans taken from it stay valid in
// every test. It is const because the tests share it; a test that writes to records makes its own
// catalogue.
const ScreenCatalogue& Catalogue() {
  static const ScreenCatalogue catalogue;
  return catalogue;
}

// The span does not own its bytes: the catalogue it was taken from must outlive it.
struct Named {
  const char* id;
  Span bytes;
};

// Lists the records with the id each should carry. The layout test compares these ids with the
// stored ones, so a wrong pairing shows there. A record left out of this list escapes the layout
// and field tests, and RecordById cannot find it.
std::vector<Named> AllRecords(const ScreenCatalogue& c) {
  return {{"00410", c.start_screen},
          {"00420", c.file_name_prompt},
          {"00421", c.title_line},
          {"00402", c.key_help_line},
          {"00425", c.help_page},
          {"00426", c.key_list},
          {"00406", c.search_prompt},
          {"00408", c.searching_message},
          {"00407", c.not_found_message},
          {"00403", c.end_of_file_message},
          {"00404", c.message_clear_bar},
          {"00409", c.message_bar},
          {"00082", c.critical_error_dialog},
          {"00033", c.info_line},
          {"00004", c.not_a_number_popup},
          {"00005", c.too_large_popup},
          {"00049", c.required_popup},
          {"00050", c.too_small_popup},
          {"00060", c.not_allowed_popup},
          {"00041", c.list_file_missing},
          {"00042", c.list_file_unreadable},
          {"00043", c.list_file_unwritable},
          {"00046", c.list_disk_full},
          {"00081", c.list_memory_message}};
}

// --- The layout rules every record keeps ---

TEST(ScreenCatalogue, EveryRecordKeepsTheStoredLayout) {
  // A failed ASSERT ends the whole test, so later records go unchecked after one; a failed EXPECT
  // lets the loop go on. The trace adds the record's id to either message.
  for (const Named& r : AllRecords(Catalogue())) {
    SCOPED_TRACE(r.id);
    Span b = r.bytes;
    // Records are padded to a multiple of 16 bytes.
    EXPECT_EQ(b.size() % 16, 0u);
    // The start screen has two more header words than the others, so its window block begins at 12
    // instead of 8.
    bool six_words = std::string(r.id) == "00410";
    std::size_t header_end = six_words ? 12 : 8;
    EXPECT_EQ(Word(b, 0), header_end);
    Parsed p = Parse(b);
    EXPECT_EQ(p.id, r.id);
    // Parts in stored order: window, (palette), runs, items, texts, fields, blocks.
    std::size_t runs = Word(b, 2), items = Word(b, 4), fields = Word(b, 6);
    // The runs follow the window block directly, at 8 + 11 = 19, or for the start screen after 48
    // palette bytes as well, at 12 + 11 + 48 = 71.
    EXPECT_EQ(runs, header_end + 11 + (six_words ? 48 : 0));
    // Four bytes a run and two for the end mark. With one run and one 15-character item, the items
    // start at 19 + 4 + 2 = 25, the text at 25 + 5 + 2 = 32 and the fields at 32 + 15 + 1 = 48.
    EXPECT_EQ(items, runs + p.runs.size() * 4 + 2);
    // Starts at the end of the item list, so in a record without items the field list must follow
    // at once.
    std::size_t texts_end = items + p.items.size() * 5 + 2;
    for (const ParsedItem& i : p.items) {
      EXPECT_GE(i.text_offset, items + p.items.size() * 5 + 2);
      // The furthest end is taken instead of a sum of lengths, because items that share a text
      // would otherwise be counted more than once. The extra byte is the text's terminator.
      texts_end = std::max(texts_end, i.text_offset + i.text.size() + 1);
      EXPECT_EQ(i.text.find('\xFF'), std::string::npos);
    }
    // No gap is allowed between the last text and the field list, not even when that list holds
    // nothing but its end mark.
    EXPECT_EQ(fields, texts_end);
    // An upper bound, not an equality: choice lists, rule lists and padding may follow the fields.
    EXPECT_LE(fields + p.fields.size() * 12 + 2, b.size());
    EXPECT_LE(p.fields.size(), 10u);
    // The runs cover the window exactly once, each within its row unless full width.
    std::vector<int> cells = ExpandRuns(p);
    // Must stop the test here, since the item check below looks up cells by position.
    ASSERT_EQ(cells.size(), std::size_t(p.width * p.height));
    // Counts gaps (-1) and overlaps (-2) together.
    EXPECT_EQ(std::count_if(cells.begin(), cells.end(), [](int a) { return a < 0; }), 0);
    // The first cell not yet covered. Each run must begin exactly there, so the runs lie in
    // reading order without holes.
    std::size_t next = 0;
    for (const auto& [column, row, attribute, count] : p.runs) {
      EXPECT_EQ(std::size_t(row * p.width + column), next);
      // In a window narrower than the screen the cell after a row's last one lies outside the
      // window, so a run may not wrap. At full width the next cell is the start of the next row,
      // and long runs are allowed.
      if (p.width < 80) {
        EXPECT_LE(column + count, p.width);
      }
      next += std::size_t(count);
    }
    // A text item's attribute byte is the run attribute beneath its first cell.
    for (const ParsedItem& i : p.items) {
      EXPECT_EQ(i.attribute, cells.at(std::size_t(i.row * p.width + i.column)))
          << "item at " << i.column << "," << i.row;
    }
    // Texts never write a cell twice, nor a field's cells.
    std::set<int> written;
    for (const ParsedItem& i : p.items) {
      for (std::size_t k = 0; k < i.text.size(); ++k) {
        // Numbers the cell as on an 80-column screen. For popups stored with row 255 the numbers
        // lie past a 25-row screen, which does no harm: they are merely compared with one another.
        int cell = (p.row + i.row) * 80 + p.column + i.column + int(k);
        // The insert reports false when an earlier text already wrote this cell.
        EXPECT_TRUE(written.insert(cell).second) << "item at " << i.column << "," << i.row;
      }
    }
    for (const ParsedField& f : p.fields) {
      // The loop above has collected all the text cells by now, so a text that reaches into a
      // field is found whichever of the two comes first in the record.
      for (int k = 0; k < f.width; ++k) {
        EXPECT_EQ(written.count((p.row + f.row) * 80 + p.column + f.column + k), 0u)
            << "field at " << f.column << "," << f.row;
      }
    }
  }
}

// --- Each record against the catalogue's tables ---

struct Geometry {
  // One record's expected shape. A row of 255 marks the popups that are placed at the cursor, so
  // their stored row is no real screen row.
  const char* id;
  int column, row, width, height, flags, separator;
  std::vector<std::string> rows;  // attributes of each window row
  std::string texts;              // text places and lengths
};

// Covers the listed records except the start screen and the help page, which have tests of their
// own, and record 00426, which is held to the general layout rules and to having no fields.
std::vector<Geometry> Tables() {
  const std::string popup19 = "0,0:19 0,1:19 0,2:19";
  const std::string popup22 = "0,0:22 0,1:22 0,2:22";
  // Here the middle row's text is 19 characters long and stops short of the right edge, so the
  // edge at column 21 is an item of its own.
  const std::string popup22s = "0,0:22 0,1:19 21,1:1 0,2:22";
  // 1 + 45 + 1 = 47 cells in the inner rows, the full width of the windows that use this.
  const std::vector<std::string> list_rows = {"47x1F", "1x1F 45x4E 1x1F", "1x1F 45x4F 1x1F",
                                              "47x1F"};
  return {
      {"00420",
       14,
       14,
       52,
       7,
       0x01,
       0,
       {"52x0B", "1x0B 1x1C 23x1F 26x1E 1x0B", "52x0B", "1x0B 34x0E 17x0B", "1x0B 50x1B 1x0B",
        "52x0B", "52x0B"},
       "0,0:52 0,1:17 30,1:22 0,2:1 51,2:1 0,3:35 51,3:1 0,4:1 51,4:1 0,5:1 51,5:1 0,6:52"},
      {"00421", 0, 0, 80, 1, 0x10, ' ', {"14x17 21x1B 8x1A 37x17"}, "1,0:11 15,0:19 43,0:36"},
      {"00402",
       0,
       24,
       80,
       1,
       0x10,
       ' ',
       {"26x1B 5x17 2x1B 5x17 2x1B 5x17 2x1B 5x17 28x1B"},
       "23,0:57"},
      {"00406",
       1,
       19,
       36,
       5,
       0x01,
       0,
       {"36x0B", "1x0B 34x6F 1x0B", "1x0B 1x0F 32x1B 1x0F 1x0B", "2x0B 1x0A 3x0B 27x0A 3x0B",
        "36x0B"},
       "0,0:36 0,1:33 35,1:1 0,2:2 34,2:2 0,3:1 8,3:20 35,3:1 0,4:36"},
      {"00408", 0, 24, 22, 1, 0x10, ' ', {"22x70"}, "1,0:15"},
      {"00407", 0, 24, 22, 1, 0x10, ' ', {"1x8E 21x8F"}, "1,0:20"},
      {"00403", 0, 24, 22, 1, 0x10, ' ', {"1x8E 21x8F"}, "1,0:17"},
      {"00404", 0, 24, 22, 1, 0x10, ' ', {"22x87"}, ""},
      {"00409", 0, 24, 22, 1, 0x10, ' ', {"1x8E 21x8F"}, "1,0:17"},
      {"00082",
       16,
       11,
       47,
       8,
       0x01,
       0,
       {"47x6F", "1x6F 1x80 44x8E 1x6F", "47x6F", "1x6F 45x1F 1x6F", "1x6F 45x17 1x6F",
        "1x6F 45x0B 1x6F", "1x6F 45x0B 1x6F", "47x6F"},
       "0,0:47 0,1:10 46,1:1 0,2:1 46,2:1 0,3:1 46,3:1 0,5:1 46,5:1 0,6:1 46,6:1 0,4:35 "
       "46,4:1 0,7:47"},
      {"00033",
       0,
       24,
       80,
       1,
       0x10,
       ' ',
       {"4x4F 7x4B 3x4E 4x4F 4x4E 3x4F 6x4E 49x4F"},
       "0,0:15 18,0:4 25,0:6"},
      {"00004", 1, 255, 19, 3, 0x09, ' ', {"19x4F", "1x4F 5x0B 12x0E 1x4F", "19x4F"}, popup19},
      {"00005",
       1,
       255,
       23,
       3,
       0x09,
       ' ',
       {"23x4F", "1x4F 5x0B 16x0E 1x4F", "23x4F"},
       "0,0:23 0,1:23 0,2:23"},
      {"00049", 1, 255, 22, 3, 0x09, ' ', {"22x4F", "1x4F 5x0B 15x0E 1x4F", "22x4F"}, popup22},
      {"00050", 1, 255, 22, 3, 0x09, ' ', {"22x4F", "1x4F 5x0B 15x0E 1x4F", "22x4F"}, popup22s},
      {"00060", 1, 255, 22, 3, 0x09, ' ', {"22x4F", "1x4F 5x0B 15x0E 1x4F", "22x4F"}, popup22s},
      {"00081",
       23,
       9,
       44,
       4,
       0x01,
       ' ',
       {"44x1F", "1x1F 42x4F 1x1F", "44x1F", "44x1F"},
       "0,0:44 0,1:41 43,1:1 0,2:44 0,3:44"},
      {"00042", 23, 13, 47, 4, 0x01, ' ', list_rows, "0,0:47 0,1:47 0,2:47 0,3:47"},
      {"00043", 23, 13, 47, 4, 0x01, ' ', list_rows, "0,0:47 0,1:47 0,2:47 0,3:47"},
      {"00046", 23, 13, 47, 4, 0x01, ' ', list_rows, "0,0:47 0,1:40 46,1:1 0,2:47 0,3:47"},
      {"00041",
       23,
       13,
       47,
       4,
       0x01,
       ' ',
       {"47x1F", "1x1F 45x4E 1x1F", "1x1F 1x41 44x4F 1x1F", "47x1F"},
       "0,0:47 0,1:31 46,1:1 0,2:47 0,3:47"},
  };
}

// Searches by id. An unknown id gives an empty span, on which Parse throws at its first word, so a
// misspelt id fails the test instead of passing quietly. The result stays valid after the
// temporary list is gone because it points into the shared catalogue.
Span RecordById(const std::string& id) {
  for (const Named& r : AllRecords(Catalogue())) {
    if (r.id == id) return r.bytes;
  }
  return {};
}

TEST(ScreenCatalogue, RecordsMatchTheirGeometryTables) {
  for (const Geometry& g : Tables()) {
    SCOPED_TRACE(g.id);
    Parsed p = Parse(RecordById(g.id));
    EXPECT_EQ(std::make_tuple(p.column, p.row, p.width, p.height, p.flags, p.separator),
              std::make_tuple(g.column, g.row, g.width, g.height, g.flags, g.separator));
    // Compared cell by cell, so the way a row is divided into runs does not matter here;
    // neighbouring runs of one attribute match a single stretch in the table.
    std::vector<int> cells = ExpandRuns(p);
    // Guards the table itself: the loop below indexes one string for each row of the window.
    ASSERT_EQ(int(g.rows.size()), g.height);
    for (int row = 0; row < g.height; ++row) {
      std::vector<int> got(cells.begin() + row * g.width, cells.begin() + (row + 1) * g.width);
      EXPECT_EQ(got, Cells(g.rows[std::size_t(row)])) << "row " << row;
    }
    std::vector<std::tuple<int, int, int>> places;
    for (const ParsedItem& i : p.items) places.emplace_back(i.column, i.row, int(i.text.size()));
    // Brings the items into the order that Places gives the expected list.
    std::sort(places.begin(), places.end());
    EXPECT_EQ(places, Places(g.texts));
  }
}

TEST(ScreenCatalogue, EdgeItemsShareOneText) {
  struct Case {
    const char* id;
    // Column and row of each item, counted from the window's corner.
    std::vector<std::pair<int, int>> shared;
  };
  // An edge is missing here where it is part of a longer text. In 00420 the left edge of row 3
  // begins a 35-character item, so of that row just column 51 is listed.
  const Case kCases[] = {
      {"00420", {{0, 2}, {51, 2}, {51, 3}, {0, 4}, {51, 4}, {0, 5}, {51, 5}}},
      {"00406", {{35, 1}, {0, 3}, {35, 3}}},
      {"00082",
       {{46, 1}, {0, 2}, {46, 2}, {0, 3}, {46, 3}, {46, 4}, {0, 5}, {46, 5}, {0, 6}, {46, 6}}},
  };
  for (const Case& c : kCases) {
    Parsed p = Parse(RecordById(c.id));
    std::set<std::size_t> offsets;
    for (const ParsedItem& i : p.items) {
      if (std::find(c.shared.begin(), c.shared.end(), std::make_pair(i.column, i.row)) !=
          c.shared.end()) {
        // Offsets are collected, not characters: two equal texts stored twice would give two
        // offsets and fail. A case whose items are all absent gives none and fails too.
        offsets.insert(i.text_offset);
      }
    }
    EXPECT_EQ(offsets.size(), 1u) << c.id;
  }
}

TEST(ScreenCatalogue, StartScreenHasSixWordHeaderAndPalette) {
  Span b = Catalogue().start_screen;
  EXPECT_EQ(Word(b, 0), 0x0C);
  EXPECT_EQ(Word(b, 8), 0);
  // The palette offset: 12 header bytes and 11 of window block come to 23, or 17h.
  EXPECT_EQ(Word(b, 10), 0x17);
  // Three values for each of sixteen colours, 48 bytes in all.
  const std::vector<std::uint8_t> kPalette = {0,  0,  0,  0,  5,  29, 0,  35, 0,  21, 42, 42,
                                              42, 0,  0,  42, 0,  42, 33, 16, 0,  42, 42, 42,
                                              21, 21, 21, 21, 21, 63, 21, 63, 21, 21, 48, 63,
                                              63, 21, 21, 63, 21, 63, 56, 48, 1,  63, 63, 63};
  EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + 0x17, b.begin() + 0x17 + 48), kPalette);
  Parsed p = Parse(b);
  EXPECT_EQ(std::make_tuple(p.column, p.row, p.width, p.height, p.flags, p.separator),
            std::make_tuple(0, 0, 80, 25, 0x92, int(' ')));
  std::vector<int> counts;
  for (const auto& run : p.runs) {
    EXPECT_EQ(run[2], 0x0B);
    counts.push_back(run[3]);
  }
  // 7 x 251 + 243 = 2000, the cells of an 80 by 25 screen. The exact split is pinned here, not
  // just the coverage.
  EXPECT_EQ(counts, (std::vector<int>{251, 251, 251, 251, 251, 251, 251, 243}));
  EXPECT_TRUE(p.items.empty());
  EXPECT_TRUE(p.fields.empty());
}

TEST(ScreenCatalogue, HelpPageMatchesItsDescription) {
  Parsed p = Parse(Catalogue().help_page);
  EXPECT_EQ(std::make_tuple(p.column, p.row, p.width, p.height, p.flags, p.separator),
            std::make_tuple(0, 0, 80, 25, 0x00, int(' ')));
  // Pins the number of runs, which the cell comparisons below cannot see.
  EXPECT_EQ(p.runs.size(), 173u);
  EXPECT_TRUE(p.fields.empty());
  std::vector<int> cells = ExpandRuns(p);
  ASSERT_EQ(cells.size(), 2000u);
  auto row = [&](int r) {
    return std::vector<int>(cells.begin() + r * 80, cells.begin() + (r + 1) * 80);
  };
  // Rows spelled out in full. They include the ones with attributes outside the small set that the
  // loop over rows 2 to 20 allows.
  const std::map<int, std::string> kGiven = {{0, "80x0B"},
                                             {1, "1x0B 1x12 52x1F 25x1E 1x0B"},
                                             {4, "1x0B 1x07 15x0B 3x07 16x0E 43x07 1x0B"},
                                             {20, "1x0B 37x07 7x01 20x0C 14x07 1x0B"},
                                             {21, "1x0B 37x07 7x01 34x17 1x0B"},
                                             {22, "45x0B 34x17 1x0B"},
                                             {23, "1x0B 15x08 29x07 1x1B 19x17 14x1B 1x0B"},
                                             {24, "80x0B"}};
  for (const auto& [r, stretches] : kGiven) EXPECT_EQ(row(r), Cells(stretches)) << "row " << r;
  // The first and last column of every row carry the frame's attribute, also on the rows not
  // spelled out above.
  for (int r = 0; r < 25; ++r) {
    EXPECT_EQ(cells[std::size_t(r * 80)], 0x0B) << "row " << r;
    EXPECT_EQ(cells[std::size_t(r * 80 + 79)], 0x0B) << "row " << r;
  }
  // The inner rows without a full entry in the map are held to a set of attributes, so a change
  // between two members of the set passes here.
  for (int r = 2; r <= 20; ++r) {
    std::vector<int> cells_of_row = row(r);
    for (int a : cells_of_row) {
      EXPECT_TRUE(a == 0x07 || a == 0x0B || a == 0x0E || a == 0x0C || a == 0x01) << "row " << r;
    }
  }

  // 86 items in their places.
  std::string expected =
      "0,0:80 79,23:80 79,24:1 17,2:40 17,19:40 17,13:34 0,1:13 54,1:20 "
      "45,20:19 46,21:25 46,22:21 46,23:19 58,3:15 58,4:18 58,5:17 58,6:15 58,7:13";
  // These two-character texts start in the last column and wrap: one draws the right edge of row r
  // and the left edge of row r + 1. The 80 characters at 79,23 do the same for the bottom row up
  // to column 78, which leaves the last corner to the single character at 79,24.
  for (int r = 1; r <= 22; ++r) expected += " 79," + std::to_string(r) + ":2";
  for (int r = 3; r <= 18; ++r) {
    // Row 13 has no separate left side, because the 34-character text at 17,13 begins in that
    // column.
    if (r != 13) expected += " 17," + std::to_string(r) + ":1";
    expected += " 56," + std::to_string(r) + ":1";
  }
  std::vector<std::tuple<int, int, int>> want = Places(expected);
  // Every item lands in one of the two lists. A missing, moved or doubled fixed item makes the
  // first differ from the expected places; a moved one also upsets the count of the second.
  std::vector<std::tuple<int, int, int>> got, between;
  for (const ParsedItem& i : p.items) {
    auto place = std::make_tuple(i.column, i.row, int(i.text.size()));
    if (std::binary_search(want.begin(), want.end(), place)) {
      got.push_back(place);
    } else {
      between.push_back(place);
    }
  }
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, want);
  // Between the box edges: two items on row 3 (9 and 18), one of 13 to 25 on rows 4-12, 14-18.
  std::sort(between.begin(), between.end());
  // Two on row 3, nine on rows 4 to 12 and five on rows 14 to 18.
  ASSERT_EQ(between.size(), 16u);
  std::map<int, std::vector<int>> lengths_by_row;
  for (const auto& [c, r, n] : between) {
    // The box sides stand in columns 17 and 56, so a text may fill columns 18 to 55 and no more.
    EXPECT_GT(c, 17);
    EXPECT_LT(c + n, 56 + 1);
    // The list is sorted by column first, so the two lengths of row 3 are appended from left to
    // right.
    lengths_by_row[r].push_back(n);
  }
  EXPECT_EQ(lengths_by_row[3], (std::vector<int>{9, 18}));
  for (int r = 4; r <= 18; ++r) {
    // Row 13 is the divider inside the box and has no item between the edges.
    if (r == 3 || r == 13) continue;
    // Looking up a row without items creates an empty entry, so a missing row fails here before
    // its first length is read.
    ASSERT_EQ(lengths_by_row[r].size(), 1u) << "row " << r;
    EXPECT_GE(lengths_by_row[r][0], 13) << "row " << r;
    EXPECT_LE(lengths_by_row[r][0], 25) << "row " << r;
  }
  // 70 items at fixed places and the 16 between the box edges.
  EXPECT_EQ(p.items.size(), 86u);
}

TEST(ScreenCatalogue, FieldsMatchTheirTable) {
  struct Expected {
    const char* id;
    // Width comes before attribute here, the reverse of the stored order, so the comparison below
    // picks the fields by name.
    std::vector<std::array<int, 8>> fields;  // column, row, width, attribute, type, options,
                                             // data, result (-1: a record offset)
  };
  // Taken from the structure itself, so the table follows when members of DataArea move.
  const int name = int(offsetof(DataArea, name_entry));
  const int search = int(offsetof(DataArea, search_text));
  const int error_text = int(offsetof(DataArea, error_text));
  const int error_choice = int(offsetof(DataArea, error_choice));
  const Expected kTable[] = {
      {"00420", {{1, 4, 50, 0x1B, 0, 0x20, name, 0}}},
      {"00406", {{2, 2, 32, 0x1B, 0, 0x28, search, 0}}},
      {"00082", {{1, 2, 45, 0x6F, 3, 0, error_text, 0}, {1, 5, 45, 0x0B, 1, 0, -1, error_choice}}},
      {"00033",
       {{15, 0, 2, 0x4F, 3, 0, int(offsetof(DataArea, info_column)), 0},
        {22, 0, 2, 0x4F, 3, 0, int(offsetof(DataArea, info_row)), 0},
        {31, 0, 5, 0x4F, 3, 0, int(offsetof(DataArea, info_screen_id)), 0}}},
  };
  for (const Named& r : AllRecords(Catalogue())) {
    Parsed p = Parse(r.bytes);
    const Expected* e = nullptr;
    for (const Expected& x : kTable) {
      // Records without a row in the table must have no fields at all, so a field added to another
      // record fails until it is listed here.
      if (r.id == std::string(x.id)) e = &x;
    }
    if (e == nullptr) {
      EXPECT_TRUE(p.fields.empty()) << r.id;
      continue;
    }
    ASSERT_EQ(p.fields.size(), e->fields.size()) << r.id;
    for (std::size_t i = 0; i < p.fields.size(); ++i) {
      const ParsedField& f = p.fields[i];
      const auto& x = e->fields[i];
      EXPECT_EQ((std::array<int, 6>{f.column, f.row, f.width, f.attribute, f.type, f.options}),
                (std::array<int, 6>{x[0], x[1], x[2], x[3], x[4], x[5]}))
          << r.id << " field " << i + 1;
      // A data value of -1 is not compared here, since the choice list's place depends on the
      // record's layout. Its bytes are checked after the loop instead.
      if (x[6] >= 0) {
        EXPECT_EQ(f.data, x[6]) << r.id << " field " << i + 1;
      }
      EXPECT_EQ(f.result, x[7]) << r.id << " field " << i + 1;
      // 28h contains bit 08h, so the search prompt must have rules; 20h does not, so the file name
      // prompt must have none.
      EXPECT_EQ(f.rules != 0, (f.options & 0x08) != 0) << r.id << " field " << i + 1;
    }
  }

  // The dialog's ChoiceItems and the search prompt's RuleList, as bytes.
  Span dialog = Catalogue().critical_error_dialog;
  // The dialog's second field has its choices in the record, so its data word is used as an offset
  // into the dialog's own bytes.
  std::uint16_t items = Parse(dialog).fields[1].data;
  // Each choice is padded to the field's width of 45: 5 + 40 and 26 + 19. With the two end bytes
  // that makes 92. Unlike item texts, these are stored plain, not inverted.
  std::string expected = std::string("Retry") + std::string(40, ' ') +
                         "Cancel - Return to Program" + std::string(19, ' ') + "\xFF\xFF";
  // The length is asserted before slicing, because the iterators below are not bounds-checked.
  ASSERT_LE(items + expected.size(), dialog.size());
  EXPECT_EQ(std::string(dialog.begin() + items, dialog.begin() + items + 92), expected);
  Span prompt = Catalogue().search_prompt;
  std::uint16_t rules = Parse(prompt).fields[0].rules;
  ASSERT_LE(rules + 6u, prompt.size());
  // Read as words, low byte first, these are 10, 1 and the end mark FFFFh.
  EXPECT_EQ(std::vector<std::uint8_t>(prompt.begin() + rules, prompt.begin() + rules + 6),
            (std::vector<std::uint8_t>{10, 0, 1, 0, 0xFF, 0xFF}));
}

// --- The wording, painted as the painter would (texts only) ---

// Code page 437 bytes shown as ASCII stand-ins, so expected screens read as plain text.
char Glyph(char c) {
  switch (std::uint8_t(c)) {
    case 0xC9:
    case 0xBB:
    case 0xC8:
    case 0xBC:
      return '+';
    case 0xDA:
    case 0xBF:
    case 0xC0:
    case 0xD9:
      return '.';
    case 0xCD:
      return '=';
    case 0xBA:
      return '#';
    case 0xC4:
      return '-';
    case 0xB3:
      return '|';
    case 0xFE:
      return '*';
    case 0x13:
      return '!';
    case 0x10:
      return '>';
    case 0x18:
      return '^';
    case 0x19:
      return 'v';
    case 0x1A:
      return '>';
    case 0x1B:
      return '<';
    default:
      return c;
  }
}

// The window's texts on a blank window (with `origin_row` for an at-cursor popup), row by row.
std::vector<std::string> PaintTexts(Span record, int origin_row = -1) {
  Parsed p = Parse(record);
  // A popup's stored row of 255 would put its texts far past the 2000 cells, so callers pass a
  // real row for it.
  int top = origin_row >= 0 ? origin_row : p.row;
  std::string screen(2000, ' ');
  for (const ParsedItem& i : p.items) {
    // The screen is one string of 25 rows, so a text that starts in column 79 runs on into the
    // next row as the help page's edges need. Going past the last cell throws. Fields are not
    // painted and stay blank in the result.
    std::size_t at = std::size_t((top + i.row) * 80 + p.column + i.column);
    for (char c : i.text) screen.at(at++) = Glyph(c);
  }
  std::vector<std::string> rows;
  for (int r = top; r < top + p.height; ++r) {
    // Cuts out the window's own columns. Rows are returned from the window's top, so the result
    // does not depend on which row it was painted at.
    rows.push_back(screen.substr(std::size_t(r * 80 + p.column), std::size_t(p.width)));
  }
  return rows;
}

TEST(ScreenCatalogue, WindowsReadAsIntended) {
  struct Case {
    const char* id;
    std::vector<std::string> rows;
  };
  const Case kCases[] = {
      {"00420",
       {"+==================================================+",
        "#* fbrowse                    Enter=open  Esc=quit #",
        "#                                                  #",
        "# Name of the file to browse:                      #",
        "#                                                  #",
        "#                                                  #",
        "+==================================================+"}},
      {"00406",
       {"+==================================+", "# Find text (case of a-z ignored)  #",
        "#[                                ]#", "#       Enter=find  Esc=stop       #",
        "+==================================+"}},
      {"00082",
       {"+=============================================+",
        "#! Error                                      #",
        "#                                             #",
        "#                                             #",
        "# Choose with ^v and press Enter              #",
        "#                                             #",
        "#                                             #",
        "+=============================================+"}},
      {"00421",
       {" fbrowse 1.0                                                                    "}},
      {"00402",
       {"                       F1 Help F Find N Next Q Quit Esc/X  ^v<> PgUp/Dn Home End"}},
      {"00033",
       {"    Cursor col    row    Scrn:                                                  "}},
      {"00408", {" Searching...         "}},
      {"00407", {" Text not found       "}},
      {"00403", {" -- End of file --    "}},
      {"00049", {"+====================+", "# (!) Cannot be empty#", "+====================+"}},
      {"00050", {"+====================+", "# (!) Below minimum  #", "+====================+"}},
      {"00060", {"+====================+", "# (!) Not an option  #", "+====================+"}},
      {"00004", {"+=================+", "# (!) Not a number#", "+=================+"}},
      {"00005", {"+=====================+", "# (!) Number too large#", "+=====================+"}},
  };
  for (const Case& c : kCases) {
    // Row 10 is an arbitrary choice that leaves room for a popup's three rows.
    Parsed p = Parse(RecordById(c.id));
    EXPECT_EQ(PaintTexts(RecordById(c.id), p.row == 255 ? 10 : -1), c.rows) << c.id;
  }
}

TEST(ScreenCatalogue, HelpPageReadsAsIntended) {
  const std::vector<std::string> kScreen = {
      "+==============================================================================+",
      "#* Help                                               fbrowse file browser     #",
      "#                .-- Keys ------------------------------.                      #",
      "#                |  Key             Action              | What it browses      #",
      "#                |  Up arrow        Line up             | A file of any size   #",
      "#                |  Down arrow      Line down           | Standard input: -    #",
      "#                |  PgUp            Page up             | Pipes and FIFOs      #",
      "#                |  PgDn            Page down           | cmd | fbrowse        #",
      "#                |  Enter or -      Page down           |                      #",
      "#                |  Home            Go to top           |                      #",
      "#                |  End             Go to end           |                      #",
      "#                |  Left arrow      Column 0            |                      #",
      "#                |  Right arrow     Pan right           |                      #",
      "#                |  Search, help and quit               |                      #",
      "#                |  F               Find text           |                      #",
      "#                |  N               Find next           |                      #",
      "#                |  F1              This help           |                      #",
      "#                |  Esc             Quit                |                      #",
      "#                |  Q or X          Quit                |                      #",
      "#                .-- Any key goes back -----------------.                      #",
      "#                                            Title and searching               #",
      "#                                             Title: % seen, col, name         #",
      "#                                             Match goes to the top            #",
      "#                                             N repeats the find               #",
      "+==============================================================================+",
  };
  // Checks the characters themselves; the help page's other test knows its items by place and
  // length alone.
  EXPECT_EQ(PaintTexts(Catalogue().help_page), kScreen);
}

TEST(ScreenCatalogue, MessagesSharingRowTwentyFourDiffer) {
  std::set<std::string> texts;
  for (Span r : {Span(Catalogue().searching_message), Span(Catalogue().not_found_message),
                 Span(Catalogue().end_of_file_message)}) {
    // These windows are one row high, so the first row is the whole message. Two equal messages
    // would leave fewer than three entries in the set.
    texts.insert(PaintTexts(r)[0]);
  }
  EXPECT_EQ(texts.size(), 3u);
}

TEST(ScreenCatalogue, EachCatalogueIsAFreshCopy) {
  // Uses catalogues of its own, because writing to the shared one would disturb the other tests.
  ScreenCatalogue first;
  first.start_screen[0x17] = 0x3F;  // a palette swap writes the block
  // Byte 8 is the window's column: the window block follows the eight header bytes.
  first.file_name_prompt[8] = 40;   // a placed column left behind
  // Must be built after the writes above; if the records shared storage, it would show the changed
  // values instead of 0 and 14.
  ScreenCatalogue second;
  EXPECT_EQ(second.start_screen[0x17], 0);
  EXPECT_EQ(second.file_name_prompt[8], 14);
}

}  // namespace
}  // namespace fbrowse::screen::records
