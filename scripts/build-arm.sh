#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: bash scripts/build-arm.sh ARCH [--tests]
#
# Cross-builds the Linux program for ARCH (arm64 or armhf) with Debian's
# cross compiler, an ordinary package of this machine's own architecture,
# against a Debian 12 sysroot of ARCH: no foreign architecture is added to
# this machine, and nothing of it is upgraded. The sysroot (SDL2's development
# files, GoogleTest, Mesa for the window tests, and what they depend on) is
# unpacked from Debian's packages without emulation, chroot or root, and
# cached (scripts/lib/sysroot.sh); it is left in build/roots/ARCH/.
#
# Then packages it as the amd64 program is packaged, its Depends read off the
# sysroot's own libraries and package database, and leaves
# build/ARCH/velmora6_VERSION_ARCH.deb. With --tests it builds the unit and
# SDL tests instead (preset ARCH-tests, build/ARCH-tests/), which
# `ctest --preset ARCH-tests` runs under qemu. Prints the sysroot on its last
# line. Needs no root: dpkg-shlibdeps runs in a private mount namespace
# (`unshare -rm`, a user namespace of its own, when not root).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/deps.sh
source scripts/lib/debian.sh
source scripts/lib/sysroot.sh

arch=${1:-}
tests=0
case ${2:-} in
--tests) tests=1 ;;
"") ;;
*) arch= ;;
esac
case $arch in
arm64 | armhf) triplet=$(debian_triplet "$arch") ;;
*)
    echo "usage: $0 arm64|armhf [--tests]" >&2
    exit 2
    ;;
esac
# qemu runs the icon generator built for the target (no binfmt_misc needed).
install_missing cmake make dpkg-dev file librsvg2-bin qemu-user-static util-linux \
    "g++-$triplet"

# What the sysroot holds: the same list for the release build, the tests and
# the ARM tests' own sysroot (tests/e2e/CMakeLists.txt), so that one cached
# sysroot serves them all.
root=$PWD/build/roots/$arch
# A root of another making (mmdebstrap's, before) is replaced.
[ -f "$root/.velmora6-sysroot" ] || rm -rf "$root"
sysroot bookworm "$arch" "$root" libsdl2-dev libgtest-dev libgl1-mesa-dri

if [ "$tests" -eq 1 ]; then
    cmake --preset "$arch-tests" -DCMAKE_SYSROOT="$root" >/dev/null
    cmake --build --preset "$arch-tests" -j "$(nproc)"
else
    cmake --preset "$arch" -DCMAKE_SYSROOT="$root" >/dev/null
    cmake --build --preset "$arch" -j "$(nproc)"
    # dpkg-shlibdeps finds the libraries the program needs in the multiarch
    # folder of this machine's own file system, and the packages that ship
    # them in the package database: in a mount namespace of its own, the
    # sysroot's library folder is laid over this machine's (which holds only
    # the cross linker's scripts) and the sysroot's database is the one it
    # asks. Root gets the namespace as it is; anyone else in a user namespace
    # of their own, as root there.
    [ -d "/usr/lib/$triplet" ] || { echo "no /usr/lib/$triplet to lay the sysroot's libraries over" >&2; exit 1; }
    namespace=(unshare --mount --propagation private)
    [ "$(id -u)" -eq 0 ] || namespace=(unshare --map-root-user --mount --propagation private)
    # shellcheck disable=SC2016 # the inner shell expands them
    "${namespace[@]}" -- \
        bash -c 'mount --bind "$1" "$2" && shift 2 && exec "$@"' - "$root/usr/lib/$triplet" "/usr/lib/$triplet" \
        env DEB_HOST_ARCH="$arch" DPKG_ADMINDIR="$root/var/lib/dpkg" \
        cpack -G DEB --config "build/$arch/CPackConfig.cmake" -B "build/$arch" >/dev/null
    ls "build/$arch"/*.deb
fi
echo "$root"
