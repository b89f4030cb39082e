#!/usr/bin/env bash
# The runtime as another program uses it: cmake --install of the runtime alone (the
# development component, without the program) into a scratch prefix, whose headers include
# only each other and system headers, and whose package names no library path of this machine;
# then the separate project tests/consumer finds it with find_package, builds the runtime
# guide's example and the tour from their sources alone, and runs them. The build takes the compiler,
# flags and generator of this build, so that it links with the libraries just installed
# (built with sanitizers in the test build).
#   consumer_test.sh CMAKE BUILD_DIR SOURCE_DIR GENERATOR CXX CXX_FLAGS LINKER_FLAGS [LAUNCHER]
set -euo pipefail
cmake="$1"
build="$(cd "$2" && pwd)"
source="$(cd "$3" && pwd)"
generator="$4"
cxx="$5"
cxx_flags="$6"
linker_flags="$7"
launcher="${8:-}"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "$*" >&2
  exit 1
}

prefix="$scratch/prefix"
"$cmake" --install "$build" --component development --prefix "$prefix" >"$scratch/log" 2>&1 ||
  fail "cmake --install failed: $(cat "$scratch/log")"
[ ! -e "$prefix/bin" ] || fail "the runtime alone installed $(ls "$prefix/bin")"

# Every include of a folder of the tree names an installed header.
headers="$prefix/include/fbrowse"
[ -f "$headers/screen/show_screen.h" ] || fail "no runtime headers under $headers"
while IFS= read -r found; do
  file="${found%%:*}"
  included="$(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]\([^>"]*\)[>"].*/\1/p' <<<"${found#*:}")"
  case "$included" in
    platform/* | screen/* | fields/* | input/* | criterr/* | browser/* | tour/* | */*.h) ;;
    *) continue ;;  # a standard header
  esac
  [ -f "$headers/$included" ] || [ -f "$(dirname "$file")/$included" ] ||
    fail "${file#"$headers"/} includes $included, which is not installed"
done < <(grep -r '^[[:space:]]*#[[:space:]]*include' "$headers")
if grep -rn 'libncurses\|libform\|/usr/lib' "$prefix/lib/cmake/fbrowse_runtime" >"$scratch/log"; then
  fail "the package names libraries of this machine: $(cat "$scratch/log")"
fi

"$cmake" -S "$source/tests/consumer" -B "$scratch/build" -G "$generator" \
  -DCMAKE_PREFIX_PATH="$scratch/prefix" -DFBROWSE_SOURCE_DIR="$source" \
  -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$cxx_flags" \
  -DCMAKE_EXE_LINKER_FLAGS="$linker_flags" -DCMAKE_CXX_COMPILER_LAUNCHER="$launcher" \
  >"$scratch/log" 2>&1 || fail "configuring the consumer failed: $(cat "$scratch/log")"
"$cmake" --build "$scratch/build" >"$scratch/log" 2>&1 ||
  fail "building the consumer failed: $(cat "$scratch/log")"

"$scratch/build/greeting_screen" || fail "the guide's example, built on the installed runtime, failed"
version="$("$scratch/build/fbrowse-tour" --version)" || fail "the tour built outside failed"
[[ "$version" == "fbrowse-tour 1."* ]] || fail "the tour built outside says: $version"
echo "consumer built and ran: $version"
