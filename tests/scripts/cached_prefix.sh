#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: cached_prefix.sh SOURCE_DIR
# Two builds that ask scripts/lib/sdl2.sh's cache for the same prefix at once
# (the tests' Windows build and the release's, in one ctest) must build it
# once: the second waits for the first and takes its prefix, instead of
# building again over the first one's files. A failed build leaves nothing
# that a later call takes for done.
#
# A cached prefix is keyed on what makes it, so that one made another way is
# never taken: SDL2's on its build's flags, toolchain file and tools, the
# Wine prefix template (tests/windows/wine_prefix.sh) on Wine's version, its
# environment and the script; and on nothing else, so that every tree of a
# machine shares them.
set -euo pipefail
root=$1
export VELMORA6_CACHE
VELMORA6_CACHE=$(mktemp -d "${TMPDIR:-/tmp}/velmora6-cache.XXXXXX")
trap 'rm -rf "$VELMORA6_CACHE"' EXIT
source "$root/scripts/lib/deps.sh"
source "$root/scripts/lib/sdl2.sh"

# The builds cached_prefix calls by name (which shellcheck cannot follow).
# shellcheck disable=SC2317
quick_build() { # SOURCE BUILD PREFIX
    echo "$BASHPID" >>"$VELMORA6_CACHE/builds"
    mkdir -p "$3"
    echo built >"$3/file"
}
# shellcheck disable=SC2317
# A build that ends only once the other call waits on its key's lock (its
# flock process, a child of that call's subshell, which is this script's,
# asleep), or after 15 s without that, saying which in ./waited: the two
# calls are sure to have met at the lock. (The kernel's /proc/locks is no
# help: in a PID namespace it hides a lock whose taker, flock, has exited.)
contended_build() { # SOURCE BUILD PREFIX
    local waited=no stat comm state parent grandparent
    for _ in $(seq $((150 * ${VELMORA6_TIMEOUT_SCALE:-1}))); do
        for stat in /proc/[0-9]*/stat; do
            read -r _ comm state parent _ <"$stat" 2>/dev/null || continue
            if [ "$comm" = "(flock)" ] && [ "$state" = S ] && [ "$parent" != "$BASHPID" ] &&
                read -r _ _ _ grandparent _ <"/proc/$parent/stat" 2>/dev/null && [ "$grandparent" = "$$" ]; then
                waited=yes
                break 2
            fi
        done
        sleep 0.1
    done
    echo "$waited" >>"$VELMORA6_CACHE/waited"
    quick_build "$@"
}
# shellcheck disable=SC2317
failing_build() { # SOURCE BUILD PREFIX
    mkdir -p "$3"
    return 1
}

failures=0
check() { # WHAT CONDITION...
    local what=$1
    shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what" >&2; failures=$((failures + 1)); fi
}

(cached_prefix same-key "a thing" contended_build echo "$root") >"$VELMORA6_CACHE/first" 2>/dev/null &
first=$!
(cached_prefix same-key "a thing" contended_build echo "$root") >"$VELMORA6_CACHE/second" 2>/dev/null &
second=$!
wait "$first"
wait "$second"
check "the second call waited on the first's lock" [ "$(cat "$VELMORA6_CACHE/waited")" = yes ]
check "one build for two calls at once" [ "$(wc -l <"$VELMORA6_CACHE/builds")" -eq 1 ]
for call in first second; do
    check "the $call call prints the prefix" [ "$(cat "$VELMORA6_CACHE/$call")" = "$VELMORA6_CACHE/same-key" ]
done
check "the prefix holds the build" [ "$(cat "$VELMORA6_CACHE/same-key/file")" = built ]

status=0
cached_prefix broken "a broken thing" failing_build echo "$root" >/dev/null 2>&1 || status=$?
check "a failed build fails the call" [ "$status" -ne 0 ]
check "a failed build is not taken for done" [ ! -f "$VELMORA6_CACHE/broken/.complete" ]

# A proof (tests/release/sdl2_proof.sh) belongs to the bytes it compared.
mkdir -p "$VELMORA6_CACHE/reproved"
echo "verdict: same" >"$VELMORA6_CACHE/reproved.proof"
cached_prefix reproved "a thing" quick_build echo "$root" >/dev/null 2>&1
check "building a prefix removes its proof" [ ! -e "$VELMORA6_CACHE/reproved.proof" ]
echo "verdict: same" >"$VELMORA6_CACHE/reproved.proof"
cached_prefix reproved "a thing" quick_build echo "$root" >/dev/null 2>&1
check "a prefix taken from the cache keeps its proof" [ -f "$VELMORA6_CACHE/reproved.proof" ]

# shellcheck disable=SC2317 # called through check
differs() { # KEY BASE: KEY was made, and is not BASE
    [ -n "$1" ] && [ "$1" != "$2" ]
}

