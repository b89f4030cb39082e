#!/usr/bin/env bash
# include_order_test.sh ROOT MAP: the include check passes on the checkout and, on a copy with
# includes planted against the targets, fails naming the file and the line of each: screen/
# including input/ ("..." and <...>), a relative path into input/, and the tour including a
# browser header.
set -euo pipefail
root="$1"
map="$2"
check="$root/scripts/check_includes.sh"

"$check" "$map" "$root"

copy="$(mktemp -d)"
trap 'rm -rf "$copy"' EXIT
cp -r "$root/src" "$root/docs" "$copy/"
# plant FILE INCLUDE: appends the line, and prints "FILE:LINE: includes INCLUDE".
plant() {
  echo "#include $2" >>"$copy/src/$1"
  echo "$1:$(wc -l <"$copy/src/$1"): includes $2"
}
expected=(
  "$(plant screen/cell.h '"input/get_key.h"')"
  "$(plant screen/cell.h '<input/get_key.h>')"
  "$(plant screen/painter.h '"../input/run_fields.h"')"
  "$(plant tour/run_tour.h '"browser/browser_state.h"')"
)
if output="$("$check" "$map" "$copy" 2>&1)"; then
  echo "the check passed planted includes:" >&2
  printf '  %s\n' "${expected[@]}" >&2
  exit 1
fi
for line in "${expected[@]}"; do
  if ! grep -qF "$line" <<<"$output"; then
    echo "the check did not name the planted include $line:" >&2
    echo "$output" >&2
    exit 1
  fi
done
echo "planted includes refused:"
echo "$output"
