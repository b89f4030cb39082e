#!/usr/bin/env bash
# Writes src/hot_text.ld: the functions of fbrowse that run when it starts on a file and moves
# about in it, which the link puts side by side at the front of the program's code
# (cmake/static_cxx_runtime.cmake), and RE2's tables after the rest of the read-only data. The
# kernel maps a program's pages 64 KiB at a time around each one it runs, so the fewer windows
# the running code spans, the less memory the program holds; the list only orders the code, so
# a stale one costs memory, never correctness.
#
#   scripts/hot_text.sh            builds build/ (release) and rewrites src/hot_text.ld
#   scripts/hot_text.sh --build DIR --out FILE
#
# Runs fbrowse under valgrind's callgrind in tmux at 80 x 25 (both are needed only here). Run it
# again when the code that starts the program or draws a page has changed much.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build=""
out="$here/src/hot_text.ld"
while [ "$#" -gt 0 ]; do
  case "$1" in
    --build) build="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    *) echo "usage: $0 [--build DIR] [--out FILE]" >&2; exit 2 ;;
  esac
done
for tool in valgrind callgrind_annotate tmux; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$0: needs $tool" >&2; exit 1; }
done
if [ -z "$build" ]; then
  build="$here/build"
  (cd "$here" && cmake --preset release >/dev/null && cmake --build --preset release --target fbrowse >/dev/null)
fi
program="$(cd "$build" && pwd)/fbrowse"
scratch="$(mktemp -d)"
session="hot_text_$$"
trap 'tmux kill-session -t "$session" 2>/dev/null || true; rm -rf "$scratch"' EXIT

# Text with long and short lines, tabs and a few characters outside ASCII.
for i in $(seq 1 3000); do
  printf 'line %d\tof the sample, some words to show on a page%s\n' "$i" \
    "$([ $((i % 7)) -eq 0 ] && printf ' and a longer tail that runs on past the right edge of an eighty-column page, caf\xc3\xa9')"
done >"$scratch/sample.txt"

# Runs `command` (fbrowse under callgrind, writing $scratch/profile.NAME) in tmux and presses
# the keys, a second apart, then q.
profile() {
  local name="$1" command="$2"
  shift 2
  tmux new-session -d -s "$session" -x 80 -y 25 \
    "$command valgrind --tool=callgrind --demangle=no --callgrind-out-file=$scratch/profile.$name $program $file"
  sleep 8
  for key in "$@"; do
    if [ "$key" = wait ]; then
      sleep 20
    else
      tmux send-keys -t "$session" "$key"
      sleep 1
    fi
  done
  tmux send-keys -t "$session" q
  for _ in $(seq 1 50); do
    [ -s "$scratch/profile.$name" ] && ! tmux has-session -t "$session" 2>/dev/null && break
    sleep 0.2
  done
  [ -s "$scratch/profile.$name" ] || { echo "$0: no profile came from the $name run" >&2; exit 1; }
}
# A file by name; the same text as a stream that pauses, then runs on past the bound the reader
# keeps ahead of the page (64 MiB), read to its end by End while it waits and after.
file="$scratch/sample.txt"
profile file "" Down Down Down NPage NPage Up PPage End Home Right Left Down
file=""
profile stream "(cat $scratch/sample.txt; sleep 6; yes 'a line of a long stream' | head -c 80000000) |" \
  End wait Up Up Up NPage Home Down

# The functions of the program itself that ran (those its symbol table defines: valgrind does
# not always know which object the code of a reordered program is in); the sections
# -ffunction-sections gives them are named after them, but a complete-object constructor or
# destructor (C1, D1) is an alias of the base-object one (C2, D2), whose name the section has.
# main and the static constructors are in the start-up sections, which go first anyway.
nm --defined-only "$program" | awk '$2 ~ /^[tTwW]$/ {print $3}' | LC_ALL=C sort -u >"$scratch/defined"
for run in file stream; do callgrind_annotate --threshold=100 "$scratch/profile.$run"; done |
  sed -n 's|^.*???:\([A-Za-z_][A-Za-z0-9_.$]*\) \[.*\]$|\1|p' | LC_ALL=C sort -u |
  LC_ALL=C comm -12 - "$scratch/defined" |
  grep -v -e '^main$' -e '^_GLOBAL__sub_I_' |
  sed 's/\([CD]\)1\([EI]\)/\12\2/' | LC_ALL=C sort -u >"$scratch/names"
[ -s "$scratch/names" ] || { echo "$0: no functions found in the profile" >&2; exit 1; }
{
  echo "/* The functions fbrowse runs as it starts and moves about a file, put side by side at the"
  echo "   front of its code. Written by scripts/hot_text.sh; run it again rather than edit this. */"
  echo "SECTIONS"
  echo "{"
  echo "  .text.hot :"
  echo "  {"
  echo "    *(.text.startup .text.startup.*)"
  sed 's|.*|    *(.text.&)|' "$scratch/names"
  echo "  }"
  echo "}"
  echo "INSERT BEFORE .text;"
  echo ""
  echo "/* RE2's tables (Unicode classes and case folding, half the read-only data) after the rest,"
  echo "   in pages of their own: a pattern search is the only thing that reads them. */"
  echo "SECTIONS"
  echo "{"
  echo "  .rodata.search : { *libre2.a:*(.rodata .rodata.*) }"
  echo "}"
  echo "INSERT AFTER .rodata;"
} >"$out"
echo "$(wc -l <"$scratch/names") functions written to $out"
