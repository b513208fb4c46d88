#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: bash scripts/build-arm.sh ARCH [--tests]
#
# Cross-builds the Linux program for ARCH (arm64 or armhf) with Debian's
# cross compiler, an ordinary package of this machine's own architecture,
# against a Debian 12 root of ARCH used as the sysroot: no foreign
# architecture is added to this machine, and nothing of it is upgraded. The
# root (SDL2's development files, GoogleTest, Mesa for the window tests) is
# made once by mmdebstrap, with apt run under qemu, and cached
# (scripts/lib/debian-root.sh); it is unpacked into build/roots/ARCH/.
#
# Then packages it as the amd64 program is packaged, its Depends read off the
# root's own libraries and package database, and leaves
# build/ARCH/velmora6_VERSION_ARCH.deb. With --tests it builds the unit and
# SDL tests instead (preset ARCH-tests, build/ARCH-tests/), which
# `ctest --preset ARCH-tests` runs under qemu. Prints the root on its last line.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/deps.sh
source scripts/lib/sdl2.sh
source scripts/lib/debian-root.sh

arch=${1:-}
tests=0
case ${2:-} in
--tests) tests=1 ;;
"") ;;
*) arch= ;;
esac
case $arch in
arm64) triplet=aarch64-linux-gnu ;;
armhf) triplet=arm-linux-gnueabihf ;;
*)
    echo "usage: $0 arm64|armhf [--tests]" >&2
    exit 2
    ;;
esac
install_missing cmake make dpkg-dev file librsvg2-bin mmdebstrap arch-test qemu-user-static \
    "g++-$triplet"

# What the root holds beyond Debian's default set: the same list for the
# release build and the tests, so that one cached root serves both.
root=$PWD/build/roots/$arch
rm -rf "$root"
mkdir -p build/roots
debian_root bookworm "$arch" "$root" libsdl2-dev libgtest-dev libgl1-mesa-dri

if [ "$tests" -eq 1 ]; then
    cmake --preset "$arch-tests" -DCMAKE_SYSROOT="$root" >/dev/null
    cmake --build --preset "$arch-tests" -j "$(nproc)"
else
    cmake --preset "$arch" -DCMAKE_SYSROOT="$root" >/dev/null
    cmake --build --preset "$arch" -j "$(nproc)"
    # dpkg-shlibdeps finds the libraries the program needs in the multiarch
    # folder of this machine's own file system, and the packages that ship
    # them in the package database: in a mount namespace of its own, the
    # root's library folder is laid over this machine's (which holds only the
    # cross linker's scripts) and the root's database is the one it asks.
    [ -d "/usr/lib/$triplet" ] || { echo "no /usr/lib/$triplet to lay the root's libraries over" >&2; exit 1; }
    # shellcheck disable=SC2016 # the inner shell expands them
    as_root unshare --mount --propagation private -- \
        bash -c 'mount --bind "$1" "$2" && shift 2 && exec "$@"' - "$root/usr/lib/$triplet" "/usr/lib/$triplet" \
        env DEB_HOST_ARCH="$arch" DPKG_ADMINDIR="$root/var/lib/dpkg" \
        cpack -G DEB --config "build/$arch/CPackConfig.cmake" -B "build/$arch" >/dev/null
    ls "build/$arch"/*.deb
fi
echo "$root"
