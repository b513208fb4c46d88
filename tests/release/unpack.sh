#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: unpack.sh RELEASE_DIR DEST
# Unpacks what the platforms' tests run as it ships into DEST, made anew:
# each zip (the Windows program, the page) into the folder it holds, and each
# ARM Debian package into DEST/velmora6_VERSION_ARCH/.
set -euo pipefail
source "$(dirname "$0")/../support/shell/common.sh"
[ $# -eq 2 ] || fail "usage: $0 RELEASE_DIR DEST"
files=$1 dest=$2
need_tool unzip unzip
rm -rf "$dest"
mkdir -p "$dest"
shopt -s nullglob
zips=("$files"/*.zip)
arm_debs=("$files"/velmora6_*_arm*.deb)
# A label's run alone makes only the files it runs (make.sh).
if [ -n "${VELMORA6_RELEASE_PARTS:-}" ]; then
    [ $((${#zips[@]} + ${#arm_debs[@]})) -gt 0 ] || fail "$files holds no zip and no ARM package"
elif [ ${#zips[@]} -eq 0 ] || [ ${#arm_debs[@]} -eq 0 ]; then
    fail "$files holds no zips or no ARM packages"
fi
for zip in "${zips[@]}"; do
    unzip -q "$zip" -d "$dest"
done
for deb in "${arm_debs[@]}"; do
    dpkg-deb --extract "$deb" "$dest/$(basename "$deb" .deb)"
done
ls "$dest"
