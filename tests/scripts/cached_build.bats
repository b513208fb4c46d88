#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# What the cache folder makes once (scripts/lib/cache.sh's cache_once): two
# builds that ask scripts/lib/cached-build.sh for the same prefix at once
# (the tests' Windows build and the release's, in one ctest) must build it
# once: the second waits for the first and takes its prefix, instead of
# building again over the first one's files. A failed build leaves nothing
# that a later call takes for done, and what a build leaves running holds no
# lock.
#
# A cached prefix is keyed on what makes it, so that one made another way is
# never taken: SDL2's on its build's flags, toolchain file and tools, the
# Wine prefix template (tests/windows/wine_prefix.sh) on Wine's version, its
# environment and the script; and on nothing else, so that every tree of a
# machine shares them.

bats_require_minimum_version 1.5.0

setup_file() {
    export VELMORA6_CACHE=$BATS_FILE_TMPDIR/cache
    mkdir "$VELMORA6_CACHE"
    load_libraries
    # Two calls at once, whose results the first cases check.
    (cached_build_prefix same-key "a thing" contended_build echo /) >"$VELMORA6_CACHE/first" 2>/dev/null &
    local first=$!
    (cached_build_prefix same-key "a thing" contended_build echo /) >"$VELMORA6_CACHE/second" 2>/dev/null &
    local second=$!
    wait "$first" "$second"
}

setup() {
    load_libraries
    fake=$BATS_TEST_TMPDIR/fake
    mkdir "$fake"
}

load_libraries() {
    root=$BATS_TEST_DIRNAME/../..
    source "$root/scripts/lib/debian/deps.sh"
    source "$root/scripts/lib/sdl2.sh"
}

# The builds cached_build_prefix calls by name.
quick_build() { # SOURCE BUILD PREFIX
    echo "$BASHPID" >>"$VELMORA6_CACHE/builds"
    mkdir -p "$3"
    echo built >"$3/file"
}

# A build that ends only once the other call waits on its key's lock (its
# flock process, asleep, started by this file's setup, not by this call), or
# after 15 s without that, saying which in ./waited: the two calls are sure
# to have met at the lock. (The kernel's /proc/locks is no help: in a PID
# namespace it hides a lock whose taker, flock, has exited.)
contended_build() { # SOURCE BUILD PREFIX
    local waited=no stat comm state parent
    local polls
    # common.sh in a shell of its own: sourced here, it would replace bats's skip.
    # shellcheck disable=SC2016 # the child's own arguments
    polls=$(bash -c 'source "$0" && scaled 150' "$BATS_TEST_DIRNAME/../support/shell/common.sh")
    for _ in $(seq "$polls"); do
        for stat in /proc/[0-9]*/stat; do
            read -r _ comm state parent _ <"$stat" 2>/dev/null || continue
            if [ "$comm" = "(flock)" ] && [ "$state" = S ] && descends "$parent" "$$"; then
                waited=yes
                break 2
            fi
        done
        sleep 0.1
    done
    echo "$waited" >>"$VELMORA6_CACHE/waited"
    quick_build "$@"
}

descends() { # PID ANCESTOR
    local pid=$1 parent
    while [ "$pid" -gt 1 ]; do
        [ "$pid" != "$2" ] || return 0
        read -r _ _ _ parent _ <"/proc/$pid/stat" 2>/dev/null || return 1
        pid=$parent
    done
    return 1
}

failing_build() { # SOURCE BUILD PREFIX
    mkdir -p "$3"
    return 1
}

@test "of two calls at once for one prefix, the second waited on the first's lock" {
    [ "$(cat "$VELMORA6_CACHE/waited")" = yes ]
}

@test "two calls at once build the prefix once" {
    [ "$(wc -l <"$VELMORA6_CACHE/builds")" -eq 1 ]
}

@test "of two calls at once, the first prints the prefix" {
    [ "$(cat "$VELMORA6_CACHE/first")" = "$VELMORA6_CACHE/same-key" ]
}

@test "of two calls at once, the second prints the prefix" {
    [ "$(cat "$VELMORA6_CACHE/second")" = "$VELMORA6_CACHE/same-key" ]
}

@test "the prefix holds the build" {
    [ "$(cat "$VELMORA6_CACHE/same-key/file")" = built ]
}

@test "a failed build fails the call" {
    run ! cached_build_prefix broken "a broken thing" failing_build echo /
}

@test "a failed build is not taken for done" {
    cached_build_prefix broken-too "a broken thing" failing_build echo / 2>/dev/null || true
    [ ! -f "$VELMORA6_CACHE/broken-too/.complete" ]
    run ! cached_build_prefix broken-too "a broken thing" failing_build echo /
}

# A proof (tests/release/sdl2_proof.sh) belongs to the bytes it compared.
@test "building a prefix removes its proof" {
    mkdir -p "$VELMORA6_CACHE/reproved"
    echo "verdict: same" >"$VELMORA6_CACHE/reproved.proof"
    cached_build_prefix reproved "a thing" quick_build echo / 2>/dev/null
    [ ! -e "$VELMORA6_CACHE/reproved.proof" ]
}

