#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# scripts/lib/cache-part.sh on a cache folder of stand-ins: a part's key
# changes when something in it is made anew and with nothing else, and its
# paths are the same before anything is cached as after.

bats_require_minimum_version 1.5.0

setup() {
    part_script=$BATS_TEST_DIRNAME/../../scripts/lib/cache-part.sh
    cache=$BATS_TEST_TMPDIR/cache
    mkdir "$cache"
}

out() { VELMORA6_CACHE=$cache bash "$part_script" "$@"; }
key() { out "$1" | sed -n "s/^$1-key=//p"; }
held() { out "$1" | sed -n "s/^$1-held=//p"; }
paths() { out builds wine roots apt | grep -v -e '-key=' -e '-held='; }
keys() { echo "roots $(key roots) apt $(key apt) builds $(key builds) wine $(key wine)"; }

# One of each: a root, apt's folder of a suite, SDL2's source and a prefix.
fill() {
    mkdir -p "$cache/roots" "$cache/apt/bookworm-amd64/archives" "$cache/src/libsdl2-2.26.5" \
        "$cache/sdl2-2.26.5-windows-aaaa"
    touch "$cache/roots/bookworm-amd64-e3b0c442-1111.tar"
}

@test "an empty part holds nothing, which is not saved" {
    [ "$(held roots)" = 0 ]
}

@test "a root made changes the roots' key" {
    local empty
    empty=$(key roots)
    fill
    [ "$(key roots)" != "$empty" ]
}

@test "a root made is counted" {
    fill
    [ "$(held roots)" = 1 ]
}

@test "locks, lists and what is inside a prefix change no key" {
    fill
    local before
    before=$(keys)
    # cache_once's locks, the roots' apt lock, and older ones a cache may keep.
    touch "$cache/roots/.lock-bookworm-amd64-e3b0c442-1111.tar" "$cache/.lock-sdl2-2.26.5-windows-aaaa" \
        "$cache/src/.lock-libsdl2-2.26.5" "$cache/apt/bookworm-amd64/root-archives.lock" \
        "$cache/roots/.apt-lock-bookworm-amd64" "$cache/roots/bookworm-amd64-e3b0c442-1111.tar.lock"
    touch "$cache/apt/bookworm-amd64/archives/lock" "$cache/apt/bookworm-amd64/lists"
    touch "$cache/sdl2-2.26.5-windows-aaaa/lib.a"
    [ "$(keys)" = "$before" ]
}

@test "a package downloaded changes apt's key" {
    fill
    local before
    before=$(key apt)
    touch "$cache/apt/bookworm-amd64/archives/x_1.0_amd64.deb"
    [ "$(key apt)" != "$before" ]
}

@test "a package a root's apt downloaded changes apt's key" {
    fill
    local before
    before=$(key apt)
    mkdir "$cache/apt/bookworm-amd64/root-archives"
    touch "$cache/apt/bookworm-amd64/root-archives/x_1.0_amd64.deb"
    [ "$(key apt)" != "$before" ]
}

@test "a package downloaded changes no other part's key" {
    fill
    local before
    before="$(key roots) $(key builds) $(key wine)"
    touch "$cache/apt/bookworm-amd64/archives/x_1.0_amd64.deb"
    [ "$(key roots) $(key builds) $(key wine)" = "$before" ]
}

@test "an SDL2 built anew changes the builds' key" {
    fill
    local before
    before=$(key builds)
    mkdir "$cache/sdl2-2.26.5-windows-bbbb" "$cache/src/libsdl2-2.28.0"
    [ "$(key builds)" != "$before" ]
}

@test "a Wine template made changes its key" {
    fill
    local before
    before=$(key wine)
    mkdir "$cache/wine-template-wine-8.0-cccc"
    touch "$cache/.lock-wine-template-wine-8.0-cccc"
    [ "$(key wine)" != "$before" ]
}

@test "the paths are the same before anything is cached as after" {
    local empty
    empty=$(paths)
    fill
    mkdir "$cache/wine-template-wine-8.0-cccc" "$cache/gtest-1.12.1-windows-dddd"
    [ "$(paths)" = "$empty" ]
}

@test "an unknown part fails before anything is printed" {
    run -2 --separate-stderr out roots bogus
    [ -z "$output" ]
}
