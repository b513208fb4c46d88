#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: build_paths.sh RELEASE_DIR
# No file that a package in the release folder holds names a folder of the
# machine that built it: neither the build tree that RELEASE_DIR lies in (the
# release's work folder among them) nor the cache that the cross builds'
# SDL2 comes from (scripts/lib/sdl2.sh). Such a name would make the release
# depend on where it was built; compilers leave them in debug information
# and in assertions' file names.
set -euo pipefail
source "$(dirname "$0")/../support/shell/common.sh"
need_tool strings binutils
[ $# -eq 1 ] || fail "usage: $0 RELEASE_DIR"
[ -d "$1" ] || fail "$1: no such folder (bash scripts/release.sh makes it)"
dir=$(cd "$1" && pwd)
build_tree=$(dirname "$dir")
source "$(dirname "$0")/../../scripts/lib/cache.sh"
cache=$VELMORA6_CACHE

shopt -s nullglob
packages=("$dir"/*.deb "$dir"/*.zip)
shopt -u nullglob
[ ${#packages[@]} -gt 0 ] || fail "no package in $dir"
found=0
for package in "${packages[@]}"; do
    name=$(basename "$package")
    unpack_package "$package" "$scratch/$name"
    while IFS= read -r -d '' file; do
        for folder in "$build_tree" "$cache"; do
            if grep -qaF -- "$folder" "$file"; then
                echo "FAIL: $name: ${file#"$scratch/$name/"} names $folder:" >&2
                strings -n 8 "$file" | grep -F -- "$folder" | head -n 1 | cut -c1-200 >&2
                found=$((found + 1))
            fi
        done
    done < <(find "$scratch/$name" -type f -print0)
done
[ "$found" -eq 0 ] || fail "$found files name a folder of the machine that built them"
echo "ok      no file in ${#packages[@]} packages names $build_tree or $cache"
