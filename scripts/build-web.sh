#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: bash scripts/build-web.sh
#
# Builds the browser program with Debian's Emscripten: installs what is
# missing (and the Closure Compiler, pinned in tools/minify),
# builds SDL2 from Debian's source package unless it is cached, then builds
# the release program and leaves build/web/dist/ holding the hosted page
# (index.html, the script and the WebAssembly it loads: velmora6.js,
# velmora6.wasm), the same page in one file that opens from disk
# (velmora6-offline.html) and LICENSE, and build/web/velmora6-<version>-web.zip
# of that folder. Prints the SDL2 prefix it used on its last line.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/debian/deps.sh
source scripts/lib/sdl2.sh
source scripts/lib/node.sh
install_missing "${WEB_PACKAGES[@]}"
use_pinned_node

# Debian's emcc finds its JavaScript modules in /usr/share/nodejs, where only
# Debian's own Node.js looks by itself. It runs on Debian's python3: a python3
# found first on PATH may be a wrapper (pyenv's shim) that costs a shell start
# on each of the thousands of emcc calls below.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
export EMSDK_PYTHON=/usr/bin/python3

# SDL's own Emscripten backend: video on the page's canvas, its renderer on
# WebGL, and the timer; the subsystems the program does not use are left out.
# That leaves about 160 configure checks, each a full emcc compile and link in
# a project of its own: Ninja builds each with the least overhead, and the
# versions handed down spare each one from asking emcc for them again.
# -flto sits in the build type's flags, which SDL's configure checks do not
# use: a check links a plain object, a sixth less work, and the page comes
# out byte for byte the same.
# Built for size, as the page is (cmake/WebPage.cmake): -Oz, objects for
# link-time optimisation, and SDL's own SDL_LEAN_AND_MEAN, which leaves out
# the software renderer, the blitters but the generic one, RLE and YUV. The
# program asks for an accelerated renderer, which the software one is not,
# so nothing it does goes through them. Without the cache's paths (sdl2.sh),
# which SDL's assertions would otherwise leave in the page.
build_sdl2_web() { # SOURCE BUILD PREFIX
    emcmake cmake -G Ninja -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=MinSizeRel \
        "-DCMAKE_C_FLAGS_MINSIZEREL=-Oz -DNDEBUG -flto" \
        "-DCMAKE_C_FLAGS=-DSDL_LEAN_AND_MEAN=1 $(sdl2_path_flags "$1" "$2")" \
        "-DCMAKE_TRY_COMPILE_PLATFORM_VARIABLES=EMSCRIPTEN_VERSION;CMAKE_C_COMPILER_VERSION;CMAKE_CXX_COMPILER_VERSION" \
        -DCMAKE_INSTALL_PREFIX="$3" -DSDL_SHARED=OFF -DSDL_STATIC=ON "${SDL2_LEAN_OPTIONS[@]}" \
        -DSDL2_DISABLE_SDL2MAIN=ON -DSDL_THREADS=OFF -DSDL_FILESYSTEM=OFF -DSDL_DUMMYVIDEO=OFF -DSDL_OFFSCREEN=OFF &&
        cmake --build "$2" -j "$(nproc)" &&
        cmake --install "$2"
}

# Keyed on what builds it (build_hash, scripts/lib/cached-build.sh): the function above,
# emcmake's toolchain file, emcc and the clang it runs, CMake and Ninja.
prefix=$(sdl2_prefix web build_sdl2_web /usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
    emcc clang cmake ninja)

# The Closure Compiler, which the link runs (cmake/WebPage.cmake), at the
# versions and hashes of tools/minify/package-lock.json: from npm's cache when
# it holds them (so that a build without network works once one with it has
# run), else from the registry.
(cd tools/minify && npm ci --prefer-offline --no-audit --no-fund >/dev/null)

sdl2_build_dist web "$prefix"
(cd build/web && cpack --config CPackConfig.cmake >/dev/null)
ls -l build/web/dist build/web/*.zip
echo "$prefix"
