#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: make.sh SOURCE_DIR
# Makes the release folder (SOURCE_DIR/build/release-files) with
# scripts/release.sh --allow-dirty, unless it already holds a release of the
# work tree's tracked files as they are now: the git tree of those files is
# kept beside the folder, so that a second label run in the same state costs
# nothing. Untracked files are no part of a release, nor of that tree.
set -euo pipefail
source "$(dirname "$0")/../support/common.sh"
[ $# -eq 1 ] || fail "usage: $0 SOURCE_DIR"
cd "$1"
stash=$(git stash create)
tree=$(git rev-parse "${stash:-HEAD}^{tree}")
stamp=build/release-files.tree
if [ -f build/release-files/SHA256SUMS ] && [ "$(cat "$stamp" 2>/dev/null)" = "$tree" ]; then
    echo "build/release-files already holds the release of tree $tree"
    exit 0
fi
rm -f "$stamp"
bash scripts/release.sh --allow-dirty
echo "$tree" >"$stamp"
