#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: reproducible.sh RELEASE_DIR
# Builds the release of RELEASE_DIR's commit a second time, as someone else
# would: in a fresh clone in another folder, later, under another umask, time
# zone and locale. The two SHA256SUMS must be byte for byte the same. On a
# difference it says which files differ, and where: diffoscope's report when
# it is installed, else the members of each archive that differ.
#
# The commit is the one the source archive records (git get-tar-commit-id);
# the clone comes from the repository that holds it, the one this script
# lives in. The SDL2 builds come from the same cache (VELMORA6_CACHE).
set -euo pipefail
source "$(dirname "$0")/../support/shell/common.sh"
[ $# -eq 1 ] || fail "usage: $0 RELEASE_DIR"
first=$(cd "$1" && pwd)
need_tool git git
repository=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)

archives=("$first"/velmora6-*.tar.gz)
[ -f "${archives[0]}" ] || fail "no source archive in $first (bash scripts/release.sh makes it)"
# Not piped: get-tar-commit-id reads only the header, and gzip's broken pipe
# would fail the pipeline.
gzip -dc "${archives[0]}" >"$scratch/source.tar"
commit=$(git get-tar-commit-id <"$scratch/source.tar") || fail "${archives[0]} records no commit"

# A local clone copies the object store, so a commit made by --allow-dirty
# (git stash create, referenced by no branch) is there too.
clone=$scratch/elsewhere/velmora6
git clone --quiet --no-checkout "$repository" "$clone"
git -C "$clone" -c advice.detachedHead=false checkout --quiet "$commit" ||
    fail "$commit is not in $repository"

started=$SECONDS
(
    cd "$clone"
    umask 077
    export TZ=Pacific/Kiritimati LANG=C.UTF-8 LC_ALL=C.UTF-8
    bash scripts/release.sh
) >"$scratch/release.log" 2>&1 || { tail -n 40 "$scratch/release.log" >&2; fail "the second release build failed"; }
second=$clone/build/release-files
echo "second build of $commit in $clone: $((SECONDS - started)) s"

if cmp -s "$first/SHA256SUMS" "$second/SHA256SUMS"; then
    echo "ok      the same SHA256SUMS:"
    sed 's/^/          /' "$first/SHA256SUMS"
    exit 0
fi

echo "FAIL: the two builds' SHA256SUMS differ:" >&2
diff "$first/SHA256SUMS" "$second/SHA256SUMS" >&2 || true
differing=$({ diff <(sort -k2 "$first/SHA256SUMS") <(sort -k2 "$second/SHA256SUMS") || true; } |
    sed -nE 's/^[<>] [0-9a-f]{64}  (.*)$/\1/p' | sort -u)
for file in $differing; do
    if [ ! -f "$first/$file" ] || [ ! -f "$second/$file" ]; then
        echo "$file: only in one build" >&2
        continue
    fi
    echo "== $file" >&2
    if command -v diffoscope >/dev/null; then
        diffoscope --text - "$first/$file" "$second/$file" 2>&1 | head -n 200 >&2 || true
        continue
    fi
    case $file in
    *.zip) diff <(unzip -Zv "$first/$file") <(unzip -Zv "$second/$file") | head -n 100 >&2 || true ;;
    *.tar.gz) diff <(tar -tvzf "$first/$file") <(tar -tvzf "$second/$file") | head -n 100 >&2 || true ;;
    *.deb)
        diff <(dpkg-deb --contents "$first/$file") <(dpkg-deb --contents "$second/$file") >&2 || true
        diff <(dpkg-deb --info "$first/$file") <(dpkg-deb --info "$second/$file") >&2 || true
        ;;
    *) diff "$first/$file" "$second/$file" | head -n 100 >&2 || true ;;
    esac
    echo "first differing bytes (offset, octal):" >&2
    cmp -l "$first/$file" "$second/$file" 2>/dev/null | head -n 5 >&2 || true
done
exit 1