# SDL2's key, each change made in a subshell of its own.
fake=$VELMORA6_CACHE/fake
mkdir -p "$fake" "$VELMORA6_CACHE/tree-a" "$VELMORA6_CACHE/tree-b"
cat >"$fake/fake-cc" <<'CC'
#!/bin/sh
echo "fake-cc $FAKE_VERSION"
CC
chmod 755 "$fake/fake-cc"
export PATH=$fake:$PATH FAKE_VERSION=1.0
echo 'set(CMAKE_SYSTEM_NAME Windows)' >"$VELMORA6_CACHE/tree-a/toolchain.cmake"
cp "$VELMORA6_CACHE/tree-a/toolchain.cmake" "$VELMORA6_CACHE/tree-b/"
echo 'set(CMAKE_SYSTEM_NAME Windows CACHE STRING "")' >"$VELMORA6_CACHE/other-toolchain.cmake"
toolchain=$VELMORA6_CACHE/tree-a/toolchain.cmake
# shellcheck disable=SC2317 # hashed by name
build_sdl2() { # SOURCE BUILD PREFIX
    cmake -S "$1" -B "$2" -DSDL_VIDEO=ON "${SDL2_LEAN_OPTIONS[@]}"
}
sdl2_key_now() {
    sdl2_key windows build_sdl2 "$toolchain" fake-cc
}
sdl2_prefix_now() {
    sdl2_prefix windows build_sdl2 "$toolchain" fake-cc
}
base=$(sdl2_key_now) || base=
check "SDL2's key names its version and target: $base" \
    [ "${base%-*}" = "sdl2-$(sdl2_debian_version)-windows" ]
check "the same toolchain file in another tree keeps SDL2's key" \
    [ "$(toolchain=$VELMORA6_CACHE/tree-b/toolchain.cmake && sdl2_key_now)" = "$base" ]
sdl2_changes=(
    "a flag of the build function|build_sdl2() { cmake -S \"\$1\" -B \"\$2\" -DSDL_VIDEO=OFF \"\${SDL2_LEAN_OPTIONS[@]}\"; }"
    "a flag of every cross build of SDL2|SDL2_LEAN_OPTIONS+=(-DSDL_RENDER=OFF)"
    "another toolchain file's content|toolchain=$VELMORA6_CACHE/other-toolchain.cmake"
    "another version of a tool|FAKE_VERSION=1.1"
)
for change in "${sdl2_changes[@]}"; do
    key=$(eval "${change#*|}" && sdl2_key_now) || key=
    check "${change%%|*} gives SDL2 a new key" differs "$key" "$base"
done
status=0
SDL2_KEY_FILE=$VELMORA6_CACHE/key sdl2_prefix_now >/dev/null 2>&1 || status=$?
check "with SDL2_KEY_FILE, sdl2_prefix writes its key there" [ "$(cat "$VELMORA6_CACHE/key" 2>/dev/null)" = "$base" ]
check "with SDL2_KEY_FILE, sdl2_prefix fails" [ "$status" -ne 0 ]
check "with SDL2_KEY_FILE, sdl2_prefix builds nothing" [ ! -e "$VELMORA6_CACHE/$base" ]

# The Wine prefix template, made by the script with stand-ins for Wine.
cat >"$fake/wine" <<'WINE'
#!/bin/sh
case $1 in
--version) echo "wine-$FAKE_VERSION (Debian)" ;;
wineboot) mkdir -p "$WINEPREFIX/drive_c" ;;
esac
WINE
printf '#!/bin/sh\n' >"$fake/wineserver"
chmod 755 "$fake/wine" "$fake/wineserver"
cp "$root/tests/windows/wine_prefix.sh" "$VELMORA6_CACHE/wine_prefix_changed.sh"
echo '# changed' >>"$VELMORA6_CACHE/wine_prefix_changed.sh"
template() { # [SCRIPT] NAME=VALUE...: the template a new prefix is copied from
    local script=$root/tests/windows/wine_prefix.sh prefix
    [[ $1 == *=* ]] || { script=$1; shift; }
    prefix=$(mktemp -d "$VELMORA6_CACHE/prefix.XXXXXX")
    bash "$script" "$fake/wine" "$fake/wineserver" "$VELMORA6_CACHE/templates" "WINEPREFIX=$prefix" "$@" 2>&1 |
        sed -n 's/^copied \(.*\) to .*/\1/p'
}
# shellcheck disable=SC2054 # one setting, its commas Wine's
tests_environment=(WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=)
base=$(template "${tests_environment[@]}")
check "the template's name says Wine's version: ${base##*/}" \
    [ "$(basename "$base" | sed 's/-[0-9a-f]*$//')" = wine-template-wine-1.0__Debian_ ]
check "a second prefix of the same making takes the same template" \
    [ "$(template "${tests_environment[@]}")" = "$base" ]
wine_changes=(
    "another WINEDEBUG|template WINEDEBUG=fixme-all WINEDLLOVERRIDES=mscoree,mshtml="
    "other WINEDLLOVERRIDES|template WINEDEBUG=-all WINEDLLOVERRIDES=mscoree="
    "the caller's WINEARCH|WINEARCH=win64 template \"\${tests_environment[@]}\""
    "another Wine|FAKE_VERSION=1.1 template \"\${tests_environment[@]}\""
    "a change of the script|template \"$VELMORA6_CACHE/wine_prefix_changed.sh\" \"\${tests_environment[@]}\""
)
for change in "${wine_changes[@]}"; do
    check "${change%%|*} makes a template of its own" differs "$(eval "${change#*|}")" "$base"
done

exit $((failures > 0))
