#!/usr/bin/env bash
# Installs what is missing, then checks what ships on the release build: the
# program's hardening read from its ELF headers, `cmake --install` into a
# fresh prefix with the installed program run headless, and the Debian package
# with what lintian, appstreamcli and desktop-file-validate say of it (CTest
# label release). Then builds with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test headless: the unit tests, the
# SDL boundary tests and the real program, both on SDL's dummy video driver
# and in a real X window under a private Xvfb that the tests start.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
install_missing "${BUILD_PACKAGES[@]}" libgtest-dev libgmock-dev libbenchmark-dev \
    libx11-dev xvfb libgl1-mesa-dri valgrind binutils dpkg-dev file desktop-file-utils
# The icon's bitmaps, and the checkers the Debian package must satisfy.
install_missing librsvg2-bin lintian appstream

cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
# The minutes-long runs (Valgrind, the soaks) go side by side with the rest.
ctest --preset release -L 'release|valgrind|soak' -j 2

cmake --preset asan >/dev/null
cmake --build --preset asan -j "$(nproc)"
ctest --preset asan -j 2
