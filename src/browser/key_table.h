// The key table: every key of the command loop, the command it runs and how the key lists
// (--help, the manual page, the README) write it. The loop finds a key's row here and runs its
// command; a key no row names only forgets the match.
//
//   {.key = platform::kKeyPageUp, .command = Navigate, .move = PageUp, .name = "PgUp",
//    .label = "one page up", .group = KeyGroup::moving},
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "browser/browser_state.h"
#include "browser/commands.h"
#include "browser/navigation.h"
#include "platform/key_codes.h"

namespace fbrowse::browser {

// Where a row stands in a list of keys.
enum class KeyGroup : std::uint8_t { moving, searching, help_and_quitting, terminal };

// Whether a letter acts in the case the row gives only, or in either case.
enum class LetterCase : std::uint8_t { either, exact };

// A character key, whatever scan code comes with it: '<', or a digit.
constexpr std::uint16_t CharacterKey(char c) {
  return platform::KeyCode(0, std::uint8_t(c));
}

struct KeyRow {
  // A whole key code: a character key is found by its character (a letter in either case unless
  // `letter_case` is exact), an extended key (character 0) by its scan code.
  std::uint16_t key = 0;
  LetterCase letter_case = LetterCase::either;
  Command command = nullptr;         // nullptr: the terminal keeps the key; the row only lists it
  NavigationHandler move = nullptr;  // for Navigate: how top_of_page moves
  std::string_view name{};           // the key as the lists write it
  std::string_view label{};          // what it does; an empty label keeps the row out of the lists
  KeyGroup group = KeyGroup::moving;
};

// The rows of the command loop, in the order the lists show them.
std::span<const KeyRow> KeyTable();

// The row of a character key (01h to FFh), or nullptr.
[[nodiscard]] const KeyRow* FindCharacterKey(std::span<const KeyRow> table, std::uint8_t character);
// The row of an extended key, by its scan code, or nullptr.
[[nodiscard]] const KeyRow* FindExtendedKey(std::span<const KeyRow> table, std::uint8_t scan);

// The record of the key list (screen 00426), made from the table at compile time.
std::span<const std::uint8_t> KeyListRecord();

// The key lines of --help: one line per run of rows with the same label, the names joined by
// ", " in a column 16 wide, then the label.
std::string KeyHelpLines(std::span<const KeyRow> table);

}  // namespace fbrowse::browser
