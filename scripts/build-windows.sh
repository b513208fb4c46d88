#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Cross-builds the Windows program with MinGW-w64: installs what is missing,
# builds SDL2 from Debian's source package unless it is cached, then builds
# the release program and leaves build/windows/dist/ holding velmora6.exe and
# SDL2.dll (both stripped), LICENSE and README.md, and build/windows/velmora6-<version>-win64.zip
# of the same files. Prints the SDL2 prefix it used on its last line.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
source scripts/sdl2.sh
install_missing "${BUILD_PACKAGES[@]}" dpkg-dev g++-mingw-w64-x86-64-win32 zip

toolchain=$PWD/cmake/mingw-w64-x86_64.cmake
# Bump when the options below change, so that caches built otherwise are not reused.
SDL2_RECIPE=2

# Only what the program uses, without the cache's paths (sdl2.sh). The DLL
# ships, so it must come out the same on every machine: as the PE header's
# time it gets the date of SDL's Debian source, which strip writes in (the
# linker leaves none). Installed stripped.
build_sdl2_windows() { # SOURCE BUILD PREFIX
    local -x SOURCE_DATE_EPOCH
    SOURCE_DATE_EPOCH=$(dpkg-parsechangelog --file "$1/debian/changelog" --show-field Timestamp) &&
        cmake -S "$1" -B "$2" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        "-DCMAKE_C_FLAGS=$(sdl2_path_flags "$1" "$2")" \
        -DCMAKE_SHARED_LINKER_FLAGS=-Wl,--no-insert-timestamp \
        -DCMAKE_INSTALL_PREFIX="$3" -DSDL_SHARED=ON -DSDL_STATIC=OFF "${SDL2_LEAN_OPTIONS[@]}" &&
        cmake --build "$2" -j "$(nproc)" &&
        cmake --install "$2" --strip
}

prefix=$(sdl2_prefix windows "mingw-w64-gcc-$(x86_64-w64-mingw32-g++-win32 -dumpfullversion)" \
    build_sdl2_windows)

# Stripped, as the zip holds it.
sdl2_build_dist windows "$prefix" --strip
(cd build/windows && cpack --config CPackConfig.cmake >/dev/null)
ls build/windows/dist build/windows/*.zip
echo "$prefix"
