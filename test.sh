#!/usr/bin/env bash
# Installs what the tests need, builds with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-sanitize/, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/install_packages.sh
install_packages cmake ninja-build g++ pkg-config libncurses-dev libgtest-dev libgmock-dev \
  libbenchmark-dev tmux
cmake --preset sanitize
cmake --build --preset sanitize
ctest --preset sanitize -j "$(nproc)"
