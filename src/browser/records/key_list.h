// The key list (h): every row of the key table that has a label, grouped, in two columns of a
// full screen, made at compile time from the table, so the list is always the table. Rows with
// the same label, one after the other in their group, share an entry: their names joined by
// ", " (wrapped after a comma), then the label (wrapped between words). A group starts with its
// heading; the entries fill the left column, then the right one. A table that does not fit
// stops the compilation.
//
//   constexpr auto kKeyList = MakeRecord<[] { return DescribeKeyList(KeyRows()); }>();
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "browser/key_table.h"
#include "screen/records/record_builder.h"

namespace fbrowse::browser::records {

inline constexpr std::uint8_t kKeyListLeftColumn = 1;    // where the left column starts
inline constexpr std::uint8_t kKeyListRightColumn = 41;  // and the right one
inline constexpr std::size_t kKeyListNameWidth = 14;     // the names of an entry
inline constexpr std::size_t kKeyListLabelGap = 1;       // between the names and the label
inline constexpr std::size_t kKeyListLabelWidth = 24;    // its label
inline constexpr std::uint8_t kKeyListFirstRow = 2;      // the rows the columns fill
inline constexpr std::uint8_t kKeyListLastRow = 23;

inline constexpr std::uint8_t kKeyListAttribute = 0x07;    // the page and the labels
inline constexpr std::uint8_t kKeyListBarAttribute = 0x70;  // the top and bottom rows
inline constexpr std::uint8_t kKeyListNameAttribute = 0x0E;
inline constexpr std::uint8_t kKeyListHeadingAttribute = 0x0B;

constexpr std::string_view KeyGroupHeading(KeyGroup group) {
  switch (group) {
    case KeyGroup::moving:
      return "Moving";
    case KeyGroup::searching:
      return "Searching";
    case KeyGroup::help_and_quitting:
      return "Help and quitting";
    case KeyGroup::terminal:
      return "The terminal";
  }
  return "";
}

namespace key_list {

// Reached in a constant expression it stops the compilation: the table has outgrown the list.
inline void KeyTableDoesNotFitTheKeyList() {}

// `pieces` joined into lines of at most `width` characters: each line takes as many pieces as
// fit, `separator` between them. A piece wider than a line stops the compilation.
constexpr std::vector<std::string_view> Wrap(const std::vector<std::string_view>& pieces,
                                             std::string_view separator, std::size_t width,
                                             std::string_view line_end, std::vector<char>& store) {
  std::vector<std::string_view> lines;
  std::vector<std::size_t> starts;
  std::size_t line = 0;  // characters on the current line
  std::vector<std::size_t> ends;
  store.clear();
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const bool last = i + 1 == pieces.size();
    const std::size_t needed = pieces[i].size() + (last ? 0 : line_end.size());
    if (needed > width) KeyTableDoesNotFitTheKeyList();
    if (line > 0 && line + separator.size() + needed > width) {
      ends.push_back(store.size());
      line = 0;
    }
    if (line == 0) {
      starts.push_back(store.size());
    } else {
      store.insert(store.end(), separator.begin(), separator.end());
      line += separator.size();
    }
    store.insert(store.end(), pieces[i].begin(), pieces[i].end());
    line += pieces[i].size();
    if (!last) {
      // The line end (a comma) stays with the piece; on the line it is part of the separator.
      store.insert(store.end(), line_end.begin(), line_end.end());
      line += line_end.size();
    }
  }
  ends.push_back(store.size());
  for (std::size_t i = 0; i < starts.size(); ++i) {
    lines.push_back(std::string_view(store.data() + starts[i], ends[i] - starts[i]));
  }
  return lines;
}

constexpr std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  while (!text.empty()) {
    const std::size_t blank = text.find(' ');
    words.push_back(text.substr(0, blank));
    if (blank == std::string_view::npos) break;
    text.remove_prefix(blank + 1);
  }
  return words;
}

struct Entry {
  std::vector<std::string_view> names;
  std::string_view label;
  KeyGroup group;
};

