// The key table: how a key read from the console finds its row, and the lines --help makes of
// the rows.
#include "browser/key_table.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "browser/commands.h"
#include "browser/pattern_commands.h"
#include "platform/key_codes.h"

namespace fbrowse::browser {
namespace {

using platform::AltKey, platform::CtrlKey, platform::KeyCharacter, platform::KeyScan,
    platform::LetterKey;

// The row a whole key code reaches, as the command loop reads it: a character, or 00h and then
// the scan code.
const KeyRow* RowOf(std::uint16_t key) {
  return KeyCharacter(key) == 0 ? FindExtendedKey(KeyTable(), KeyScan(key))
                                : FindCharacterKey(KeyTable(), KeyCharacter(key));
}

TEST(KeyTable, KeysFindTheirCommandsLettersInEitherCase) {
  struct Case {
    std::uint16_t key;
    Command command;  // nullptr: no row, or a row the terminal keeps
  };
  const Case cases[] = {
      {LetterKey('q'), Quit},
      {LetterKey('Q'), Quit},
      {LetterKey('x'), Quit},
      {platform::kKeyEsc, Quit},
      {LetterKey('f'), FindText},
      {LetterKey('F'), FindText},
      {LetterKey('n'), SearchNext},  // after F it finds the next occurrence, as before
      {LetterKey('N'), SearchNext},
      {LetterKey('p'), GoToCountedPercent},
      {platform::CtrlKey('G'), ShowPlace},
      {platform::kKeyEnter, NextPage},
      {platform::kKeyMinus, NextPage},
      {platform::kKeyF1, ShowHelpPage},
      {platform::kKeyPageDown, Navigate},
      {platform::KeyCode(platform::kScanKeypadCentre, 0), Navigate},
      {platform::kKeySpace, Navigate},
      {LetterKey('G'), GoToCountedLineOrFollow},  // without a count: Follow
      {LetterKey('g'), GoToCountedLine},          // without a count: Navigate
      {LetterKey('h'), ShowKeyList},
      {LetterKey('H'), ShowKeyList},
      // Bytes that differ from a command's key in the case bit only are no letters: ';' is not
      // Esc, and a control character is none of the letters.
      {platform::KeyCode(0x27, ';'), nullptr},
      {CtrlKey('X'), nullptr},
      {CtrlKey('Q'), nullptr},
      {AltKey('F'), nullptr},
      {platform::kKeyCtrlL, nullptr},
      {platform::kKeyIns, nullptr},
  };
  for (const Case& c : cases) {
    const KeyRow* row = RowOf(c.key);
    EXPECT_EQ(row == nullptr ? nullptr : row->command, c.command) << std::hex << c.key;
  }
}

TEST(KeyTable, EveryRowIsReachedByItsOwnKey) {
  for (const KeyRow& row : KeyTable()) {
    EXPECT_EQ(RowOf(row.key), &row) << row.name;
    if (row.command == Navigate) {
      EXPECT_NE(row.move, nullptr) << row.name;
    }
    if (!row.label.empty()) {
      EXPECT_FALSE(row.name.empty());
    }
  }
}

TEST(KeyTable, AnExactRowActsInItsOwnCaseOnly) {
  constexpr std::array table{
      KeyRow{.key = LetterKey('g'), .letter_case = LetterCase::exact, .name = "g"},
      KeyRow{.key = LetterKey('G'), .letter_case = LetterCase::exact, .name = "G"},
      KeyRow{.key = LetterKey('j'), .letter_case = LetterCase::exact, .name = "j"},
      KeyRow{.key = LetterKey('K'), .name = "K"},
  };
  EXPECT_EQ(FindCharacterKey(table, 'g'), &table[0]);
  EXPECT_EQ(FindCharacterKey(table, 'G'), &table[1]);
  EXPECT_EQ(FindCharacterKey(table, 'j'), &table[2]);
  EXPECT_EQ(FindCharacterKey(table, 'J'), nullptr);
  EXPECT_EQ(FindCharacterKey(table, 'k'), &table[3]);
  EXPECT_EQ(FindCharacterKey(table, 0), nullptr);
}

TEST(KeyTable, HelpLinesJoinTheKeysOfOneLabel) {
  constexpr std::array table{
      KeyRow{.key = platform::kKeyDown, .name = "Down", .label = "one line down"},
      KeyRow{.key = platform::kKeyPageDown, .name = "PgDn", .label = "one page down"},
      KeyRow{.key = platform::kKeyEnter, .name = "Enter", .label = "one page down"},
      KeyRow{.key = platform::kKeyMinus, .name = "-", .label = "one page down"},
      KeyRow{.key = platform::kKeySpace},  // no label: not listed
      KeyRow{.key = CtrlKey('V'), .name = "Ctrl+V, Shift+PgDn", .label = "a long name"},
  };
  EXPECT_EQ(KeyHelpLines(table),
            "  Down            one line down\n"
            "  PgDn, Enter, -  one page down\n"
            "  Ctrl+V, Shift+PgDn  a long name\n");
}

}  // namespace
}  // namespace fbrowse::browser