@test "a prefix taken from the cache keeps its proof" {
    cached_build_prefix kept "a thing" quick_build echo / 2>/dev/null
    echo "verdict: same" >"$VELMORA6_CACHE/kept.proof"
    cached_build_prefix kept "a thing" quick_build echo / 2>/dev/null
    [ -f "$VELMORA6_CACHE/kept.proof" ]
}

# cache_once on a file: the roots' and sysroots' tarballs.
@test "a tarball is its .part, renamed once the command succeeded, and made once" {
    local tarball=$BATS_TEST_TMPDIR/roots/kind-0123456789abcdef.tar
    # shellcheck disable=SC2016 # the child's own arguments
    cache_once "$tarball" sh -c 'echo made >>"$0"; echo one >"$1"' "$BATS_TEST_TMPDIR/made" "$tarball.part"
    # shellcheck disable=SC2016 # the child's own arguments
    cache_once "$tarball" sh -c 'echo made >>"$0"; echo two >"$1"' "$BATS_TEST_TMPDIR/made" "$tarball.part"
    [ "$(cat "$tarball")" = one ]
    [ ! -e "$tarball.part" ]
    [ "$(wc -l <"$BATS_TEST_TMPDIR/made")" -eq 1 ]
}

@test "a failed tarball is not taken for done" {
    local tarball=$BATS_TEST_TMPDIR/roots/kind-0123456789abcdef.tar
    # shellcheck disable=SC2016 # the child's own arguments
    run ! cache_once "$tarball" sh -c 'echo half >"$0"; exit 1' "$tarball.part"
    [ ! -e "$tarball" ]
    run ! cache_once "$tarball" false
}

# As a Wine server does: a process the command leaves running keeps its
# descriptors, which must hold no lock, nor that of a cache_once around it.
@test "what a command leaves running holds none of the locks it was made under" {
    local outer=$BATS_TEST_TMPDIR/outer inner=$BATS_TEST_TMPDIR/inner
    leave_running() { # FOLDER
        mkdir -p "$1"
        sleep 300 >/dev/null 2>&1 &
        echo $! >"$BATS_TEST_TMPDIR/left"
    }
    nested() { # OUTER INNER
        cache_once "$2" leave_running "$2" && mkdir -p "$1"
    }
    cache_once "$outer" nested "$outer" "$inner"
    local status=0
    # shellcheck disable=SC2016 # the child's own arguments
    timeout 10 bash -c 'source "$0"; cache_once "$1" false && cache_once "$2" false' \
        "$root/scripts/lib/cache.sh" "$outer" "$inner" || status=$?
    kill "$(cat "$BATS_TEST_TMPDIR/left")"
    [ "$status" -eq 0 ]
}

# SDL2's key, with a stand-in compiler whose version the case sets.
sdl2_key_now() { # [TOOLCHAIN]
    sdl2_key windows build_sdl2 "${1:-$BATS_TEST_TMPDIR/tree-a/toolchain.cmake}" fake-cc
}

build_sdl2() { # SOURCE BUILD PREFIX
    cmake -S "$1" -B "$2" -DSDL_VIDEO=ON "${SDL2_LEAN_OPTIONS[@]}"
}

sdl2_setup() {
    # shellcheck disable=SC2016 # expanded by the code that runs it
    printf '#!/bin/sh\necho "fake-cc $FAKE_VERSION"\n' >"$fake/fake-cc"
    chmod 755 "$fake/fake-cc"
    export PATH=$fake:$PATH FAKE_VERSION=1.0
    mkdir -p "$BATS_TEST_TMPDIR/tree-a" "$BATS_TEST_TMPDIR/tree-b"
    echo 'set(CMAKE_SYSTEM_NAME Windows)' >"$BATS_TEST_TMPDIR/tree-a/toolchain.cmake"
    cp "$BATS_TEST_TMPDIR/tree-a/toolchain.cmake" "$BATS_TEST_TMPDIR/tree-b/"
    base=$(sdl2_key_now)
    [ -n "$base" ]
}

# The key after CHANGE, shell code run in a subshell of its own, differs.
sdl2_key_changes() { # CHANGE
    local key
    key=$(eval "$1" && sdl2_key_now)
    [ -n "$key" ] && [ "$key" != "$base" ]
}

@test "SDL2's key names its version and target" {
    sdl2_setup
    [ "${base%-*}" = "sdl2-$(sdl2_debian_version)-windows" ]
}

@test "the same toolchain file in another tree keeps SDL2's key" {
    sdl2_setup
    [ "$(sdl2_key_now "$BATS_TEST_TMPDIR/tree-b/toolchain.cmake")" = "$base" ]
}

@test "a flag of the build function gives SDL2 a new key" {
    sdl2_setup
    # shellcheck disable=SC2016 # expanded by the code that runs it
    sdl2_key_changes 'build_sdl2() { cmake -S "$1" -B "$2" -DSDL_VIDEO=OFF "${SDL2_LEAN_OPTIONS[@]}"; }'
}

