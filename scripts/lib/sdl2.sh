# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Sourced, after deps.sh, by the cross-build scripts: SDL2 for another
# target, built from Debian's own source package of the very version the
# Linux build links, once per way of building it, into the cache folder
# (cached_build_prefix, scripts/lib/cached-build.sh).
#
#   sdl2_prefix NAME BUILD_FUNCTION TOOLCHAIN_FILE TOOL...
#
# prints the install prefix of SDL2 for the target NAME, building it first
# when the cache lacks it. BUILD_FUNCTION is called as `BUILD_FUNCTION
# SOURCE_DIR BUILD_DIR PREFIX` and must install SDL2 into PREFIX. The prefix
# is keyed on SDL's Debian version, NAME and build_hash of what builds it:
# BUILD_FUNCTION and the flags below, TOOLCHAIN_FILE, and the TOOLs it runs
# (sdl2_key prints the key). Everything it says goes to standard error.
#
# With SDL2_KEY_FILE set, sdl2_prefix writes the key into that file and
# fails, which stops a calling script (set -e) before it builds anything: so
# a test learns the key a build script would use.

SDL2_LIB=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/lib/cached-build.sh
source "$SDL2_LIB/cached-build.sh"

# What every cross build of SDL2 leaves out: its tests, and the subsystems
# the program does not use (video and the timer are all it needs).
# shellcheck disable=SC2034 # read by the scripts that source this file
SDL2_LEAN_OPTIONS=(-DSDL_TEST=OFF -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF
    -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF)

# C flags that keep the cache's folders out of what a build of SDL makes: its
# assertions name their source files, and a shipped file must come out the
# same wherever the cache is.
sdl2_path_flags() { # SOURCE BUILD
    echo "-ffile-prefix-map=$1=libsdl2 -ffile-prefix-map=$2=build"
}

sdl2_log() {
    echo "sdl2: $*" >&2
}

# The libsdl2-dev version this machine builds the Linux program with (also
# `bash scripts/lib/sdl2.sh version`, for scripts/lib/sbom.py and the tests):
# the one place that asks for it. Asked for with the machine's architecture:
# with the package installed for a second one too, dpkg-query would print
# both versions run together.
sdl2_debian_version() {
    local package
    package=libsdl2-dev:$(dpkg --print-architecture) || return 1
    dpkg-query -W -f='${Version}' "$package" 2>/dev/null ||
        { sdl2_log "$package is not installed"; return 1; }
}

# Downloads and unpacks Debian's source package libsdl2=VERSION into the
# current folder. On Debian, with apt of this machine under a private
# configuration that has deb-src entries for its release
# (scripts/lib/debian/debian-apt.sh): no root, and nothing of the machine's apt is
# touched. Elsewhere (Ubuntu: not Debian's mirror) with the machine's own apt,
# deb-src entries added first for the archives and suites that its deb
# entries name, unless apt can already find the source; that needs root.
sdl2_fetch_source() { # VERSION
    local id codename
    id=$(. /etc/os-release && echo "${ID:-}")
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    if [ "$id" = debian ] && [ -n "$codename" ]; then
        # shellcheck source=scripts/lib/debian/debian-apt.sh
        source "$SDL2_LIB/debian/debian-apt.sh"
        local arch
        arch=$(dpkg --print-architecture)
        DEBIAN_APT_SOURCES=1 debian_apt_update "$codename" "$arch" &&
            DEBIAN_APT_SOURCES=1 debian_apt "$codename" "$arch" source --only-source "libsdl2=$1"
        return
    fi
    sdl2_enable_sources && apt-get source --only-source "libsdl2=$1" >&2
}

sdl2_enable_sources() {
    apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Package: libsdl2$' && return 0
    local list=/etc/apt/sources.list.d/velmora6-deb-src
    local file
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        case $file in "$list".sources) continue ;; esac
        # deb822 stanzas: the same stanza, typed as source.
        grep -q '^Types:.*\bdeb\b' "$file" || continue
        sed -E 's/^Types:.*$/Types: deb-src/' "$file"
        echo
    done | as_root tee "$list.sources" >/dev/null
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] || continue
        sed -nE 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$file"
    done | as_root tee "$list.list" >/dev/null
    sdl2_log "added deb-src entries ($list.*); updating the package lists"
    as_root apt-get update >&2
}

# Unpacks Debian's libsdl2 source of VERSION into the cache once; prints its folder.
sdl2_source() { # VERSION
    local dir=$CACHE_SOURCES/libsdl2-$1
    # One unpacked before cache_once marked its folders is whole: it was
    # moved in in one step, and a tree's build may be reading it.
    if [ -f "$dir/CMakeLists.txt" ] && [ ! -e "$dir/.complete" ]; then touch "$dir/.complete"; fi
    cache_once "$dir" sdl2_unpack_source "$1" "$dir" || return 1
    echo "$dir"
}

sdl2_unpack_source() { # VERSION DIR
    local tmp unpacked
    tmp=$(mktemp -d "$CACHE_SOURCES/fetch.XXXXXX") || return 1
    sdl2_log "fetching Debian's source package libsdl2=$1"
    (cd "$tmp" && sdl2_fetch_source "$1" >&2) ||
        { rm -rf "$tmp"; sdl2_log "apt-get source libsdl2=$1 failed"; return 1; }
    unpacked=$(find "$tmp" -mindepth 1 -maxdepth 1 -type d -name 'libsdl2-*' | head -n 1)
    [ -n "$unpacked" ] || { rm -rf "$tmp"; sdl2_log "no unpacked source"; return 1; }
    mv "$unpacked" "$2"
    rm -rf "$tmp"
}

sdl2_key() { # NAME BUILD_FUNCTION TOOLCHAIN_FILE TOOL...
    local name=$1 build=$2 toolchain=$3
    shift 3
    local version recipe hash
    version=$(sdl2_debian_version) || return 1
    recipe=$(declare -f "$build" sdl2_path_flags && declare -p SDL2_LEAN_OPTIONS) || return 1
    hash=$(build_hash "$recipe" "$toolchain" -- "$@") || return 1
    echo "sdl2-$version-$name-$hash"
}

sdl2_prefix() { # NAME BUILD_FUNCTION TOOLCHAIN_FILE TOOL...
    local key version
    key=$(sdl2_key "$@") && version=$(sdl2_debian_version) || return 1
    if [ -n "${SDL2_KEY_FILE:-}" ]; then
        echo "$key" >"$SDL2_KEY_FILE"
        sdl2_log "key $key written to $SDL2_KEY_FILE; nothing built"
        return 1
    fi
    cached_build_prefix "$key" "SDL2 $version for $1" "$2" sdl2_source "$version"
}

# Builds the program with the cross preset PRESET (binary folder build/PRESET)
# against the SDL2 installed in SDL2_PREFIX, and installs it afresh into
# build/PRESET/dist, passing INSTALL_OPTIONS to `cmake --install`.
sdl2_build_dist() { # PRESET SDL2_PREFIX [INSTALL_OPTIONS...]
    local preset=$1 prefix=$2
    shift 2
    cmake --preset "$preset" -DSDL2_DIR="$prefix/lib/cmake/SDL2" >/dev/null
    cmake --build --preset "$preset" -j "$(nproc)"
    rm -rf "build/$preset/dist"
    cmake --install "build/$preset" --prefix "build/$preset/dist" "$@" >/dev/null
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -euo pipefail
    case ${1:-}:$# in
    version:1) sdl2_debian_version ;;
    *)
        echo "usage: $0 version" >&2
        exit 2
        ;;
    esac
fi
