#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: sbom_check.sh RELEASE_DIR PACKAGES_DIR
# Checks each bill of materials in the release folder with validate_sbom.mjs
# (CycloneDX's own validator, from the npm packages pinned in PACKAGES_DIR),
# against the files each package really holds and the SDL2 version this
# machine builds with (its libsdl2-dev). The .deb's bill must also name every
# package its Depends field names, the ones no library link shows included.
set -euo pipefail
source "$(dirname "$0")/common.sh"
[ $# -eq 2 ] || fail "usage: $0 RELEASE_DIR PACKAGES_DIR"
dir=$1 packages=$2
need_tool node nodejs
need_tool dpkg-deb dpkg
[ -d "$packages/node_modules/@cyclonedx/cyclonedx-library" ] ||
    fail "no CycloneDX validator in $packages/node_modules: run npm ci there"

sdl2=$(dpkg-query -W -f='${Version}' libsdl2-dev) || fail "libsdl2-dev is not installed"
sdl2=${sdl2#*:}
sdl2=${sdl2%%[-+~]*}

# What each package holds, as paths the bills name: the .deb's from its root,
# a zip's below its one top folder.
contents=$scratch/contents
shopt -s nullglob
for deb in "$dir"/*.deb; do
    dpkg-deb --fsys-tarfile "$deb" | tar -tv | sed -nE 's|^-.* \./(.*)$|\1|p' |
        sed "s|^|$(basename "$deb")\t|" >>"$contents"
done
for zip in "$dir"/*.zip; do
    unzip -Z1 "$zip" | grep -v '/$' | sed -E "s|^[^/]+/|$(basename "$zip")\t|" >>"$contents"
done
shopt -u nullglob
node "$(dirname "$0")/validate_sbom.mjs" "$dir" "$packages" "$sdl2" "$contents"

for deb in "$dir"/*.deb; do
    named=$(python3 -c 'import json, sys
bill = json.load(open(sys.argv[1]))
def walk(components):
    for c in components:
        yield c["name"]
        yield from walk(c.get("components", []))
print("\n".join(walk(bill.get("components", []))))' "$deb.cdx.json")
    for package in $(dpkg-deb --field "$deb" Depends | sed -E 's/\([^)]*\)//g; s/[,|]/ /g'); do
        grep -qx "$package" <<<"$named" || fail "$(basename "$deb").cdx.json names no $package, which Depends names"
    done
    echo "ok      $(basename "$deb").cdx.json: names every package of Depends: $(dpkg-deb --field "$deb" Depends)"
done
