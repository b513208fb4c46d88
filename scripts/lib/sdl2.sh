# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Sourced, after deps.sh, by the cross-build scripts: SDL2 for another
# target, built from Debian's own source package of the very version the
# Linux build links, once per way of building it, into the cache folder
# (scripts/lib/cache.sh).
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
# a test learns the key a build script would use. The proof that a prefix is
# reproducible (tests/release/sdl2_proof.sh) is PREFIX.proof; building a
# prefix removes it.

SDL2_LIB=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/lib/cache.sh
source "$SDL2_LIB/cache.sh"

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

# The libsdl2-dev version this machine builds the Linux program with. Asked
# for with the machine's architecture: with the package installed for a second
# one too, dpkg-query would print both versions run together.
sdl2_debian_version() {
    local package
    package=libsdl2-dev:$(dpkg --print-architecture) || return 1
    dpkg-query -W -f='${Version}' "$package" 2>/dev/null ||
        { sdl2_log "$package is not installed"; return 1; }
}

# Downloads and unpacks Debian's source package libsdl2=VERSION into the
# current folder. On Debian, with apt of this machine under a private
# configuration that has deb-src entries for its release
# (scripts/lib/debian-apt.sh): no root, and nothing of the machine's apt is
# touched. Elsewhere (Ubuntu: not Debian's mirror) with the machine's own apt,
# deb-src entries added first for the archives and suites that its deb
# entries name, unless apt can already find the source; that needs root.
sdl2_fetch_source() { # VERSION
    local id codename
    id=$(. /etc/os-release && echo "${ID:-}")
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    if [ "$id" = debian ] && [ -n "$codename" ]; then
        # shellcheck source=scripts/lib/debian-apt.sh
        source "$SDL2_LIB/debian-apt.sh"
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
    local version=$1
    local dir=$VELMORA6_CACHE/src/libsdl2-$version
    mkdir -p "$VELMORA6_CACHE/src"
    # Two cross builds may start at once; one fetches, the other waits.
    local lock
    exec {lock}>"$VELMORA6_CACHE/src/.lock"
    flock "$lock"
    if [ ! -f "$dir/CMakeLists.txt" ]; then
        local tmp
        tmp=$(mktemp -d "$VELMORA6_CACHE/src/fetch.XXXXXX") || return 1
        sdl2_log "fetching Debian's source package libsdl2=$version"
        (cd "$tmp" && sdl2_fetch_source "$version" >&2) ||
            { rm -rf "$tmp"; exec {lock}>&-; sdl2_log "apt-get source libsdl2=$version failed"; return 1; }
        local unpacked
        unpacked=$(find "$tmp" -mindepth 1 -maxdepth 1 -type d -name 'libsdl2-*' | head -n 1)
        [ -n "$unpacked" ] || { rm -rf "$tmp"; exec {lock}>&-; sdl2_log "no unpacked source"; return 1; }
        rm -rf "$dir"
        mv "$unpacked" "$dir"
        rm -rf "$tmp"
    fi
    exec {lock}>&-
    echo "$dir"
}

# The versions of the TOOLs, one a line: of the Debian package that holds
# each, which names the build exactly (MinGW-w64's gcc --version says only
# "12-win32"), else the first line of its --version.
build_tool_versions() { # TOOL...
    local tool path package
    for tool; do
        path=$(command -v "$tool") || { sdl2_log "$tool is not installed"; return 1; }
        package=$(dpkg -S "$(readlink -f "$path")" 2>/dev/null | cut -d: -f1) || package=
        if [ -n "$package" ]; then
            echo "$tool: $(dpkg-query -W -f='${Package} ${Version}' "$package")"
        else
            echo "$tool: $("$tool" --version | head -n 1)"
        fi
    done
}

#   build_hash RECIPE FILE... -- TOOL...
#
# prints 12 hex digits over what makes a cached build, for its key: RECIPE,
# the text of the functions and variables that build it (declare -f and -p:
# their commands and flags, not their comments), the content of each FILE
# (toolchain files; not their paths, so that every tree shares the cache)
# and the version of each TOOL it runs. A change in any of them gives a new
# key, with nothing to bump by hand; what the recipe uses must be in it.
build_hash() { # RECIPE FILE... -- TOOL...
    local recipe=$1 files=() file text
    shift
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        files+=("$1")
        shift
    done
    [ $# -eq 0 ] || shift
    text=$(
        printf '%s\n' "$recipe"
        for file in "${files[@]}"; do
            sha256sum <"$file" || exit 1
        done
        build_tool_versions "$@"
    ) || return 1
    printf '%s\n' "$text" | sha256sum | cut -c1-12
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
    cached_prefix "$key" "SDL2 $version for $1" "$2" sdl2_source "$version"
}

#   cached_prefix KEY WHAT BUILD_FUNCTION SOURCE_COMMAND...
#
# prints the install prefix cached under KEY, building WHAT into it first when
# the cache lacks it: SOURCE_COMMAND prints the source folder, and
# BUILD_FUNCTION is called as for sdl2_prefix. Everything it says goes to
# standard error.
cached_prefix() { # KEY WHAT BUILD_FUNCTION SOURCE_COMMAND...
    local key=${1//[^A-Za-z0-9._+-]/_} what=$2 build=$3
    shift 3
    mkdir -p "$VELMORA6_CACHE/src"
    local prefix=$VELMORA6_CACHE/$key
    # Two builds of one tree may ask at once (the tests' Windows build and the
    # release's): the second waits for the first's prefix instead of building
    # it again over the first one's files.
    local lock status=0
    exec {lock}>"$VELMORA6_CACHE/src/.lock-$key"
    flock "$lock"
    cached_prefix_locked "$prefix" "$what" "$build" "$@" || status=$?
    exec {lock}>&-
    return "$status"
}

cached_prefix_locked() { # PREFIX WHAT BUILD_FUNCTION SOURCE_COMMAND...
    local prefix=$1 what=$2 build=$3
    shift 3
    if [ -f "$prefix/.complete" ]; then
        sdl2_log "cached: $prefix"
        echo "$prefix"
        return 0
    fi
    local source
    source=$("$@") || return 1
    local work
    work=$(mktemp -d "$VELMORA6_CACHE/build.XXXXXX")
    local started=$SECONDS
    sdl2_log "building $what into $prefix (log: $work/build.log)"
    # A proof belongs to the bytes it compared.
    rm -rf "$prefix" "$prefix.proof"
    if ! "$build" "$source" "$work/build" "$prefix" >"$work/build.log" 2>&1; then
        tail -n 40 "$work/build.log" >&2
        sdl2_log "building $what failed; the whole log is $work/build.log"
        return 1
    fi
    touch "$prefix/.complete"
    rm -rf "$work"
    sdl2_log "built $what in $((SECONDS - started)) s"
    echo "$prefix"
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
