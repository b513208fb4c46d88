#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: cache_part.sh SOURCE_DIR
# scripts/lib/cache-part.sh on a cache folder of stand-ins: a part's key
# changes when something in it is made anew and with nothing else, and its
# paths are the same before anything is cached as after.
set -uo pipefail
part_script=$1/scripts/lib/cache-part.sh
cache=$(mktemp -d)
trap 'rm -rf "$cache"' EXIT
failures=0
check() { # WHAT CONDITION...
    local what=$1
    shift
    if "$@"; then echo "ok $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
out() { VELMORA6_CACHE=$cache bash "$part_script" "$@"; }
key() { out "$1" | sed -n "s/^$1-key=//p"; }

empty_paths=$(out builds wine roots apt | grep -v -e '-key=' -e '-held=')
empty=$(key roots)
check "an empty part holds nothing, which is not saved" [ "$(out roots | sed -n 's/^roots-held=//p')" = 0 ]
mkdir -p "$cache/roots/apt-bookworm-amd64/archives" "$cache/src/libsdl2-2.26.5" \
    "$cache/sdl2-2.26.5-windows-aaaa"
touch "$cache/roots/bookworm-amd64-e3b0c442-1111.tar"
check "a root made changes the roots' key" [ "$(key roots)" != "$empty" ]
check "... and is counted" [ "$(out roots | sed -n 's/^roots-held=//p')" = 1 ]
before=(roots "$(key roots)" apt "$(key apt)" builds "$(key builds)" wine "$(key wine)")
touch "$cache/roots/.apt-lock-bookworm-amd64" "$cache/roots/bookworm-amd64-e3b0c442-1111.tar.lock"
touch "$cache/roots/apt-bookworm-amd64/archives/lock" "$cache/roots/apt-bookworm-amd64/lists"
touch "$cache/sdl2-2.26.5-windows-aaaa/lib.a"
check "locks, lists and what is inside a prefix change no key" [ \
    "${before[*]}" = "roots $(key roots) apt $(key apt) builds $(key builds) wine $(key wine)" ]
touch "$cache/roots/apt-bookworm-amd64/archives/x_1.0_amd64.deb"
check "a package downloaded changes apt's key" [ "$(key apt)" != "${before[3]}" ]
check "... and no other" [ "$(key roots) $(key builds)" = "${before[1]} ${before[5]}" ]
mkdir "$cache/sdl2-2.26.5-windows-bbbb" "$cache/src/libsdl2-2.28.0"
check "an SDL2 built anew changes the builds' key" [ "$(key builds)" != "${before[5]}" ]
mkdir "$cache/wine-template-wine-8.0-cccc"
touch "$cache/wine-template-wine-8.0-cccc.lock"
check "a Wine template made changes its key" [ "$(key wine)" != "${before[7]}" ]
check "the paths are the same before anything is cached as after" [ \
    "$empty_paths" = "$(out builds wine roots apt | grep -v -e '-key=' -e '-held=')" ]
out roots bogus >/dev/null 2>&1
check "an unknown part fails before anything is printed" [ "$?" -eq 2 -a -z "$(out roots bogus 2>/dev/null)" ]
[ "$failures" -eq 0 ]
