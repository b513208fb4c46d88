#!/usr/bin/env bash
# Builds the browser program with Debian's Emscripten: installs what is
# missing, builds SDL2 from Debian's source package unless it is cached, then
# builds the release program and leaves build/web/dist/ holding the page
# (index.html), the one script it loads (velmora6.js, with the WebAssembly
# inlined) and LICENSE, and build/web/velmora6-<version>-web.zip of that
# folder. Prints the SDL2 prefix it used on its last line.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
source scripts/sdl2.sh
install_missing "${BUILD_PACKAGES[@]}" dpkg-dev emscripten ninja-build
# Debian's nodejs comes with emscripten; a Node.js from elsewhere brings its own npm.
command -v npm >/dev/null || install_missing npm

# Debian's emcc finds its JavaScript modules in /usr/share/nodejs, where only
# Debian's own Node.js looks by itself. It runs on Debian's python3: a python3
# found first on PATH may be a wrapper (pyenv's shim) that costs a shell start
# on each of the thousands of emcc calls below.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
export EMSDK_PYTHON=/usr/bin/python3

# Bump when the options below change, so that caches built otherwise are not reused.
SDL2_RECIPE=1

# SDL's own Emscripten backend: video on the page's canvas, its renderer on
# WebGL, and the timer; the subsystems the program does not use are left out.
# That leaves about 160 configure checks, each a full emcc compile and link in
# a project of its own: Ninja builds each with the least overhead, and the
# versions handed down spare each one from asking emcc for them again.
build_sdl2_web() { # SOURCE BUILD PREFIX
    emcmake cmake -G Ninja -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release \
        "-DCMAKE_TRY_COMPILE_PLATFORM_VARIABLES=EMSCRIPTEN_VERSION;CMAKE_C_COMPILER_VERSION;CMAKE_CXX_COMPILER_VERSION" \
        -DCMAKE_INSTALL_PREFIX="$3" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
        -DSDL2_DISABLE_SDL2MAIN=ON -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF \
        -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF \
        -DSDL_THREADS=OFF -DSDL_FILESYSTEM=OFF -DSDL_DUMMYVIDEO=OFF -DSDL_OFFSCREEN=OFF &&
        cmake --build "$2" -j "$(nproc)" &&
        cmake --install "$2"
}

prefix=$(sdl2_prefix web "emscripten-$(emcc -dumpversion)" build_sdl2_web)

sdl2_build_dist web "$prefix"
(cd build/web && cpack --config CPackConfig.cmake >/dev/null)
ls -l build/web/dist build/web/*.zip
echo "$prefix"
