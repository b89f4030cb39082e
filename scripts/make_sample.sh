#!/usr/bin/env bash
# Writes docs/sample.txt, the text that ./run.sh browses when no file is named. It is a byte
# file (code page 437 glyphs above 7Fh, tabs, long lines), so it is made here rather than
# edited by hand: run this script again after changing it.
set -euo pipefail
export LC_ALL=C
out="$(cd "$(dirname "$0")/.." && pwd)/docs/sample.txt"

# box WIDTH TEXT...: a double-line frame around the lines of text.
box() {
  local width="$1"
  shift
  local rule
  rule="$(printf '\xCD%.0s' $(seq 1 "$width"))"
  printf '\xC9%s\xBB\n' "$rule"
  local line
  for line in "$@"; do
    printf '\xBA %-*s \xBA\n' "$((width - 2))" "$line"
  done
  printf '\xC8%s\xBC\n' "$rule"
}

{
  box 60 "fbrowse sample text" "" \
    "A full-screen browser for text files, a page at a time." \
    "This file is what ./run.sh shows when no file is named."
  printf '\n'
  printf 'fbrowse shows a file below a title line and above a key-help line. It never\n'
  printf 'changes the file, and it holds only a window of it at a time, so files of any\n'
  printf 'size open at once.\n'
  printf '\n'
  printf 'Keys:\n'
  printf '\tUp, Down\t\tone line\n'
  printf '\tPgUp, PgDn, Enter\ta page\n'
  printf '\tHome, End\t\tthe start or the end of the file\n'
  printf '\tLeft, Right\t\tshift the view sideways, and back to column 0\n'
  printf '\tF, then N\t\tfind a text (case of a-z ignored), then the next one\n'
  printf '\tF1\t\t\thelp\n'
  printf '\tEsc, Q, X\t\tquit\n'
  printf '\n'
  printf 'Tabs stop at every eighth column:\n'
  printf 'a\tb\tc\td\te\tf\tg\th\n'
  printf 'ab\tbc\tcd\tde\tef\tfg\tgh\thi\n'
  printf 'abcdefg\tbcdefgh\tcdefghi\tdefghij\tefghijk\tfghijkl\tghijklm\thijklmn\n'
  printf '\n'
  printf 'A long line: press Right to see the rest of it. '
  for i in $(seq 1 12); do printf 'column %03d... ' "$((i * 15))"; done
  printf 'and that is the end of the long line.\n'
  printf '%s\n' "$(printf '=%.0s' $(seq 1 200))"
  printf '\n'
  printf 'Every byte from 80h to FEh as the code page 437 glyph it stands for:\n\n'
  printf '     0 1 2 3 4 5 6 7 8 9 A B C D E F\n'
  for high in 8 9 A B C D E F; do
    printf '  %sx ' "$high"
    for low in 0 1 2 3 4 5 6 7 8 9 A B C D E F; do
      if [ "$high$low" = "FF" ]; then
        printf '  '
      else
        printf "\\x$high$low "
      fi
    done
    printf '\n'
  done
  printf '\n'
  printf 'Box drawing:\n\n'
  printf '  \xDA\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xBF  \xC9\xCD\xCD\xCD\xCD\xCB\xCD\xCD\xCD\xCD\xBB  \xB0\xB1\xB2\xDB\xDB\xB2\xB1\xB0\n'
  printf '  \xB3 one\xB3 two\xB3  \xBA one\xBA two\xBA  \xDC\xDC\xDF\xDF\xDE\xDD\xFE\xF9\n'
  printf '  \xC3\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xB4  \xCC\xCD\xCD\xCD\xCD\xCE\xCD\xCD\xCD\xCD\xB9\n'
  printf '  \xB3 3  \xB3 4  \xB3  \xBA 3  \xBA 4  \xBA\n'
  printf '  \xC0\xC4\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC4\xD9  \xC8\xCD\xCD\xCD\xCD\xCA\xCD\xCD\xCD\xCD\xBC\n'
  printf '\n'
  printf 'Some words with letters of the code page: caf\x82, na\x8Bve, se\xA4or, \x9Aber, \x85 la carte,\n'
  printf '\xE0 + \xE1 = \xE2, 2\xFD = 4, 10 \xF1 1, \xF6 \xF7 \xEC, 1\xF8 C.\n'
  printf '\n'
  printf 'Carriage returns are ignored, so DOS line ends read as well:\r\n'
  printf 'this line ended with CR LF.\r\n'
  printf '\n'
  for i in $(seq 1 40); do
    printf 'Line %02d of a run of lines to page through with PgDn, PgUp, Home and End.\n' "$i"
  done
  printf '\nThe end of the sample.\n'
} >"$out"
