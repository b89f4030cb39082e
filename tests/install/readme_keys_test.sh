#!/usr/bin/env bash
# The README's table of keys is the key table as fbrowse --help lists it: the same lines, in the
# same order, with the same keys and labels.
#   readme_keys_test.sh FBROWSE README
set -euo pipefail
fbrowse="$1"
readme="$2"

# --help: each line under "Keys:" up to the next empty line, as "KEYS|LABEL".
help_rows="$("$fbrowse" --help | awk '
  /^Keys:$/ { keys = 1; next }
  /^$/ { keys = 0; next }
  keys && /^  [^ ]/ { sub(/^  /, ""); n = match($0, /  +/)
                      print substr($0, 1, n - 1) "|" substr($0, n + RLENGTH) }')"
# The README: the rows of the table after "## Keys" (not its head), backquotes taken off.
readme_rows="$(awk '
  /^## / { keys = $0 == "## Keys"; next }
  keys && /^\| / && !/^\| Key \|/ {
    gsub(/`/, ""); sub(/^\| /, ""); sub(/ \|$/, ""); sub(/ \| /, "|"); print }' "$readme")"
if [ -z "$help_rows" ] || [ "$help_rows" != "$readme_rows" ]; then
  echo "the README's key table is not the one of fbrowse --help (< --help, > README):" >&2
  diff <(printf '%s\n' "$help_rows") <(printf '%s\n' "$readme_rows") >&2 || true
  exit 1
fi
