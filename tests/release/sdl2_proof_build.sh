#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: sdl2_proof_build.sh build TARGET
#        sdl2_proof_build.sh collect TARGET PREFIX PAGE OUT
# The two sides of sdl2_proof.sh's comparison, laid out alike in OUT.
#
# build runs in a copy of the release's source, under reprotest: it builds
# SDL2 for TARGET (windows or web) with scripts/build-TARGET.sh into an empty
# cache of its own (./cache, which holds Debian's source as fetched, and for
# web the pinned Node.js's tarballs, with ./npm-cache, npm's downloads), then
# collects that prefix and the page into ./out.
#
# collect puts the files of PREFIX into OUT/sdl2, the one file that names the
# folder the prefix was built into (sdl2.pc) with that folder as @PREFIX@;
# for web also the page's files from PAGE into OUT/page, and without
# lib/libSDL2.a: clang 14 records in each LTO object the absolute path of its
# source file, which the build's -ffile-prefix-map does not reach, so that
# library is compared through what ships of it, the page linked from it.
set -euo pipefail

collect() { # TARGET PREFIX PAGE OUT
    local target=$1 prefix=$2 page=$3 out=$4
    mkdir -p "$out/sdl2"
    cp -a "$prefix/." "$out/sdl2/"
    rm -f "$out/sdl2/.complete"
    local pc=$out/sdl2/lib/pkgconfig/sdl2.pc built
    built=$(sed -n 's/^prefix=//p' "$pc")
    [ -n "$built" ] || { echo "$pc names no prefix" >&2; return 1; }
    sed -i "s|$built|@PREFIX@|g" "$pc"
    if [ "$target" = web ]; then
        rm "$out/sdl2/lib/libSDL2.a"
        mkdir -p "$out/page"
        cp "$page"/* "$out/page/"
    fi
}

case ${1-} in
build)
    target=$2
    export VELMORA6_CACHE=$PWD/cache npm_config_cache=$PWD/npm-cache
    # Emscripten's own cache, its prebuilt libraries as its package ships
    # them, rather than one the caller named: the rebuild's user may not
    # reach that (a folder of the caller's own, 0700), and emcc then fails.
    unset EM_CACHE
    bash "scripts/build-$target.sh" >build.log 2>&1 || {
        tail -n 40 build.log
        echo "the rebuild of SDL2 for $target failed" >&2
        exit 1
    }
    prefix=$(tail -n 1 build.log)
    collect "$target" "$prefix" build/web/dist out
    # Which key this build made: the caller checks it is the one proven.
    echo "${prefix##*/}" >out/key
    ;;
collect)
    collect "$2" "$3" "$4" "$5"
    echo "${3##*/}" >"$5/key"
    ;;
*)
    echo "usage: $0 build TARGET | collect TARGET PREFIX PAGE OUT" >&2
    exit 2
    ;;
esac
