#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: deb_depends.sh CPACK CPACK_CONFIG
# Makes the Debian package in a scratch directory and reads it back: Depends,
# worked out from the libraries the program links, must name SDL2's runtime
# package libsdl2-2.0-0 and no development package; the package must hold the
# program and its desktop entry. Without dpkg-shlibdeps (hidden in a mount
# namespace of its own), CPack would make the package with Depends missing
# every linked library: it must make none, and say why.
set -euo pipefail
source "$(dirname "$0")/../support/shell/common.sh"
[ $# -eq 2 ] || fail "usage: $0 CPACK CPACK_CONFIG"
make_deb "$1" "$2"

depends=$(dpkg-deb --field "$deb" Depends)
echo "$(basename "$deb"): Depends: $depends"
# Every package name the field gives, each alternative's.
source "$(dirname "$0")/../../scripts/lib/debian/debian.sh"
names=$(debian_depends "$depends" | cut -f1 | tr ' ' '\n') || fail "a Depends entry without a package name"
grep -qx 'libsdl2-2\.0-0' <<<"$names" || fail "Depends does not name libsdl2-2.0-0"
if dev=$(grep -E -- '-dev$' <<<"$names"); then
    fail "Depends names development packages: $dev"
fi

contents=$(dpkg-deb --contents "$deb")
for path in ./usr/bin/velmora6 ./usr/share/applications/velmora6.desktop; do
    grep -qE "[[:space:]]${path//./\\.}\$" <<<"$contents" || fail "the package lacks $path"
done

without=$scratch/without-shlibdeps
mkdir -p "$without"
shlibdeps=$(command -v dpkg-shlibdeps)
status=0
# shellcheck disable=SC2016 # expanded by that sh
unshare --map-root-user --mount sh -c 'mount --bind /dev/null "$0" && exec "$@"' "$shlibdeps" \
    "$1" -G DEB --config "$2" -B "$without" >"$without/cpack.log" 2>&1 || status=$?
[ "$status" -ne 0 ] || fail "without dpkg-shlibdeps, cpack made a package: $(ls "$without"/*.deb 2>/dev/null)"
grep -q "which is missing (Debian: dpkg-dev)" "$without/cpack.log" ||
    { cat "$without/cpack.log" >&2; fail "without dpkg-shlibdeps, cpack failed for another reason (above)"; }
echo "without dpkg-shlibdeps: no package, and cpack says why"
