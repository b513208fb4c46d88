#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: make.sh SOURCE_DIR
# Makes the release folder (SOURCE_DIR/build/release-files) with
# scripts/release.sh --allow-dirty, unless it already holds a release of the
# work tree's tracked files as they are now: the git tree of those files is
# kept beside the folder, so that a second label run in the same state costs
# nothing. Untracked files are no part of a release, nor of that tree.
# VELMORA6_RELEASE_PARTS, where set (by `scripts/test.sh -L LABEL`), names the
# parts of release.sh --only to make: a folder holding those of the same tree,
# or the whole release, serves as it is.
set -euo pipefail
source "$(dirname "$0")/../support/shell/common.sh"
[ $# -eq 1 ] || fail "usage: $0 SOURCE_DIR"
cd "$1"
stash=$(git stash create)
tree=$(git rev-parse "${stash:-HEAD}^{tree}")
read -ra parts <<<"${VELMORA6_RELEASE_PARTS:-}"
stamp=build/release-files.tree
# The stamp: the tree, then the parts made ("all" for a release).
read -ra made <<<"$(cat "$stamp" 2>/dev/null || true)"
if [ -f build/release-files/SHA256SUMS ] && [ "${made[0]:-}" = "$tree" ]; then
    have=" ${made[*]:1} "
    missing=()
    for part in "${parts[@]:-all}"; do
        [[ $have == *" all "* || $have == *" $part "* ]] || missing+=("$part")
    done
    if [ ${#missing[@]} -eq 0 ]; then
        echo "build/release-files already holds ${made[*]:1} of tree $tree"
        exit 0
    fi
fi
rm -f "$stamp"
if [ ${#parts[@]} -gt 0 ]; then
    bash scripts/release.sh --allow-dirty --only "${parts[@]}"
    echo "$tree ${parts[*]}" >"$stamp"
else
    bash scripts/release.sh --allow-dirty
    echo "$tree all" >"$stamp"
fi
