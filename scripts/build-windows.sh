#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: bash scripts/build-windows.sh [--tests [CONFIGURE_ARGUMENT...]]
#
# Cross-builds the Windows program with MinGW-w64: installs what is missing,
# builds SDL2 from Debian's source package unless it is cached, then builds
# the release program and leaves build/windows/dist/ holding velmora6.exe and
# SDL2.dll (both stripped), LICENSE and README.md, and build/windows/velmora6-<version>-win64.zip
# of the same files. Prints the SDL2 prefix it used on its last line.
#
# With --tests it builds, in place of the program, the unit and SDL tests for
# Windows in build/windows-tests (preset windows-tests), against the same SDL2
# and against GoogleTest built from Debian's googletest source with the
# posix-threads MinGW-w64 compiler (once per machine, cached beside SDL2). Any
# further arguments go to their configure. `ctest --preset windows-tests` runs
# them under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/debian/deps.sh
source scripts/lib/sdl2.sh
tests=
if [ "${1-}" = --tests ]; then
    tests=yes
    shift
fi
install_missing "${WINDOWS_PACKAGES[@]}" ${tests:+g++-mingw-w64-x86-64-posix googletest wine wine64}

toolchain=$PWD/cmake/mingw-w64-x86_64.cmake
mingw=x86_64-w64-mingw32

# Only what the program uses, without the cache's paths (sdl2.sh). The DLL
# ships, so it must come out the same on every machine: as the PE header's
# time it gets the date of SDL's Debian source, which strip writes in (the
# linker leaves none). Installed stripped. Built with Ninja: SDL's configure
# runs some 370 checks, faster than under make (docs/budgets.md).
build_sdl2_windows() { # SOURCE BUILD PREFIX
    local -x SOURCE_DATE_EPOCH
    SOURCE_DATE_EPOCH=$(dpkg-parsechangelog --file "$1/debian/changelog" --show-field Timestamp) &&
        cmake -G Ninja -S "$1" -B "$2" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        "-DCMAKE_C_FLAGS=$(sdl2_path_flags "$1" "$2")" \
        -DCMAKE_SHARED_LINKER_FLAGS=-Wl,--no-insert-timestamp \
        -DCMAKE_INSTALL_PREFIX="$3" -DSDL_SHARED=ON -DSDL_STATIC=OFF "${SDL2_LEAN_OPTIONS[@]}" &&
        cmake --build "$2" -j "$(nproc)" &&
        cmake --install "$2" --strip
}

# GoogleTest for the tests, with their toolchain.
build_gtest_windows() { # SOURCE BUILD PREFIX
    cmake -S "$1" -B "$2" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64-posix.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$3" &&
        cmake --build "$2" -j "$(nproc)" &&
        cmake --install "$2"
}

# Each keyed on what builds it (build_hash, scripts/lib/cached-build.sh): its function above, its
# toolchain files and the tools it runs (the linker stands for MinGW-w64's
# binutils, whose windres and strip SDL's build runs too).
prefix=$(sdl2_prefix windows build_sdl2_windows "$toolchain" \
    "$mingw-gcc-win32" "$mingw-g++-win32" "$mingw-ld" cmake ninja)

if [ -n "$tests" ]; then
    gtest_hash=$(build_hash "$(declare -f build_gtest_windows)" cmake/mingw-w64-x86_64-posix.cmake "$toolchain" \
        -- "$mingw-gcc-posix" "$mingw-g++-posix" "$mingw-ld" cmake make)
    gtest=$(cached_build_prefix "gtest-$(dpkg-query -W -f='${Version}' googletest)-windows-$gtest_hash" \
        "GoogleTest for Windows" build_gtest_windows echo /usr/src/googletest)
    cmake --preset windows-tests -DSDL2_DIR="$prefix/lib/cmake/SDL2" \
        -DGTest_DIR="$gtest/lib/cmake/GTest" "$@" >/dev/null
    cmake --build --preset windows-tests -j "$(nproc)"
    exit 0
fi

# Stripped, as the zip holds it.
sdl2_build_dist windows "$prefix" --strip
(cd build/windows && cpack --config CPackConfig.cmake >/dev/null)
ls build/windows/dist build/windows/*.zip
echo "$prefix"
