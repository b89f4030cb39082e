#!/usr/bin/env bash
# Installs what is missing, builds fbrowse into build/ and browses FILE (or the sample text).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/scripts/install_packages.sh"
install_packages cmake ninja-build g++ pkg-config libncurses-dev
(cd "$here" && cmake --preset release >/dev/null && cmake --build --preset release >/dev/null)
if [ "$#" -eq 0 ]; then
  set -- "$here/docs/sample.txt"
fi
exec "$here/build/fbrowse" "$@"
