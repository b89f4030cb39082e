#!/usr/bin/env bash
# extract_examples.sh DOC OUTDIR NAME...: writes the C++ examples of the Markdown page DOC into
# OUTDIR, so that the tests can build them. Every ```cpp block starts with a line
# "// NAME.cpp: ..." (a new file) or "// NAME.cpp, continued" (more of the same file). The
# extraction fails on a block without such a line, and when the files made are not exactly the
# NAMEs given (the files the build knows of): no example on the page goes unbuilt.
set -euo pipefail
doc="$1"
out="$2"
shift 2
mkdir -p "$out"
made="$(awk -v out="$out" '
  /^```cpp$/ { inside = 1; first = 1; next }
  /^```$/ && inside { inside = 0; next }
  inside && first {
    first = 0
    if (match($0, /^\/\/ [a-z_]+\.cpp/)) {
      name = substr($0, 4, RLENGTH - 3)
      file = out "/" name
      if (!(name in seen)) { seen[name] = 1; print name }
    } else {
      printf "%s:%d: a C++ example without its file name\n", FILENAME, NR > "/dev/stderr"
      bad = 1
    }
  }
  inside && file != "" { print > (file ".new") }
  END { exit bad }
' "$doc")"
for name in $made; do
  # Rewritten only when changed, so that an edit elsewhere on the page rebuilds nothing.
  if cmp -s "$out/$name.new" "$out/$name"; then rm "$out/$name.new"; else mv "$out/$name.new" "$out/$name"; fi
done
expected="$(printf '%s\n' "$@" | sort)"
if [ "$(sort <<<"$made")" != "$expected" ]; then
  echo "extract_examples: $doc has the examples" $made "but the build knows" "$@" >&2
  exit 1
fi
