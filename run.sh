#!/usr/bin/env bash
# Installs what is missing, builds fbrowse into build/ and browses FILE (or the sample text).
# ./run.sh --tour [DIRECTORY] runs the tour of the screen runtime instead.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/scripts/install_packages.sh"
install_packages cmake ninja-build g++ pkg-config libncurses-dev libre2-dev
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
# Quiet when all is well; the whole build output when it is not.
if ! (cd "$here" && cmake --preset release && cmake --build --preset release) >"$log" 2>&1; then
  cat "$log" >&2
  echo "run.sh: the build failed" >&2
  exit 1
fi
rm -f "$log"
trap - EXIT
if [ "${1:-}" = "--tour" ]; then
  shift
  exec "$here/build/fbrowse-tour" "$@"
fi
if [ "$#" -eq 0 ]; then
  set -- "$here/docs/sample.txt"
fi
exec "$here/build/fbrowse" "$@"
