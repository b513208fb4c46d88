#!/usr/bin/env bash
# Cross-builds the Windows program with MinGW-w64: installs what is missing,
# builds SDL2 from Debian's source package unless it is cached, then builds
# the release program and leaves build/windows/dist/ holding velmora6.exe,
# SDL2.dll, LICENSE and README.md, and build/windows/velmora6-<version>-win64.zip
# of the same files. Prints the SDL2 prefix it used on its last line.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
source scripts/sdl2.sh
install_missing "${BUILD_PACKAGES[@]}" dpkg-dev g++-mingw-w64-x86-64-win32 zip

toolchain=$PWD/cmake/mingw-w64-x86_64.cmake
# Bump when the options below change, so that caches built otherwise are not reused.
SDL2_RECIPE=1

# Video and the timer are all the program uses; the rest of SDL is left out
# of the DLL and of the build time.
build_sdl2_windows() { # SOURCE BUILD PREFIX
    cmake -S "$1" -B "$2" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$3" -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF \
        -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF \
        -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF &&
        cmake --build "$2" -j "$(nproc)" &&
        cmake --install "$2"
}

prefix=$(sdl2_prefix windows "mingw-w64-gcc-$(x86_64-w64-mingw32-g++-win32 -dumpfullversion)" \
    build_sdl2_windows)

sdl2_build_dist windows "$prefix"
(cd build/windows && cpack --config CPackConfig.cmake >/dev/null)
ls build/windows/dist build/windows/*.zip
echo "$prefix"
