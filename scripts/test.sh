#!/usr/bin/env bash
# Installs what is missing, then:
#  1. cross-builds the Windows program (scripts/build-windows.sh; SDL2 is
#     built once per machine and cached);
#  2. checks what ships on the release build: the program's hardening read
#     from its ELF headers, `cmake --install` into a fresh prefix with the
#     installed program run headless, the Debian package with what lintian,
#     appstreamcli and desktop-file-validate say of it, a plain configure
#     without the test frameworks, the Windows folder and zip, and the Windows
#     program under Wine in a real X window (labels release and windows), with
#     the minutes-long Valgrind and soak runs beside them;
#  3. builds the program with clang++, warnings as errors;
#  4. builds with AddressSanitizer and UndefinedBehaviorSanitizer and runs
#     every other test headless: the unit tests, the SDL boundary tests and
#     the real program, on SDL's dummy video driver and in a real X window
#     under a private Xvfb that the tests start.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
install_missing "${BUILD_PACKAGES[@]}" libgtest-dev libgmock-dev libbenchmark-dev \
    libx11-dev xvfb libgl1-mesa-dri valgrind binutils dpkg-dev file desktop-file-utils \
    clang g++-mingw-w64-x86-64-win32 zip unzip wine wine64
# The icon's bitmaps, and the checkers the Debian package must satisfy.
install_missing librsvg2-bin lintian appstream

bash scripts/build-windows.sh >/dev/null

source scripts/sdl2.sh # SDL2_CACHE, where a Wine prefix per Wine version is kept too
wine_version=$(wine --version 2>/dev/null | tr -c 'A-Za-z0-9.+\n-' _)
cmake --preset release -DVELMORA6_WINDOWS_EXE="$PWD/build/windows/dist/velmora6.exe" \
    -DVELMORA6_WINE_PREFIX="$SDL2_CACHE/wine-prefix-$wine_version" >/dev/null
cmake --build --preset release -j "$(nproc)"
# The minutes-long runs (Valgrind, the soaks) go side by side with the rest.
ctest --preset release -L 'release|valgrind|soak|windows' -j 2

cmake --preset clang >/dev/null
cmake --build --preset clang -j "$(nproc)" --target velmora6

cmake --preset asan >/dev/null
cmake --build --preset asan -j "$(nproc)"
ctest --preset asan -j 2
