#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: release_files.sh RELEASE_DIR VERSION
# The release folder as scripts/release.sh leaves it: the source archive, the
# packages (the Debian package for this machine's architecture and for arm64
# and armhf, the Windows zip, the page's zip), a bill of materials for each
# package and SHA256SUMS, all named after VERSION and nothing else; each Debian
# package's Architecture field is the one its name gives; `sha256sum -c` passes on SHA256SUMS,
# which names every other file; the source archive is `git archive` of a
# commit, under one folder named like itself; each zip unpacks to one folder
# named like itself.
set -euo pipefail
source "$(dirname "$0")/../support/shell/common.sh"
[ $# -eq 2 ] || fail "usage: $0 RELEASE_DIR VERSION"
dir=$1 version=$2
need_tool sha256sum coreutils
need_tool unzip unzip
[ -d "$dir" ] || fail "$dir: no such folder (bash scripts/release.sh makes it)"

debs=()
for arch in "$(dpkg --print-architecture)" arm64 armhf; do
    debs+=("velmora6_${version}_$arch.deb")
done
expected=$(LC_ALL=C sort <<EOF2
SHA256SUMS
velmora6-$version.tar.gz
$(printf '%s\n' "${debs[@]}" "${debs[@]/%/.cdx.json}")
velmora6-$version-win64.zip
velmora6-$version-win64.zip.cdx.json
velmora6-$version-web.zip
velmora6-$version-web.zip.cdx.json
EOF2
)
found=$(cd "$dir" && find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort)
[ "$found" = "$expected" ] || fail "$dir holds:"$'\n'"$found"$'\n'"expected:"$'\n'"$expected"

report=$(cd "$dir" && sha256sum --check --strict SHA256SUMS 2>&1) || fail "sha256sum -c SHA256SUMS: $report"
listed=$(sed -E 's/^[0-9a-f]{64}  //' "$dir/SHA256SUMS" | LC_ALL=C sort)
[ "$listed" = "$(grep -vx SHA256SUMS <<<"$expected")" ] || fail "SHA256SUMS lists:"$'\n'"$listed"
echo "ok      sha256sum -c SHA256SUMS:" "${report//$'\n'/ }"

source_archive=$dir/velmora6-$version.tar.gz
gzip -dc "$source_archive" >"$scratch/source.tar" || fail "$source_archive is not gzip"
commit=$(git get-tar-commit-id <"$scratch/source.tar") || fail "$source_archive is not a git archive of a commit"
tops=$(tar -tzf "$source_archive" | cut -d/ -f1 | sort -u)
[ "$tops" = "velmora6-$version" ] || fail "$source_archive's top folders: $tops"
echo "ok      velmora6-$version.tar.gz: git archive of $commit, under velmora6-$version/"

for zip in "$dir"/*.zip; do
    top=$(basename "$zip" .zip)
    listing=$(unzip -Z1 "$zip" 2>&1) || fail "unzip -Z1 $(basename "$zip"): $listing"
    [ -n "$listing" ] || fail "$(basename "$zip") is empty"
    others=()
    while IFS= read -r member; do
        [[ $member == "$top"/* ]] || others+=("$member")
    done <<<"$listing"
    [ ${#others[@]} -eq 0 ] || fail "$(basename "$zip") holds files outside $top/: ${others[*]}"
done
echo "ok      each zip unpacks to one folder named like itself"

for deb in "${debs[@]}"; do
    arch=${deb%.deb}
    arch=${arch##*_}
    [ "$(dpkg-deb --field "$dir/$deb" Version)" = "$version" ] || fail "$deb's Version is not $version"
    [ "$(dpkg-deb --field "$dir/$deb" Architecture)" = "$arch" ] || fail "$deb's Architecture is not $arch"
    echo "ok      $deb: Version $version, Architecture $arch"
done
