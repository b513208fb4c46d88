#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: deb_lint.sh CPACK CPACK_CONFIG VERSION
#        deb_lint.sh --deb DEB VERSION
# Makes the Debian package (or takes DEB, a package as released) and puts it
# through the checkers a distribution runs: lintian on the package, which
# must tag nothing at all, its informational and pedantic tags included;
# appstreamcli on the unpacked tree (the metadata, and the desktop entry it
# launches), which must find no error or warning (its lesser notes are
# shown); desktop-file-validate on the entry, which must say nothing. The package, its changelog and its metadata must all say VERSION.
set -euo pipefail
source "$(dirname "$0")/../support/shell/common.sh"
[ $# -eq 3 ] || fail "usage: $0 CPACK CPACK_CONFIG VERSION, or $0 --deb DEB VERSION"
version=$3
need_tool lintian lintian
need_tool appstreamcli appstream
if [ "$1" = --deb ]; then
    deb=$2
    [ -f "$deb" ] || fail "$deb: no such file (bash scripts/release.sh makes it)"
else
    make_deb "$1" "$2"
fi

# Lintian warns on stderr when run as root, as CI runs it. It leaves its
# temporary databases (mldbm-*) behind: in the scratch folder, they go with it.
mkdir "$scratch/lintian-tmp"
report=$(TMPDIR=$scratch/lintian-tmp lintian --info --pedantic --fail-on error,warning,info,pedantic "$deb" \
    2> >(grep -v '^running with root privileges' >&2)) || fail "lintian: $report"
echo "lintian: ${report:-no tags}"

root=$scratch/root
dpkg-deb --extract "$deb" "$root"
report=$(appstreamcli validate-tree --no-net --pedantic "$root" 2>&1) || fail "appstreamcli: $report"
echo "appstreamcli validate-tree: $report"

validate_desktop_entry "$root/usr/share/applications/velmora6.desktop"
echo "desktop-file-validate: no complaint"

zcat "$root/usr/share/doc/velmora6/changelog.gz" >"$scratch/changelog"
for found in "Version field: $(dpkg-deb --field "$deb" Version)" \
    "changelog: $(dpkg-parsechangelog --file "$scratch/changelog" --show-field Version)" \
    "metadata: $(sed -nE 's/.*<release version="([^"]*)".*/\1/p' "$root"/usr/share/metainfo/*.xml | head -n 1)"; do
    [ "${found#*: }" = "$version" ] || fail "the package's $found, not $version"
done
echo "version $version in the Version field, the changelog and the metadata"
