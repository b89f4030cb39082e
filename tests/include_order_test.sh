#!/usr/bin/env bash
# include_order_test.sh ROOT: the include-order check passes on the checkout and fails, naming
# the file, on a copy with one include planted against the order (screen/ including input/).
set -euo pipefail
root="$1"
check="$root/scripts/check_includes.sh"

"$check" "$root"

copy="$(mktemp -d)"
trap 'rm -rf "$copy"' EXIT
cp -r "$root/src" "$root/docs" "$copy/"
echo '#include "input/get_key.h"' >>"$copy/src/screen/cell.h"
if output="$("$check" "$copy" 2>&1)"; then
  echo "the check passed a planted include of input/get_key.h in screen/cell.h" >&2
  exit 1
fi
if ! grep -q '^screen/cell.h: includes input/get_key.h' <<<"$output"; then
  echo "the check failed without naming the planted include:" >&2
  echo "$output" >&2
  exit 1
fi
echo "planted include refused: $output"
