#!/usr/bin/env bash
# Installs what is missing, builds the release program and opens its window.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
install_missing "${BUILD_PACKAGES[@]}"

cmake --preset app >/dev/null
cmake --build --preset app -j "$(nproc)"
exec ./build/app/velmora6