// The labelled rows of `group`, rows with the same label one after the other sharing an entry.
constexpr std::vector<Entry> Entries(std::span<const KeyRow> table, KeyGroup group) {
  std::vector<Entry> entries;
  for (const KeyRow& row : table) {
    if (row.label.empty() || row.group != group) continue;
    if (!entries.empty() && entries.back().label == row.label) {
      entries.back().names.push_back(row.name);
    } else {
      entries.push_back({{row.name}, row.label, group});
    }
  }
  return entries;
}

}  // namespace key_list

// The record of the key list, screen "00426": 80 x 25, no fields, so that any key closes it.
// The colours are runs, as in every record: the bars, the names, the headings, the rest.
constexpr screen::records::RecordBuilder DescribeKeyList(std::span<const KeyRow> table) {
  using screen::records::Chars;
  using screen::records::Pad;
  struct Placed {
    std::uint8_t column, row;
    Chars text;
    std::uint8_t attribute;
  };
  std::vector<Placed> placed;
  // The way out stands at the top left too: a small display shows that corner.
  placed.push_back(
      {0, 0, Pad(" fbrowse: every key - any key goes back", 80), kKeyListBarAttribute});
  placed.push_back(
      {0, 24, Pad(" Any key goes back to the page. Letters act in either case, but g G n N.", 80),
       kKeyListBarAttribute});

  // Entries flow down the left column and on into the right one; a group's heading stays with
  // its first entry, and a blank row parts two groups within a column.
  std::uint8_t column = kKeyListLeftColumn;
  std::size_t row = kKeyListFirstRow;
  auto place = [&](std::size_t height) {
    if (row + height - 1 > kKeyListLastRow && column == kKeyListLeftColumn) {
      column = kKeyListRightColumn;
      row = kKeyListFirstRow;
    }
    if (row + height - 1 > kKeyListLastRow) key_list::KeyTableDoesNotFitTheKeyList();
  };
  for (KeyGroup group : {KeyGroup::moving, KeyGroup::searching, KeyGroup::help_and_quitting,
                         KeyGroup::terminal}) {
    const std::vector<key_list::Entry> entries = key_list::Entries(table, group);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      std::vector<char> name_store, label_store;
      const std::vector<std::string_view> names =
          key_list::Wrap(entries[i].names, " ", kKeyListNameWidth, ",", name_store);
      const std::vector<std::string_view> labels = key_list::Wrap(
          key_list::Words(entries[i].label), " ", kKeyListLabelWidth, "", label_store);
      const std::size_t lines = std::max(names.size(), labels.size());
      if (i == 0) {
        if (row > kKeyListFirstRow) ++row;
        place(1 + lines);
        placed.push_back({column, std::uint8_t(row++), Chars(KeyGroupHeading(group)),
                          kKeyListHeadingAttribute});
      } else {
        place(lines);
      }
      for (std::size_t k = 0; k < lines; ++k, ++row) {
        if (k < names.size())
          placed.push_back({column, std::uint8_t(row), Chars(names[k]), kKeyListNameAttribute});
        if (k < labels.size())
          placed.push_back({std::uint8_t(column + kKeyListNameWidth + kKeyListLabelGap),
                            std::uint8_t(row), Chars(labels[k]), kKeyListAttribute});
      }
    }
  }

  // The attribute of every cell, then as runs row by row.
  std::vector<std::uint8_t> cells(80 * 25, kKeyListAttribute);
  for (const Placed& p : placed) {
    for (std::size_t k = 0; k < p.text.size(); ++k)
      cells[std::size_t(p.row) * 80 + p.column + k] = p.attribute;
  }
  screen::records::RecordBuilder r;
  r.SetWindow({.width = 80, .height = 25, .screen_id = "00426"});
  for (std::size_t at = 0; at < cells.size();) {
    std::size_t n = 1;
    while (at + n < cells.size() && cells[at + n] == cells[at] && n < 255) ++n;
    r.Join(cells[at], std::uint8_t(n));
    at += n;
  }
  for (const Placed& p : placed) r.Text(p.column, p.row, p.text);
  return r;
}

}  // namespace fbrowse::browser::records
