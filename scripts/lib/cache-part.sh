#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: bash scripts/lib/cache-part.sh PART...
# For a forge's cache of the project's cache folder, kept in the parts that
# scripts/lib/cache.sh names (builds, wine, roots, apt), which change apart
# from each other. Prints for each PART, in the form of $GITHUB_OUTPUT,
# `PART-paths` (its paths, one a line), `PART-held` (how many entries it
# holds) and `PART-key` (velmora6-PART-HASH). HASH is made from the names of
# what the part holds now, and each name there already carries
# the key of what made it (a hash of SDL2's recipe and tools, of the Wine
# template's settings, of a root's package versions; a package's version):
# the key changes exactly when something in the part was made anew, and a
# part that did not change need not be saved again.
set -euo pipefail
source "$(dirname "$0")/cache.sh"

# The paths as patterns (cache.sh knows them), the same on a runner that has
# none of them yet as after a run: the forge matches a saved cache on its
# paths too.
patterns_of() { # PART: sets patterns
    cache_part_patterns "$1" && return
    echo "usage: $0 builds|wine|roots|apt..." >&2
    exit 2
}

# Names alone, not contents: a tarball of a gigabyte is not read again to be
# named. For apt's part, the packages' file names (name, version, arch).
names_of() { # PART PATTERN...
    local part=$1 path
    shift
    # shellcheck disable=SC2068 # the patterns are globbed here on purpose
    for path in $@; do
        [ -e "$path" ] || continue
        case $part in
        apt) find "$path" -name '*.deb' ;;
        *) case $path in *.lock | *.lock-*) ;; *) echo "$path" ;; esac ;;
        esac
        [ "$path" != src ] || printf '%s\n' src/*
    done | LC_ALL=C sort
}

[ $# -gt 0 ] || patterns_of ""
for part in "$@"; do patterns_of "$part"; done
mkdir -p "$VELMORA6_CACHE"
cd "$VELMORA6_CACHE"
shopt -s nullglob
for part in "$@"; do
    patterns_of "$part"
    echo "$part-paths<<EOF"
    printf "$VELMORA6_CACHE/%s\n" "${patterns[@]}"
    echo "EOF"
    names=$(names_of "$part" "${patterns[@]}")
    echo "$part-key=velmora6-$part-$(printf '%s' "$names" | sha256sum | cut -c1-16)"
    echo "$part-held=$(printf '%s' "$names" | grep -c .)"
done