@test "a flag of every cross build of SDL2 gives SDL2 a new key" {
    sdl2_setup
    sdl2_key_changes 'SDL2_LEAN_OPTIONS+=(-DSDL_RENDER=OFF)'
}

@test "another toolchain file's content gives SDL2 a new key" {
    sdl2_setup
    echo 'set(CMAKE_SYSTEM_NAME Windows CACHE STRING "")' >"$BATS_TEST_TMPDIR/other-toolchain.cmake"
    local key
    key=$(sdl2_key_now "$BATS_TEST_TMPDIR/other-toolchain.cmake")
    [ -n "$key" ] && [ "$key" != "$base" ]
}

@test "another version of a tool gives SDL2 a new key" {
    sdl2_setup
    sdl2_key_changes 'FAKE_VERSION=1.1'
}

# sdl2_prefix as a build script calls it, with SDL2_KEY_FILE: sets status.
sdl2_prefix_for_key() {
    status=0
    SDL2_KEY_FILE=$BATS_TEST_TMPDIR/key sdl2_prefix windows build_sdl2 "$BATS_TEST_TMPDIR/tree-a/toolchain.cmake" \
        fake-cc 2>/dev/null || status=$?
}

@test "with SDL2_KEY_FILE, sdl2_prefix writes its key there" {
    sdl2_setup
    sdl2_prefix_for_key
    [ "$(cat "$BATS_TEST_TMPDIR/key")" = "$base" ]
}

@test "with SDL2_KEY_FILE, sdl2_prefix fails" {
    sdl2_setup
    sdl2_prefix_for_key
    [ "$status" -ne 0 ]
}

@test "with SDL2_KEY_FILE, sdl2_prefix builds nothing" {
    sdl2_setup
    sdl2_prefix_for_key
    [ ! -e "$VELMORA6_CACHE/$base" ]
}

# The Wine prefix template, made by the script with stand-ins for Wine, and
# by a changed copy of it in a tree of its own.
wine_setup() {
    cat >"$fake/wine" <<'WINE'
#!/bin/sh
case $1 in
--version) echo "wine-$FAKE_VERSION (Debian)" ;;
wineboot) mkdir -p "$WINEPREFIX/drive_c" ;;
esac
WINE
    printf '#!/bin/sh\n' >"$fake/wineserver"
    chmod 755 "$fake/wine" "$fake/wineserver"
    export FAKE_VERSION=1.0
    changed=$BATS_TEST_TMPDIR/changed
    mkdir -p "$changed/tests/windows" "$changed/scripts/lib"
    cp "$root/scripts/lib/cache.sh" "$changed/scripts/lib/"
    cp "$root/tests/windows/wine_prefix.sh" "$changed/tests/windows/"
    echo '# changed' >>"$changed/tests/windows/wine_prefix.sh"
    # shellcheck disable=SC2054 # one setting, its commas Wine's
    tests_environment=(WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=)
    base=$(template "${tests_environment[@]}")
    [ -n "$base" ]
}

template() { # [SCRIPT] NAME=VALUE...: the template a new prefix is copied from
    local script=$root/tests/windows/wine_prefix.sh prefix
    [[ $1 == *=* ]] || { script=$1; shift; }
    prefix=$(mktemp -d "$BATS_TEST_TMPDIR/prefix.XXXXXX")
    bash "$script" "$fake/wine" "$fake/wineserver" "$VELMORA6_CACHE/templates" "WINEPREFIX=$prefix" "$@" 2>&1 |
        sed -n 's/^copied \(.*\) to .*/\1/p'
}

# CHANGE, shell code, makes a template of its own.
wine_changes() { # CHANGE
    local made
    made=$(eval "$1")
    [ -n "$made" ] && [ "$made" != "$base" ]
}

@test "the template's name says Wine's version" {
    wine_setup
    [ "$(basename "$base" | sed 's/-[0-9a-f]*$//')" = wine-template-wine-1.0__Debian_ ]
}

@test "a second prefix of the same making takes the same template" {
    wine_setup
    [ "$(template "${tests_environment[@]}")" = "$base" ]
}

@test "another WINEDEBUG makes a template of its own" {
    wine_setup
    wine_changes 'template WINEDEBUG=fixme-all WINEDLLOVERRIDES=mscoree,mshtml='
}

@test "other WINEDLLOVERRIDES make a template of their own" {
    wine_setup
    wine_changes 'template WINEDEBUG=-all WINEDLLOVERRIDES=mscoree='
}

@test "the caller's WINEARCH makes a template of its own" {
    wine_setup
    # shellcheck disable=SC2016 # expanded by the code that runs it
    wine_changes 'WINEARCH=win64 template "${tests_environment[@]}"'
}

@test "another Wine makes a template of its own" {
    wine_setup
    # shellcheck disable=SC2016 # expanded by the code that runs it
    wine_changes 'FAKE_VERSION=1.1 template "${tests_environment[@]}"'
}

@test "a change of the script makes a template of its own" {
    wine_setup
    # shellcheck disable=SC2016 # expanded by the code that runs it
    wine_changes 'template "$changed/tests/windows/wine_prefix.sh" "${tests_environment[@]}"'
}
