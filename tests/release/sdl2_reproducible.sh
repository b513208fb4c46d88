#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: sdl2_reproducible.sh RELEASE_DIR PREFIX...
# Proves each cached SDL2 PREFIX (VELMORA6_CACHE/sdl2-VERSION-TARGET-HASH)
# reproducible: reprotest builds it again from RELEASE_DIR's source archive,
# with an empty cache, in another folder, as another user, under another
# time, locale, umask, number of cores and file order (disorderfs), and
# compares what ships of it with what shipped from the cached one, byte for
# byte: SDL2.dll for windows, the page SDL is linked into for web (its static
# library records its source folder: clang 14 keeps each LTO object's source
# file name as given, whatever -ffile-prefix-map says).
#
# The outcome is kept in PREFIX.proof, which names the key, what was compared
# and the result; a key proven before costs nothing. sdl2.sh removes the file
# when it builds the prefix again. Run as root, the rebuild is as the user
# velmora6repro (made here when missing); otherwise it is as the caller, and
# the user does not vary: it says so.
set -euo pipefail
source "$(dirname "$0")/../support/common.sh"
[ $# -ge 2 ] || fail "usage: $0 RELEASE_DIR PREFIX..."
release=$(cd "$1" && pwd)
shift
need_tool reprotest reprotest
need_tool disorderfs disorderfs

variations=(--vary=-domain_host)
if [ "$(id -u)" -eq 0 ]; then
    id velmora6repro >/dev/null 2>&1 || useradd --create-home velmora6repro
    variations+=("--vary=user_group.available+=velmora6repro:velmora6repro")
    # disorderfs runs as that user. Debian's udev gives /dev/fuse mode 0666; a
    # container may leave it root's alone.
    if [ "$(stat -c %a /dev/fuse)" != 666 ]; then
        echo "note    /dev/fuse was mode $(stat -c %a /dev/fuse): set to Debian's 0666 for disorderfs as velmora6repro"
        chmod 0666 /dev/fuse
    fi
    # reprotest 0.7.23 runs `sudo -h localhost COMMAND`, which Debian 12's
    # sudo refuses ("a remote host may only be specified when listing").
    mkdir -p "$scratch/bin"
    # shellcheck disable=SC2016 # the wrapper's own arguments
    printf '#!/bin/sh\n[ "$1" = -h ] && [ "$2" = localhost ] && shift 2\nexec /usr/bin/sudo "$@"\n' >"$scratch/bin/sudo"
    chmod +x "$scratch/bin/sudo"
    export PATH=$scratch/bin:$PATH
else
    echo "note    not root: the rebuild runs as $(id -un) too (no user to change to)"
    variations+=(--vary=-user_group)
fi

source_tree() {
    if [ ! -d "$scratch/source" ]; then
        mkdir -p "$scratch/source"
        tar -xzf "$(echo "$release"/velmora6-*.tar.gz)" -C "$scratch/source" --strip-components=1
        # Debian's SDL2 source, as the cache holds it unpacked: fetched by
        # apt, which would refuse the mirror's index at the build's faked
        # time. Nothing built from it comes along.
        mkdir -p "$scratch/source/cache/src"
        cp -a "$(dirname "$1")/src/$2" "$scratch/source/cache/src/"
    fi
    echo "$scratch/source"
}

status=0
for prefix; do
    key=${prefix##*/}
    version=${key#sdl2-}
    version=${version%-*-*}
    proof=$prefix.proof
    if [ -f "$proof" ] && grep -qx 'outcome: the same bytes' "$proof"; then
        echo "ok      $key: proven reproducible before ($proof)"
        continue
    fi
    # Laid out as reprotest stores a build's artifacts.
    control=$scratch/$key/control/source-root/out
    mkdir -p "$control"
    case $key in
    sdl2-*-windows-*)
        script=scripts/build-windows.sh
        compared=SDL2.dll
        cp "$prefix/bin/SDL2.dll" "$control/"
        # shellcheck disable=SC2016 # expanded by the build's shell
        collect='cp "$prefix/bin/SDL2.dll" out/'
        ;;
    sdl2-*-web-*)
        script=scripts/build-web.sh
        compared="the page (velmora6-*-web.zip's files)"
        unzip -q "$(echo "$release"/velmora6-*-web.zip)" -d "$scratch/$key/zip"
        cp "$scratch/$key/zip"/*/* "$control/"
        collect='cp build/web/dist/* out/'
        ;;
    *) fail "$key: not an SDL2 prefix of this project" ;;
    esac
    # An empty cache and npm cache inside the build folder: the rebuild shares
    # nothing with the cached one but Debian's packages.
    # shellcheck disable=SC2016 # expanded by the build's shell
    build='export VELMORA6_CACHE=$PWD/cache npm_config_cache=$PWD/npm-cache &&
        { bash '$script' >build.log 2>&1 || { tail -n 40 build.log; exit 1; }; } && prefix=$(tail -n 1 build.log) &&
        { test "${prefix##*/}" = '$key' || { echo "rebuilt as ${prefix##*/}, not '$key'"; exit 1; }; } && mkdir -p out && '$collect
    started=$SECONDS
    echo "        $key: rebuilding with an empty cache under reprotest"
    if reprotest --store-dir "$scratch/$key/store" --control-build "$scratch/$key/control" \
        "${variations[@]}" --min-cpus "$(nproc)" \
        --source-root "$(source_tree "$prefix" "libsdl2-$version")" "$build" 'out/*' -- null \
        >"$scratch/$key/reprotest.log" 2>&1; then
        outcome='the same bytes'
        echo "ok      $key: $compared the same bytes as the cached build's ($((SECONDS - started)) s)"
    else
        outcome='different bytes, or the rebuild failed'
        status=1
        # Past reprotest's listing of its own build script.
        grep -vE '^(  |}$|$)' "$scratch/$key/reprotest.log" | tail -n 60 >&2
        echo "FAIL: $key: $compared not the same as the cached build's, or the rebuild failed" >&2
    fi
    printf 'key: %s\ncompared: %s\nrebuilt: reprotest, %s\noutcome: %s\ndate: %s\n' \
        "$key" "$compared" "${variations[*]}" "$outcome" "$(date -u '+%F %T UTC')" >"$proof"
done
exit "$status"
