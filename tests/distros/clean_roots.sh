#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: clean_roots.sh SUITE ARCH [PACKAGE...]
#
# Makes, or finds cached, the clean root of SUITE for ARCH, with the
# PACKAGEs, that distro_run.sh or newcomer_run.sh starts from. It needs no
# release file, so it runs while the release is built: cold, a foreign root
# takes minutes under qemu. It needs no root (scripts/lib/debian/debian-root.sh). 77
# (a skip) only when the mirror cannot be reached and nothing is cached;
# under CI, a failure.
set -euo pipefail
[ $# -ge 2 ] || { echo "FAIL: usage: $0 SUITE ARCH [PACKAGE...]"; exit 1; }
suite=$1 arch=$2
shift 2
source "$(dirname "$0")/../support/shell/common.sh"
top=$(cd "$(dirname "$0")/../.." && pwd)
source "$top/scripts/lib/debian/deps.sh"
source "$top/scripts/lib/debian/debian-root.sh"

status=0
debian_root_tarball "$suite" "$arch" "$@" || status=$?
case $status in
0) echo "$suite $arch: $DEBIAN_ROOT_TARBALL" ;;
77) skip "$suite $arch: no answer from the Debian mirror ($DEBIAN_APT_UNREACHED) and no root is cached" ;;
*) fail "$suite $arch: no clean root (the cause above)" ;;
esac
