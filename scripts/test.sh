#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Installs what is missing, then lints and builds, and runs every test headless:
#  - the workflows' lint (scripts/lint.sh);
#  - the release build's checks on what ships (label release): the
#    program's ELF hardening, `cmake --install` into a fresh prefix with the
#    installed program run, the Debian package with what lintian, appstreamcli
#    and desktop-file-validate say of it, a plain configure without the test
#    frameworks; and the minutes-long runs (labels valgrind, soak);
#  - the release files (scripts/release.sh, build/release-files/), checked as
#    they ship (labels release and shipped): their sums, the bills of
#    materials, the program run from the .deb, and a second release build in
#    another folder that must give the same bytes;
#  - the ARM programs from the release's arm64 and armhf packages, unpacked,
#    under qemu's user emulation: headless, in a real X window and failing
#    (label arm); and the unit and SDL tests built for arm64, under qemu;
#  - the .deb installed with apt into clean roots of Debian 12, 13 and
#    unstable, and the program run there in an X window, headless and on
#    Wayland (label distros; skipped when the Debian mirror is out of reach);
#  - the Windows program from the release's zip, unpacked: the folder, and the
#    program under Wine in a real X window (label windows); and the unit and
#    SDL tests built for Windows, under Wine (labels unit and sdl, preset
#    windows-tests);
#  - the page from the release's web zip, unpacked, in headless Chromium
#    (label web);
#  - the program built with clang++, warnings as errors;
#  - with AddressSanitizer and UndefinedBehaviorSanitizer: the unit tests, the
#    SDL boundary tests and the real program, on SDL's dummy video driver and
#    in a real X window under a private Xvfb that the tests start.
#
# The long runs mostly wait on the program's 20 ms delays, so the release
# build, the checks on its files and the other builds go on beside them, at a
# lower priority.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/deps.sh
source scripts/lib/sdl2.sh # SDL2_CACHE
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
    g++-mingw-w64-x86-64-win32 g++-mingw-w64-x86-64-posix zip unzip wine wine64 \
    emscripten ninja-build chromium python3 strip-nondeterminism diffoscope-minimal \
    g++-aarch64-linux-gnu g++-arm-linux-gnueabihf mmdebstrap arch-test qemu-user-static \
    libpng-dev curl ca-certificates
command -v npm >/dev/null || install_missing npm

phase lint
bash scripts/lint.sh

phase release build
version=$(cmake -DFILE=CMakeLists.txt -P scripts/lib/project-version.cmake)
# The Windows, browser and ARM tests run the release's packages, unpacked
# here; the ARM programs with the libraries of the roots they were built
# against. A tree that once named a shared Wine prefix gets its own again.
unpacked=$PWD/build/release-unpacked
cmake --preset release -DVELMORA6_RELEASE_FILES="$PWD/build/release-files" \
    -DVELMORA6_ARM_PACKAGES="$unpacked" \
    -DVELMORA6_ARM_ROOTS="$PWD/build/release-work/velmora6-$version/build/roots" \
    -DVELMORA6_WINDOWS_EXE="$unpacked/velmora6-$version-win64/velmora6.exe" \
    -DVELMORA6_WEB_DIST="$unpacked/velmora6-$version-web" -UVELMORA6_WINE_PREFIX >/dev/null
cmake --build --preset release -j "$(nproc)"

# Runs "$@" in the background at a lower priority, its output in LOG; sets
# background to its process id. Whatever happens here, it does not outlive
# the script.
jobs_to_end=()
trap 'kill "${jobs_to_end[@]}" 2>/dev/null || true' EXIT
in_background() { # LOG COMMAND...
    local log=$1
    shift
    (
        renice -n 10 -p "$BASHPID" >/dev/null
        "$@"
    ) >"$log" 2>&1 &
    background=$!
    jobs_to_end+=("$background")
}
# Waits for a job started by in_background; on its failure shows its log's end.
wait_for() { # PID LOG WHAT
    wait "$1" && return 0
    tail -n 60 "$2"
    echo "$3 failed; the whole log is $2" >&2
    return 1
}
# The two functions below run through in_background.
# shellcheck disable=SC2317
release_build() {
    set -e
    phase release files
    bash scripts/release.sh --allow-dirty
    rm -rf "$unpacked"
    mkdir -p "$unpacked"
    for zip in build/release-files/*.zip; do
        unzip -q "$zip" -d "$unpacked"
    done
    for deb in build/release-files/velmora6_*_arm*.deb; do
        dpkg-deb --extract "$deb" "$unpacked/$(basename "$deb" .deb)"
    done
}
# shellcheck disable=SC2317
other_builds() {
    set -e
    phase sanitizer build
    cmake --preset asan
    cmake --build --preset asan -j "$(nproc)"
    phase clang build
    cmake --preset clang
    cmake --build --preset clang -j "$(nproc)" --target velmora6
    phase Windows test build
    bash scripts/build-windows.sh --tests
    phase arm64 test build
    bash scripts/build-arm.sh arm64 --tests
}

status=0
long_log=build/long-runs.log
release_log=build/release-files.log
side_log=build/side-builds.log
distros_log=build/distros.log
phase "release checks and long runs (their output: $long_log; the release build beside them: $release_log)"
ctest --preset release -L 'release|valgrind|soak' -LE shipped -j 2 >"$long_log" 2>&1 &
long=$!
jobs_to_end+=("$long")
in_background "$release_log" release_build
wait_for "$background" "$release_log" "The release build" || exit 1
grep '^== ' "$release_log"

phase "checks on the release files, beside the long runs (and the other builds: $side_log; the .deb in clean Debian roots: $distros_log)"
in_background "$side_log" other_builds
side=$background
# The roots mostly wait: on the mirror when cold, on the animation when warm.
# Verbose, so that the log says which SDL ran in each root and what the
# install brought.
in_background "$distros_log" ctest --preset release -L distros -j 2 --verbose
distros=$background
nice -n 10 ctest --preset release -L 'shipped|arm' -j 2 || status=1
phase waiting for the long runs
wait "$long" || status=1
cat "$long_log"
phase waiting for the clean Debian roots
wait "$distros" || status=1
cat "$distros_log"
phase waiting for the other builds
wait_for "$side" "$side_log" "A side build" || exit 1
grep '^== ' "$side_log"
phase Windows and browser tests
ctest --preset release -L 'windows|web' -j 2 || status=1
ctest --preset windows-tests -j 2 || status=1
phase arm64 unit and SDL tests under qemu
ctest --preset arm64-tests -j 2 || status=1
phase sanitizer tests
ctest --preset asan -j 2 || status=1
exit "$status"
