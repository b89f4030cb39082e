#!/usr/bin/env bash
# check_includes.sh [ROOT]: fails when a source file under ROOT/src includes a header of a
# folder above its own in the layer order, or when production code includes the in-memory
# machine. The order and the few includes that run upward on purpose are read from
# ROOT/docs/design.md, so the picture there and this check cannot drift apart:
#   Folder order: `platform` <- `screen` <- ...        (one line; lowest first)
#   - Upward: `screen/show_screen.cpp` includes `input/run_fields.h` ...
# ROOT defaults to the checkout this script lives in.
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
design="$root/docs/design.md"

order_line="$(grep -m1 '^Folder order:' "$design" || true)"
if [ -z "$order_line" ]; then
  echo "check_includes: no 'Folder order:' line in $design" >&2
  exit 2
fi
declare -A rank=()
n=0
for folder in $(grep -o '`[a-z_]*`' <<<"$order_line" | tr -d '`'); do
  rank[$folder]=$n
  n=$((n + 1))
done

declare -A allowed=()
while read -r from to; do
  allowed["$from $to"]=1
done < <(sed -n 's/^- Upward: `\([^`]*\)` includes `\([^`]*\)`.*/\1 \2/p' "$design")

status=0
cd "$root/src"
while IFS= read -r file; do
  own="${file%%/*}"
  [ "$own" = "$file" ] && continue  # main.cpp sits above every layer
  own_rank="${rank[$own]:-}"
  if [ -z "$own_rank" ]; then
    echo "$file: folder '$own' is not in the folder order of docs/design.md"
    status=1
    continue
  fi
  while IFS= read -r header; do
    folder="${header%%/*}"
    if [ "$header" = "platform/virtual_machine.h" ] && [ "$file" != "platform/virtual_machine.cpp" ]; then
      echo "$file: includes $header: the in-memory machine is for tests and benchmarks only"
      status=1
      continue
    fi
    header_rank="${rank[$folder]:-}"
    [ -z "$header_rank" ] && continue
    if [ "$header_rank" -gt "$own_rank" ] && [ -z "${allowed["$file $header"]:-}" ]; then
      echo "$file: includes $header, which lies above '$own' in the folder order"
      status=1
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | sort)

if [ "$status" -ne 0 ]; then
  echo "check_includes: includes against the layer order (docs/design.md, Layers)" >&2
fi
exit "$status"
