#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: bash scripts/build-arm.sh ARCH [--tests | --sysroot DEST]
#
# Cross-builds the Linux program for ARCH (arm64 or armhf) with Debian's
# cross compiler, an ordinary package of this machine's own architecture,
# against a Debian 12 sysroot of ARCH: no foreign architecture is added to
# this machine, and nothing of it is upgraded. The sysroot is a multiarch
# Debian root made by mmdebstrap, ARCH beside this machine's own (SDL2's
# development files, GoogleTest, Mesa for the window tests, and what they
# depend on, of ARCH), and cached (scripts/lib/debian/sysroot.sh); it is left in
# build/roots/ARCH/.
#
# Then packages it as the amd64 program is packaged, its Depends read off the
# sysroot by the sysroot's own dpkg-shlibdeps, run inside it, with the amd64
# program's very icon files (made natively in the app preset's tree,
# build/app: nothing built for ARCH runs), and leaves
# build/ARCH/velmora6_VERSION_ARCH.deb. With --tests it builds the unit and
# SDL tests instead (preset ARCH-tests, build/ARCH-tests/), which
# `ctest --preset ARCH-tests` runs under qemu. Prints the sysroot on its last
# line. With --sysroot DEST it only leaves the sysroot in DEST (for the
# tests' own). Needs no root: user namespaces, and subordinate ids for
# mmdebstrap (scripts/lib/debian/machine.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/debian/deps.sh
source scripts/lib/debian/debian.sh
source scripts/lib/debian/sysroot.sh

arch=${1:-}
tests=0
root=$PWD/build/roots/$arch
case ${2:-}:$# in
--tests:2) tests=1 ;;
--sysroot:3) tests=sysroot root=$3 ;;
:1) ;;
*) arch= ;;
esac
case $arch in
arm64 | armhf) triplet=$(debian_triplet "$arch") ;;
*)
    echo "usage: $0 arm64|armhf [--tests | --sysroot DEST]" >&2
    exit 2
    ;;
esac

# What the sysroot holds: the same list for the release build, the tests and
# the ARM tests' own sysroots, so that one cached sysroot serves them all.
if [ "$tests" = sysroot ]; then
    install_missing "${SYSROOT_PACKAGES[@]}"
    sysroot bookworm "$arch" "$root" libsdl2-dev libgtest-dev libgl1-mesa-dri
    exit
fi
install_missing "${ARM_PACKAGES[@]}" "g++-$triplet"
sysroot bookworm "$arch" "$root" libsdl2-dev libgtest-dev libgl1-mesa-dri

# The icon is the same on every processor (cmake/LinuxDesktop.cmake).
cmake --preset app >/dev/null
cmake --build --preset app -j "$(nproc)" --target velmora6_desktop_files
icons=$PWD/build/app/packaging

if [ "$tests" -eq 1 ]; then
    cmake --preset "$arch-tests" -DCMAKE_SYSROOT="$root" -DVELMORA6_ICON_DIR="$icons" >/dev/null
    cmake --build --preset "$arch-tests" -j "$(nproc)"
else
    cmake --preset "$arch" -DCMAKE_SYSROOT="$root" -DVELMORA6_ICON_DIR="$icons" >/dev/null
    cmake --build --preset "$arch" -j "$(nproc)"
    # Depends is read off the sysroot by its own dpkg-shlibdeps, inside it
    # (scripts/lib/debian/sysroot.sh).
    sysroot_shlibdeps "$root" "$arch" \
        cpack -G DEB --config "build/$arch/CPackConfig.cmake" -B "build/$arch" >/dev/null
    ls "build/$arch"/*.deb
fi
echo "$root"
