// The key table and the lookup of a key in it.
#include "browser/key_table.h"

#include <array>

#include "browser/pattern_commands.h"
#include "browser/records/key_list.h"
#include "browser/records/screen_catalogue.h"

namespace fbrowse::browser {
namespace {

using platform::KeyCode, platform::kScanKeypadCentre, platform::kScanKeypadMinus,
    platform::kScanKeypadPlus;
using platform::kKeyCtrlL, platform::kKeyCtrlZ, platform::kKeyDown, platform::kKeyEnd,
    platform::kKeyEnter, platform::kKeyEsc, platform::kKeyF1, platform::kKeyHome,
    platform::kKeyLeft, platform::kKeyMinus, platform::kKeyPageDown, platform::kKeyPageUp,
    platform::kKeyRight, platform::kKeySpace, platform::kKeyUp, platform::kKeyWheelDown,
    platform::kKeyWheelUp, platform::LetterKey, platform::CtrlKey, platform::AltKey;
// A row marked exact is skipped by the second pass of FindCharacterKey, so it answers only to the
// letter it holds. The pairs g/G and n/N use it because each case has a row of its own.
constexpr LetterCase kExact = LetterCase::exact;
constexpr KeyGroup kMoving = KeyGroup::moving, kSearching = KeyGroup::searching,
                   kHelpAndQuitting = KeyGroup::help_and_quitting, kTerminal = KeyGroup::terminal;

// One row a key; rows with the same label share a line of the lists.
// clang-format off
constexpr std::array kRows{
    KeyRow{.key = kKeyDown, .command = Navigate, .move = LineDown,
           .name = "Down", .label = "one line down", .group = kMoving},
    KeyRow{.key = LetterKey('j'), .command = Navigate, .move = LineDown,
           .name = "j", .label = "one line down", .group = kMoving},
    KeyRow{.key = CtrlKey('N'), .command = Navigate, .move = LineDown,
           .name = "Ctrl+N", .label = "one line down", .group = kMoving},
    KeyRow{.key = CtrlKey('E'), .command = Navigate, .move = LineDown,
           .name = "Ctrl+E", .label = "one line down", .group = kMoving},
    KeyRow{.key = kKeyUp, .command = Navigate, .move = LineUp,
           .name = "Up", .label = "one line up", .group = kMoving},
    KeyRow{.key = LetterKey('k'), .command = Navigate, .move = LineUp,
           .name = "k", .label = "one line up", .group = kMoving},
    KeyRow{.key = CtrlKey('P'), .command = Navigate, .move = LineUp,
           .name = "Ctrl+P", .label = "one line up", .group = kMoving},
    KeyRow{.key = CtrlKey('Y'), .command = Navigate, .move = LineUp,
           .name = "Ctrl+Y", .label = "one line up", .group = kMoving},
    KeyRow{.key = kKeyPageDown, .command = Navigate, .move = PageDown,
           .name = "PgDn", .label = "one page down", .group = kMoving},
    KeyRow{.key = kKeyEnter, .command = NextPage,
           .name = "Enter", .label = "one page down", .group = kMoving},
    KeyRow{.key = kKeyMinus, .command = NextPage,
           .name = "-", .label = "one page down", .group = kMoving},
    // A blank pages down as PgDn does; it no longer reads the next key as a scan code.
    KeyRow{.key = kKeySpace, .command = Navigate, .move = PageDown,
           .name = "Space", .label = "one page down", .group = kMoving},
    KeyRow{.key = CtrlKey('F'), .command = Navigate, .move = PageDown,
           .name = "Ctrl+F", .label = "one page down", .group = kMoving},
    KeyRow{.key = CtrlKey('V'), .command = Navigate, .move = PageDown,
           .name = "Ctrl+V", .label = "one page down", .group = kMoving},
    KeyRow{.key = kKeyPageUp, .command = Navigate, .move = PageUp,
           .name = "PgUp", .label = "one page up", .group = kMoving},
    KeyRow{.key = LetterKey('b'), .command = Navigate, .move = PageUp,
           .name = "b", .label = "one page up", .group = kMoving},
    KeyRow{.key = CtrlKey('B'), .command = Navigate, .move = PageUp,
           .name = "Ctrl+B", .label = "one page up", .group = kMoving},
    KeyRow{.key = AltKey('V'), .command = Navigate, .move = PageUp,
           .name = "Alt+V", .label = "one page up", .group = kMoving},
    KeyRow{.key = LetterKey('d'), .command = Navigate, .move = HalfPageDown,
           .name = "d", .label = "half a page down", .group = kMoving},
    KeyRow{.key = CtrlKey('D'), .command = Navigate, .move = HalfPageDown,
           .name = "Ctrl+D", .label = "half a page down", .group = kMoving},
    KeyRow{.key = LetterKey('u'), .command = Navigate, .move = HalfPageUp,
           .name = "u", .label = "half a page up", .group = kMoving},
    KeyRow{.key = CtrlKey('U'), .command = Navigate, .move = HalfPageUp,
           .name = "Ctrl+U", .label = "half a page up", .group = kMoving},
    KeyRow{.key = kKeyHome, .command = Navigate, .move = Home,
           .name = "Home", .label = "the start of the file", .group = kMoving},
    KeyRow{.key = LetterKey('g'), .letter_case = kExact, .command = GoToCountedLine, .move = Home,
           .name = "g", .label = "the start of the file", .group = kMoving},
    KeyRow{.key = CharacterKey('<'), .command = Navigate, .move = Home,
           .name = "<", .label = "the start of the file", .group = kMoving},
    KeyRow{.key = kKeyEnd, .command = NavigateToEnd, .move = GoToEnd,
           .name = "End", .label = "the end of the file", .group = kMoving},
    KeyRow{.key = LetterKey('G'), .letter_case = kExact, .command = GoToCountedLineOrFollow,
           .move = LastScreenful,
           .name = "G", .label = "the last page, then what arrives", .group = kMoving},
    KeyRow{.key = CharacterKey('>'), .command = Follow, .move = LastScreenful,
           .name = ">", .label = "the last page, then what arrives", .group = kMoving},
    // In wrap mode they do nothing, and say so.
    KeyRow{.key = kKeyRight, .command = ShiftSideways, .move = ShiftRight,
           .name = "Right", .label = "shift the view sideways", .group = kMoving},
    KeyRow{.key = kKeyLeft, .command = ShiftSideways, .move = ShiftLeft,
           .name = "Left", .label = "shift the view back to column 0", .group = kMoving},
    KeyRow{.key = LetterKey('w'), .command = ToggleWrap,
           .name = "w", .label = "wrap long lines, or not", .group = kMoving},
    // Only with --mouse does the terminal report the wheel.
    KeyRow{.key = kKeyWheelDown, .command = Navigate, .move = WheelDown,
           .name = "wheel down", .label = "three lines down (--mouse)", .group = kMoving},
    KeyRow{.key = kKeyWheelUp, .command = Navigate, .move = WheelUp,
           .name = "wheel up", .label = "three lines up (--mouse)", .group = kMoving},
    KeyRow{.key = CharacterKey('0'), .command = AddCountDigit,
           .name = "0-9", .label = "a count for g, G, %, p",
           .group = kMoving},
    KeyRow{.key = CharacterKey('1'), .command = AddCountDigit},
    KeyRow{.key = CharacterKey('2'), .command = AddCountDigit},
    KeyRow{.key = CharacterKey('3'), .command = AddCountDigit},
    KeyRow{.key = CharacterKey('4'), .command = AddCountDigit},
    KeyRow{.key = CharacterKey('5'), .command = AddCountDigit},
    KeyRow{.key = CharacterKey('6'), .command = AddCountDigit},
    KeyRow{.key = CharacterKey('7'), .command = AddCountDigit},
    KeyRow{.key = CharacterKey('8'), .command = AddCountDigit},
    KeyRow{.key = CharacterKey('9'), .command = AddCountDigit},
    KeyRow{.key = CharacterKey('%'), .command = GoToCountedPercent,
           .name = "%", .label = "that percent (a count)", .group = kMoving},
    KeyRow{.key = LetterKey('P'), .command = GoToCountedPercent,
           .name = "P", .label = "that percent (a count)", .group = kMoving},
    KeyRow{.key = CharacterKey('='), .command = ShowPlace,
           .name = "=", .label = "where the page is",
           .group = kMoving},
    KeyRow{.key = platform::CtrlKey('G'), .command = ShowPlace,
           .name = "Ctrl+G", .label = "where the page is",
           .group = kMoving},
    // The keypad's minus, centre and plus keys clear the message bar and repaint; not listed.
    KeyRow{.key = KeyCode(kScanKeypadMinus, 0), .command = Navigate, .move = StayPut},
    KeyRow{.key = KeyCode(kScanKeypadCentre, 0), .command = Navigate, .move = StayPut},
    KeyRow{.key = KeyCode(kScanKeypadPlus, 0), .command = Navigate, .move = StayPut},
    KeyRow{.key = LetterKey('F'), .command = FindText,
           .name = "F", .label = "find a text (the case of a-z is ignored)", .group = kSearching},
    KeyRow{.key = LetterKey('N'), .letter_case = LetterCase::exact, .command = SearchNext,
           .name = "N", .label = "the next match back",
           .group = kSearching},
    KeyRow{.key = LetterKey('n'), .letter_case = LetterCase::exact, .command = SearchNext,
           .name = "n", .label = "the next match",
           .group = kSearching},
    KeyRow{.key = CharacterKey('/'), .command = SearchPatternForward,
           .name = "/", .label = "search forward (RE2)", .group = kSearching},
    KeyRow{.key = CharacterKey('?'), .command = SearchPatternBackward,
           .name = "?", .label = "search backward (RE2)", .group = kSearching},
    KeyRow{.key = kKeyF1, .command = ShowHelpPage,
           .name = "F1", .label = "the help page", .group = kHelpAndQuitting},
    KeyRow{.key = LetterKey('h'), .command = ShowKeyList,
           .name = "h", .label = "the list of every key", .group = kHelpAndQuitting},
    KeyRow{.key = kKeyEsc, .command = Quit,
           .name = "Esc", .label = "quit", .group = kHelpAndQuitting},
    KeyRow{.key = LetterKey('Q'), .command = Quit,
           .name = "Q", .label = "quit", .group = kHelpAndQuitting},
    KeyRow{.key = LetterKey('X'), .command = Quit,
           .name = "X", .label = "quit", .group = kHelpAndQuitting},
    // The terminal backend takes these two before the loop sees them: listed only.
    KeyRow{.key = kKeyCtrlL,
           .name = "Ctrl+L", .label = "redraw the screen", .group = kTerminal},
    KeyRow{.key = kKeyCtrlZ,
           .name = "Ctrl+Z", .label = "suspend fbrowse until the shell resumes it", .group = kTerminal},
};
// clang-format on

// The key list is made here, where the rows are known at compile time.
constexpr auto kKeyList = screen::records::MakeRecord<[] { return records::DescribeKeyList(kRows); }>();
// The record's size follows from the rows, while kKeyListSize is a constant kept by hand in
// another header. Adding a row or rewording a label can change the size, and the build then stops
// here until the constant agrees.
static_assert(kKeyList.size() == records::kKeyListSize,
              "set kKeyListSize in browser/records/screen_catalogue.h to the key list's size");

// ASCII letters only: bytes from 80h up count as no letter, so they are matched exactly and never
// folded. FindCharacterKey relies on this test before it calls OtherCase.
constexpr bool IsLetter(std::uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
// Needs an ASCII letter. The two cases differ only in bit 20h, so flipping it works both ways: 'q'
// (71h) gives 'Q' (51h), and 'Q' gives 'q'. On other characters the result is unrelated: '0' (30h)
// would turn into 10h, the control character of Ctrl+P.
constexpr std::uint8_t OtherCase(std::uint8_t letter) {
  // The exclusive or is computed as int, hence the cast back to a byte.
  return std::uint8_t(letter ^ 0x20);
}

}  // namespace

// The span views a constant array of static storage, so it stays valid for the whole run, and so
// do the row pointers that the two lookups return from it.
std::span<const KeyRow> KeyTable() {
  return kRows;
}

// Nothing is built on the call: the bytes were computed at compile time from the same rows that
// KeyTable returns, so the record cannot drift from the keys the loop obeys.
std::span<const std::uint8_t> KeyListRecord() {
  return kKeyList;
}

// Two passes: first the character as typed over the whole table, then, for a letter only, its
// other case. Finishing the first pass before the second starts means that a row for the typed
// case wins wherever it stands, so the order of g and G in the table does not matter. Within a
// pass the first matching row wins.
const KeyRow* FindCharacterKey(std::span<const KeyRow> table, std::uint8_t character) {
  // Character 0 marks an extended key. Without this test the first pass would return the first
  // extended row in the table, whatever key was pressed; those keys go through FindExtendedKey.
  if (character == 0) return nullptr;
  for (const KeyRow& row : table) {
    // Only the character half of the key code is compared, so a row made by CharacterKey, which
    // holds scan code 0, matches whatever scan code the keyboard sent.
    if (platform::KeyCharacter(row.key) == character) return &row;
  }
  // Digits, signs and control characters have no other case, and OtherCase would map them onto
  // unrelated keys.
  if (!IsLetter(character)) return nullptr;
  for (const KeyRow& row : table) {
    // For example 'q' finds no row in the first pass; its other case 'Q' has a row left at
    // LetterCase::either, so 'q' quits as well. An exact row is passed over here even when its
    // letter fits.
    if (row.letter_case == LetterCase::either &&
        platform::KeyCharacter(row.key) == OtherCase(character))
      return &row;
  }
  return nullptr;
}

// Letter case plays no part here; the scan code alone tells extended keys apart, and the first
// matching row wins.
const KeyRow* FindExtendedKey(std::span<const KeyRow> table, std::uint8_t scan) {
  for (const KeyRow& row : table) {
    // The character must be 0 too, since a character row may carry any scan code: the rows of
    // CharacterKey all hold scan code 0, and a lookup of scan code 0 would otherwise return the
    // one for '<'.
    if (platform::KeyCharacter(row.key) == 0 && platform::KeyScan(row.key) == scan) return &row;
  }
  return nullptr;
}

// Only neighbouring rows are merged, in table order and without regard to their group. Rows with
// one label that stand apart give two lines, so a new key for an existing action belongs next to
// its fellows. An empty table gives an empty string.
std::string KeyHelpLines(std::span<const KeyRow> table) {
  // Counted from after the indent of two blanks, so a label normally starts 18 characters into the
  // line.
  constexpr std::size_t kNameColumn = 16;
  std::string lines;
  // The loop header has no step: the body moves `i` past one unlisted row or past a whole run.
  for (std::size_t i = 0; i < table.size();) {
    // Unlisted rows must be dropped before the grouping: the rows for 1 to 9 all have an empty
    // label and would otherwise merge into one line of bare commas. The listed row "0-9" speaks
    // for them.
    if (table[i].label.empty()) {
      ++i;
      continue;
    }
    std::string names(table[i].name);
    std::size_t next = i + 1;
    // The bound is tested first, so the last run ends at the table's end without reading past it.
    // Labels are compared by their text. An unlisted row in between also ends a run.
    for (; next < table.size() && table[next].label == table[i].label; ++next) {
      names += ", ";
      names += table[next].name;
    }
    lines += "  ";
    lines += names;
    // At least two blanks part names and label. "Esc, Q, X" has 9 characters and gets 7 blanks; 14
    // characters get exactly 2. "Down, j, Ctrl+N, Ctrl+E" has 23, overruns the column and gets 2,
    // pushing its label to the right. The test also keeps the unsigned subtraction from wrapping
    // round for such long names.
    lines.append(names.size() + 2 <= kNameColumn ? kNameColumn - names.size() : 2, ' ');
    lines += table[i].label;
    lines += '\n';
    // `next` is at least i + 1, so each turn makes progress and no row is listed twice.
    i = next;
  }
  return lines;
}

}  // namespace fbrowse::browser
