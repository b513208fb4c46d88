# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Sourced, after deps.sh, by the cross-build scripts (through
# scripts/lib/sdl2.sh): a library built for another target (SDL2, GoogleTest)
# and installed into a prefix of the cache folder once, keyed on what builds
# it (scripts/lib/cache.sh). Everything it says goes to standard error.
#
#   cached_build_prefix KEY WHAT BUILD_FUNCTION SOURCE_COMMAND...
#
# prints the install prefix cached under KEY, building WHAT into it first when
# the cache lacks it: SOURCE_COMMAND prints the source folder, and
# BUILD_FUNCTION is called as `BUILD_FUNCTION SOURCE_DIR BUILD_DIR PREFIX` and
# must install into PREFIX. Two builds of one tree may ask at once (the tests'
# Windows build and the release's): the second waits for the first's prefix
# (cache_once) instead of building it again over the first one's files. The
# proof that a prefix is reproducible (tests/release/sdl2_proof.sh) is
# PREFIX.proof; building a prefix removes it.
#
#   build_hash RECIPE FILE... -- TOOL...
#
# prints 12 hex digits over what makes a cached build, for its key: RECIPE,
# the text of the functions and variables that build it (declare -f and -p:
# their commands and flags, not their comments), the content of each FILE
# (toolchain files; not their paths, so that every tree shares the cache)
# and the version of each TOOL it runs. A change in any of them gives a new
# key, with nothing to bump by hand; what the recipe uses must be in it.

# shellcheck source=scripts/lib/cache.sh
source "$(dirname "${BASH_SOURCE[0]}")/cache.sh"

cached_build_log() {
    echo "cached-build: $*" >&2
}

# The versions of the TOOLs, one a line: of the Debian package that holds
# each, which names the build exactly (MinGW-w64's gcc --version says only
# "12-win32"), else the first line of its --version.
build_tool_versions() { # TOOL...
    local tool path package
    for tool; do
        path=$(command -v "$tool") || { cached_build_log "$tool is not installed"; return 1; }
        package=$(dpkg -S "$(readlink -f "$path")" 2>/dev/null | cut -d: -f1) || package=
        if [ -n "$package" ]; then
            echo "$tool: $(dpkg-query -W -f='${Package} ${Version}' "$package")"
        else
            echo "$tool: $("$tool" --version | head -n 1)"
        fi
    done
}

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

cached_build_prefix() { # KEY WHAT BUILD_FUNCTION SOURCE_COMMAND...
    local prefix
    prefix=$(cache_prefix "$1")
    shift
    ! cache_made "$prefix" || cached_build_log "cached: $prefix"
    cache_once "$prefix" cached_build_into "$prefix" "$@" || return 1
    echo "$prefix"
}

cached_build_into() { # PREFIX WHAT BUILD_FUNCTION SOURCE_COMMAND...
    local prefix=$1 what=$2 build=$3
    shift 3
    local source
    source=$("$@") || return 1
    local work
    work=$(mktemp -d "$VELMORA6_CACHE/build.XXXXXX")
    local started=$SECONDS
    cached_build_log "building $what into $prefix (log: $work/build.log)"
    # A proof belongs to the bytes it compared.
    rm -rf "$prefix.proof"
    if ! "$build" "$source" "$work/build" "$prefix" >"$work/build.log" 2>&1; then
        tail -n 40 "$work/build.log" >&2
        cached_build_log "building $what failed; the whole log is $work/build.log"
        return 1
    fi
    rm -rf "$work"
    cached_build_log "built $what in $((SECONDS - started)) s"
}
