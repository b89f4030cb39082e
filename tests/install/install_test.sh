#!/usr/bin/env bash
# cmake --install puts the program and its manual page under the prefix, also a prefix with
# blanks in its path; into a prefix that cannot be made it fails with cmake's error and leaves
# nothing there.
#   install_test.sh CMAKE BUILD_DIR SOURCE_DIR
set -euo pipefail
cmake="$1"
build="$2"
source="$3"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "$*" >&2
  exit 1
}

prefix="$scratch/a prefix with blanks/usr"
"$cmake" --install "$build" --prefix "$prefix" >"$scratch/log" 2>&1 ||
  fail "cmake --install into '$prefix' failed: $(cat "$scratch/log")"
[ -x "$prefix/bin/fbrowse" ] || fail "no executable $prefix/bin/fbrowse"
cmp -s "$prefix/share/man/man1/fbrowse.1" "$source/docs/fbrowse.1" ||
  fail "$prefix/share/man/man1/fbrowse.1 is not docs/fbrowse.1"
version="$("$prefix/bin/fbrowse" --version)" || fail "the installed fbrowse --version failed"
[[ "$version" == fbrowse\ * ]] || fail "the installed fbrowse --version says: $version"
if command -v man >/dev/null 2>&1; then
  MANWIDTH=80 man -l "$prefix/share/man/man1/fbrowse.1" 2>&1 | grep -q '^KEYS$' ||
    fail "man -l of the installed page shows no KEYS section"
fi

# A prefix below a regular file cannot be made, even by root.
touch "$scratch/not-a-folder"
bad="$scratch/not-a-folder/usr"
if "$cmake" --install "$build" --prefix "$bad" >"$scratch/log" 2>&1; then
  fail "cmake --install into '$bad' succeeded"
fi
grep -q 'CMake Error' "$scratch/log" || fail "no cmake error for '$bad': $(cat "$scratch/log")"
