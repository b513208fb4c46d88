#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: dirty_tree.sh
# scripts/release.sh makes a release only of what is committed: in a
# repository with a tracked file changed, it stops before building anything,
# names the change and says how to go on, and leaves no release folder behind.
# The repository is a small one of its own: this tree's release.sh and the
# scripts beside it that it sources, and one more file, committed, then changed.
set -euo pipefail
source "$(dirname "$0")/../support/shell/common.sh"
[ $# -eq 0 ] || fail "usage: $0"
need_tool git git
source_tree=$(dirname "$0")/../..

repository=$scratch/velmora6
mkdir -p "$repository/scripts"
cp "$source_tree/scripts/release.sh" "$repository/scripts/"
cp -r "$source_tree/scripts/lib" "$repository/scripts/"
echo "committed" >"$repository/CHANGELOG.md"
git -C "$repository" init --quiet
git -C "$repository" add .
git -C "$repository" -c user.name=test -c user.email=test@localhost commit --quiet -m "the tree"
echo "a change not yet committed" >>"$repository/CHANGELOG.md"

status=0
(cd "$repository" && bash scripts/release.sh) >"$scratch/release.log" 2>&1 || status=$?
[ "$status" -eq 1 ] || { cat "$scratch/release.log" >&2; fail "release.sh exited with $status, not 1"; }
for said in " M CHANGELOG.md" "uncommitted changes" "--allow-dirty"; do
    grep -qF -- "$said" "$scratch/release.log" ||
        { cat "$scratch/release.log" >&2; fail "release.sh did not say \"$said\""; }
done
[ ! -e "$repository/build" ] || fail "release.sh left $(cd "$repository" && find build -maxdepth 1 | tr '\n' ' ')"
echo "ok      release.sh stops on a changed tracked file: $(tail -n 1 "$scratch/release.log")"
