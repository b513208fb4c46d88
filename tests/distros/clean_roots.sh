#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: clean_roots.sh SUITE ARCH x11|x11+wayland
#
# Makes, or finds cached, the clean roots that distro_run.sh starts a row
# from: SUITE's for ARCH and, for x11+wayland, the compositor's (Weston, of
# this machine's architecture). It needs no release file, so it runs while
# the release is built: cold, a foreign root takes minutes under qemu. 77
# (a skip) only when the mirror cannot be reached and nothing is cached.
set -euo pipefail
usage="usage: $0 SUITE ARCH x11|x11+wayland"
[ $# -eq 3 ] || { echo "FAIL: $usage"; exit 1; }
suite=$1 arch=$2 displays=$3
case $displays in x11 | x11+wayland) ;; *) echo "FAIL: $usage"; exit 1 ;; esac
if [ "$(id -u)" -ne 0 ]; then
    echo "FAIL: mmdebstrap makes the roots as root"
    exit 1
fi
top=$(cd "$(dirname "$0")/../.." && pwd)
source "$top/scripts/lib/deps.sh"
source "$top/scripts/lib/sdl2.sh"
source "$top/scripts/lib/debian-root.sh"

clean_root() { # ARCH [PACKAGE...]
    local status=0
    debian_root_tarball "$suite" "$@" || status=$?
    case $status in
    0) echo "$suite $1${2:+ with ${*:2}}: $DEBIAN_ROOT_TARBALL" ;;
    77)
        echo "SKIP: $suite $1: the Debian mirror ($DEBIAN_APT_MIRROR) cannot be reached and no root is cached"
        exit 77
        ;;
    *)
        echo "FAIL: $suite $1: no clean root (the cause above)"
        exit 1
        ;;
    esac
}

clean_root "$arch"
[ "$displays" = x11 ] || clean_root "$(dpkg --print-architecture)" weston
