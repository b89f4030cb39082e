#!/usr/bin/env bash
# The options and keys that fbrowse --help lists are those of the manual page's OPTIONS and KEYS
# sections, no more and no fewer; the page's header names the version that --version gives.
#   help_matches_man_test.sh FBROWSE MAN_PAGE
set -euo pipefail
fbrowse="$1"
page="$2"

# --help: the lines under "Options:" and "Keys:" up to the next empty line; the keys, options
# or comma-separated keys stand before the first run of two blanks.
from_help() {
  "$fbrowse" --help | awk '
    /^Options:$/ { section = "option"; next }
    /^Keys:$/ { section = "key"; next }
    /^$/ { section = ""; next }
    section != "" && /^  [^ ]/ {
      sub(/^  /, ""); split($0, part, /  +/); n = split(part[1], name, /, /)
      for (i = 1; i <= n; i++) print section, name[i]
    }'
}

# The manual page: the tag line after each .TP in the OPTIONS and KEYS sections, with its font
# macro, quotes and escapes taken off.
from_man() {
  awk '
    /^\.SH / { section = $2 == "OPTIONS" ? "option" : $2 == "KEYS" ? "key" : ""; next }
    /^\.TP/ { tag = 1; next }
    tag && section != "" {
      tag = 0
      line = $0
      sub(/^\.[A-Z]+ /, "", line); gsub(/"/, "", line); gsub(/\\f[BIRP]/, "", line)
      gsub(/\\-/, "-", line)
      n = split(line, name, /, /)
      for (i = 1; i <= n; i++) print section, name[i]
    }' "$page"
}

help_list="$(from_help | LC_ALL=C sort)"
man_list="$(from_man | LC_ALL=C sort)"
if [ -z "$help_list" ] || [ -z "$man_list" ]; then
  echo "found no keys or options (--help: ${help_list:-none}; manual page: ${man_list:-none})" >&2
  exit 1
fi
if [ "$help_list" != "$man_list" ]; then
  echo "fbrowse --help and $page list different keys or options (< --help, > manual page):" >&2
  diff <(printf '%s\n' "$help_list") <(printf '%s\n' "$man_list") >&2 || true
  exit 1
fi

version="$("$fbrowse" --version)"
if ! grep -q "^\.TH .*\"$version\"" "$page"; then
  echo "the .TH line of $page does not name \"$version\" (fbrowse --version)" >&2
  exit 1
fi
