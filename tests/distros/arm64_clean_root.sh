#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: arm64_clean_root.sh SOURCE_DIR DEB ROOT
# Makes ROOT afresh, a clean Debian 12 root for arm64 (the default set of
# packages and nothing else), and installs the released arm64 package there
# as a user does, with apt under qemu: apt must find everything the package
# needs from its Depends alone. Exits 77 (a skip) when the Debian mirror
# cannot be reached.
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 SOURCE_DIR DEB ROOT" >&2; exit 2; }
source "$1/scripts/lib/deps.sh"
source "$1/scripts/lib/sdl2.sh"
source "$1/scripts/lib/debian-root.sh"
deb=$2 root=$3
[ -f "$deb" ] || { echo "FAIL: $deb: no such file (bash scripts/release.sh makes it)" >&2; exit 1; }

rm -rf "$root"
status=0
debian_root bookworm arm64 "$root" || status=$?
[ "$status" -eq 0 ] || exit "$status"
IN_ROOT_BIND="$(dirname "$(realpath "$deb")"):/mnt/release" \
    in_root "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y "/mnt/release/$(basename "$deb")"
echo "installed in $root: $(debian_root_sdl_version "$root")"
