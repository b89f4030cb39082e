#!/usr/bin/env bash
# Installs what the tests need, builds with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-sanitize/, and runs every test (the real-terminal ones in tmux).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/install_packages.sh
install_packages cmake ninja-build g++ pkg-config libncurses-dev libre2-dev libgtest-dev libgmock-dev \
  libbenchmark-dev tmux groff-base man-db libxml2-utils git lintian
jobs="$(nproc 2>/dev/null || echo 2)"
cmake --preset sanitize
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"
