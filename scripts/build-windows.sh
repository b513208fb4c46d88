#!/usr/bin/env bash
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

# Video and the timer are all the program uses; the rest of SDL is left out
# of the DLL and of the build time. The DLL ships, so it must come out the
# same on every machine: no cache or build folder in its strings (SDL's
# assertions name their source files), and as the PE header's time the date
# of SDL's Debian source, which strip writes in (the linker leaves none).
# Installed stripped.
build_sdl2_windows() { # SOURCE BUILD PREFIX
    local -x SOURCE_DATE_EPOCH
    SOURCE_DATE_EPOCH=$(dpkg-parsechangelog --file "$1/debian/changelog" --show-field Timestamp) &&
        cmake -S "$1" -B "$2" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        "-DCMAKE_C_FLAGS=-ffile-prefix-map=$1=libsdl2 -ffile-prefix-map=$2=build" \
        -DCMAKE_SHARED_LINKER_FLAGS=-Wl,--no-insert-timestamp \
        -DCMAKE_INSTALL_PREFIX="$3" -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF \
        -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF \
        -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF &&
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
