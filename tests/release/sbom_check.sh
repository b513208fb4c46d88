#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: sbom_check.sh RELEASE_DIR PACKAGES_DIR [ROOTS]
# Checks each bill of materials in the release folder with validate_sbom.mjs
# (CycloneDX's own validator, from the npm packages pinned in PACKAGES_DIR),
# against the files each package really holds, the packages each .deb depends
# on, and the SDL2 version this machine builds with (its libsdl2-dev). A .deb
# of another architecture was built against a Debian root of that
# architecture: its dependencies' versions are read from ROOTS/ARCH, the
# sysroots scripts/build-arm.sh makes (scripts/lib/debian/sysroot.sh).
set -euo pipefail
source "$(dirname "$0")/../support/shell/common.sh"
[ $# -eq 2 ] || [ $# -eq 3 ] || fail "usage: $0 RELEASE_DIR PACKAGES_DIR [ROOTS]"
dir=$1 packages=$2 roots=${3:-}
source "$(dirname "$0")/../../scripts/lib/node.sh"
use_pinned_node || exit 1
[ -d "$packages/node_modules/@cyclonedx/cyclonedx-library" ] ||
    fail "no CycloneDX validator in $packages/node_modules: run npm ci there"

sdl2=$(bash "$(dirname "$0")/../../scripts/lib/sdl2.sh" version) || fail "no SDL2 version (the cause above)"
source "$(dirname "$0")/../../scripts/lib/debian/debian.sh"
sdl2=$(debian_upstream_version "$sdl2")

# What each package holds, as paths the bills name (the .deb's from its root, a
# zip's below its one top folder) with their SHA-256: each package unpacked by
# its own tool and hashed by sha256sum, apart from how the bills were written.
contents=$scratch/contents
hash_files() { # PACKAGE_NAME ROOT
    local name=$1
    (cd "$2" && find . -type f -printf '%P\0' | LC_ALL=C sort -z | xargs -0r sha256sum --) |
        sed -E "s|^([0-9a-f]{64})  (.*)\$|$name\t\2\t\1|" >>"$contents"
}
shopt -s nullglob
for package in "$dir"/*.deb "$dir"/*.zip; do
    unpack_package "$package" "$scratch/unpacked/$(basename "$package")"
    hash_files "$(basename "$package")" "$unpacked"
done
# What each .deb depends on, at the version that the package database it was
# built against has: this machine's for its own architecture, the root's for
# another. Asked with the architecture: a library installed for two prints
# both versions.
depends=$scratch/depends
touch "$depends"
host_arch=$(dpkg --print-architecture)
deb_field() { # DEB FIELD
    dpkg-deb --field "$1" "$2" 2>"$scratch/dpkg-deb.log" ||
        fail "dpkg-deb --field $(basename "$1") $2: $(cat "$scratch/dpkg-deb.log")"
}
for deb in "$dir"/*.deb; do
    arch=$(deb_field "$deb" Architecture)
    admindir=/var/lib/dpkg
    if [ "$arch" != "$host_arch" ]; then
        admindir=$roots/$arch/var/lib/dpkg
        if [ -z "$roots" ] || [ ! -d "$admindir" ]; then
            fail "$(basename "$deb") is for $arch: name the Debian roots it was built against (ROOTS)"
        fi
    fi
    # The program links SDL2 and the C library: no Depends field is a broken package.
    needs=$(deb_field "$deb" Depends)
    [ -n "$needs" ] || fail "$(basename "$deb") has no Depends field"
    names=$(debian_depends "$needs" | cut -f1 | cut -d' ' -f1) || fail "$(basename "$deb"): a Depends entry without a name"
    for name in $names; do
        # A package dpkg knows of but has not installed (in a multiarch
        # database, one installed for another architecture only) has no
        # version.
        version=$(DPKG_ADMINDIR=$admindir dpkg-query -W -f='${Version}' "$name:$arch" 2>/dev/null ||
            DPKG_ADMINDIR=$admindir dpkg-query -W -f='${Version}' "$name" 2>/dev/null) || version=
        [ -n "$version" ] || fail "$(basename "$deb") depends on $name, which $admindir does not have"
        printf '%s\t%s\t%s\n' "$(basename "$deb")" "$name" "$version" >>"$depends"
    done
done
shopt -u nullglob
node "$(dirname "$0")/validate_sbom.mjs" "$dir" "$packages" "$sdl2" "$contents" "$depends"
