#!/usr/bin/env bash
# The README's pictures under docs/pictures/ are what scripts/make_pictures.sh makes from the
# screens now, and each is well-formed XML.
#   pictures_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$1"
source="$2"
for tool in tmux xmllint; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed" >&2
    exit 77
  fi
done
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# A screen caught while it changed would differ once: make the pictures a second time before
# calling them different.
for attempt in 1 2; do
  "$source/scripts/make_pictures.sh" --build "$build" --out "$scratch" 2>"$scratch/log" || {
    cat "$scratch/log" >&2
    exit 1
  }
  differ=()
  for name in main search help; do
    cmp -s "$scratch/$name.svg" "$source/docs/pictures/$name.svg" || differ+=("$name")
  done
  [ "${#differ[@]}" -eq 0 ] && break
done

for name in main search help; do
  xmllint --noout "$scratch/$name.svg" "$source/docs/pictures/$name.svg"
done
if [ "${#differ[@]}" -ne 0 ]; then
  for name in "${differ[@]}"; do
    echo "docs/pictures/$name.svg differs from the screen fbrowse shows now:" >&2
    diff "$source/docs/pictures/$name.svg" "$scratch/$name.svg" | head -n 40 >&2 || true
  done
  echo "Run scripts/make_pictures.sh to make the pictures again, look at them, and commit them." >&2
  exit 1
fi
