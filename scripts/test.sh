#!/usr/bin/env bash
# Installs what is missing, then checks what ships on the release build: the
# program's hardening read from its ELF headers, `cmake --install` into a
# fresh prefix with the installed program run headless, and the Debian package
# (CTest label release); builds the browser program and runs it in headless
# Chromium (label web). Then builds with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test headless: the unit tests, the
# SDL boundary tests and the real program, both on SDL's dummy video driver
# and in a real X window under a private Xvfb that the tests start.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
install_missing "${BUILD_PACKAGES[@]}" libgtest-dev libgmock-dev libbenchmark-dev \
    libx11-dev xvfb libgl1-mesa-dri valgrind binutils dpkg-dev file desktop-file-utils chromium

# The browser build, tested with the release build (label web).
bash scripts/build-web.sh
cmake --preset release -DVELMORA6_WEB_DIST="$PWD/build/web/dist" >/dev/null
cmake --build --preset release -j "$(nproc)"
# The minutes-long runs (Valgrind, the soaks) go side by side with the rest.
ctest --preset release -L 'release|valgrind|soak|web' -j 2

cmake --preset asan >/dev/null
cmake --build --preset asan -j "$(nproc)"
ctest --preset asan -j 2
