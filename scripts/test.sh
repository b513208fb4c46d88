#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test headless:
#  - the release build's checks on what ships (label release): the
#    program's ELF hardening, `cmake --install` into a fresh prefix with the
#    installed program run, the Debian package with what lintian, appstreamcli
#    and desktop-file-validate say of it, a plain configure without the test
#    frameworks; and the minutes-long runs (labels valgrind, soak);
#  - the Windows program, cross-built with MinGW-w64 (scripts/build-windows.sh),
#    its folder and zip, and the program under Wine in a real X window
#    (label windows);
#  - the browser program, built with Emscripten (scripts/build-web.sh), in
#    headless Chromium (label web);
#  - the program built with clang++, warnings as errors;
#  - with AddressSanitizer and UndefinedBehaviorSanitizer: the unit tests, the
#    SDL boundary tests and the real program, on SDL's dummy video driver and
#    in a real X window under a private Xvfb that the tests start.
#
# The long runs mostly wait on the program's 20 ms delays, so the cross
# builds and the other builds go on beside them, at a lower priority.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
source scripts/sdl2.sh # SDL2_CACHE, where a Wine prefix per Wine version is kept too
# Marks where each phase starts, in seconds from the script's own start.
phase() {
    echo "== $* (at $SECONDS s)"
}
phase packages
# One call, so that a fresh machine updates the package lists once. The cross
# build scripts install the same again where they are run alone.
install_missing "${BUILD_PACKAGES[@]}" libgtest-dev libgmock-dev libbenchmark-dev \
    libx11-dev xvfb libgl1-mesa-dri valgrind binutils dpkg-dev file desktop-file-utils \
    librsvg2-bin lintian appstream clang \
    g++-mingw-w64-x86-64-win32 zip unzip wine wine64 \
    emscripten ninja-build chromium
command -v npm >/dev/null || install_missing npm

phase release build
wine_version=$(wine --version 2>/dev/null | tr -c 'A-Za-z0-9.+\n-' _)
cmake --preset release -DVELMORA6_WINDOWS_EXE="$PWD/build/windows/dist/velmora6.exe" \
    -DVELMORA6_WINE_PREFIX="$SDL2_CACHE/wine-prefix-$wine_version" \
    -DVELMORA6_WEB_DIST="$PWD/build/web/dist" >/dev/null
cmake --build --preset release -j "$(nproc)"

side_log=build/side-builds.log
(
    set -e
    renice -n 10 -p "$BASHPID" >/dev/null
    phase Windows build
    bash scripts/build-windows.sh
    phase browser build
    bash scripts/build-web.sh
    phase sanitizer build
    cmake --preset asan
    cmake --build --preset asan -j "$(nproc)"
    phase clang build
    cmake --preset clang
    cmake --build --preset clang -j "$(nproc)" --target velmora6
    phase "side builds done"
) >"$side_log" 2>&1 &
side=$!
# Whatever happens here, the side builds do not outlive the script.
trap 'kill "$side" 2>/dev/null || true' EXIT

status=0
phase "release checks and long runs (builds beside them: $side_log)"
ctest --preset release -L 'release|valgrind|soak' -j 2 || status=1
phase waiting for the side builds
if ! wait "$side"; then
    tail -n 60 "$side_log"
    echo "A side build failed; the whole log is $side_log" >&2
    exit 1
fi
grep '^== ' "$side_log"
phase Windows and browser tests
ctest --preset release -L 'windows|web' -j 2 || status=1
phase sanitizer tests
ctest --preset asan -j 2 || status=1
exit "$status"
