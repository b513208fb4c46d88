# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Sourced first, with the arguments as they came, by the scripts that run a
# root (distro_run.sh, newcomer_run.sh), once they have checked those. A root
# is unpacked and entered with chroot, which needs root. The script runs again
# as PID 1 of a PID namespace (scripts/lib/pid-namespace.sh): when it ends,
# the kernel kills whatever is left there, and its mounts (a fresh /proc, the
# scratch folder) go with it. There it sources what the scripts share (the
# tests' common.sh, and deps.sh, sdl2.sh and debian-root.sh of the source
# tree, top).
if [ "$(id -u)" -ne 0 ]; then
    echo "FAIL: a root is unpacked and entered with chroot, which needs root"
    exit 1
fi
top=$(cd "$(dirname "$0")/../.." && pwd)
source "$top/scripts/lib/pid-namespace.sh"
in_pid_namespace "$0" "$@"
source "$(dirname "$0")/../support/common.sh"
source "$top/scripts/lib/deps.sh"
source "$top/scripts/lib/sdl2.sh"
source "$top/scripts/lib/debian-root.sh"
