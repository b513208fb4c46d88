# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Sourced first, with the arguments as they came, by the scripts that run a
# root (distro_run.sh, newcomer_run.sh), once they have checked those. A root
# is unpacked and entered with chroot, which needs root. The script runs again
# as PID 1 of a PID namespace: when it ends, the kernel kills whatever is left
# there, and its mounts (a fresh /proc, the scratch folder) go with it.
# unshare ignores SIGTERM while it waits, so this shell, the test's process,
# takes CTest's SIGTERM and kills unshare, and unshare dies with this shell
# (--pdeathsig) when SIGKILL ends it; either way --kill-child then kills
# PID 1. There it sources what the scripts share (the tests' common.sh, and
# deps.sh, sdl2.sh and debian-root.sh of the source tree, top).
if [ "$(id -u)" -ne 0 ]; then
    echo "FAIL: a root is unpacked and entered with chroot, which needs root"
    exit 1
fi
if [ $$ -ne 1 ]; then
    setpriv --pdeathsig KILL unshare --pid --fork --kill-child --mount-proc -- bash "$0" "$@" &
    namespace=$!
    trap 'kill -KILL "$namespace" 2>/dev/null; exit 143' TERM INT HUP
    status=0
    wait "$namespace" || status=$?
    exit "$status"
fi
source "$(dirname "$0")/../support/common.sh"
top=$(cd "$(dirname "$0")/../.." && pwd)
source "$top/scripts/lib/deps.sh"
source "$top/scripts/lib/sdl2.sh"
source "$top/scripts/lib/debian-root.sh"
