# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Sourced first by the scripts that run a root (distro_run.sh,
# newcomer_run.sh), once they have checked their arguments and set row (how
# their lines start), suite, arch and root_packages: the clean root they
# start from. It finds that root's tarball, made if need be
# (scripts/lib/debian/debian-root.sh), and exports DEBIAN_ROOT_TARBALL and
# DEBIAN_ROOT_KEY; with the mirror out of reach and nothing cached it skips
# (77). Then the script runs again as PID 1 of a PID namespace, in a user
# namespace where it is root and the root's other users are its subordinate
# ids (in_pid_namespace --ids, scripts/lib/debian/pid-namespace.sh): there a root is
# unpacked and entered with chroot, and no real root is needed. When it ends,
# the kernel kills whatever is left there, and its mounts (a fresh /proc, the
# scratch folder) go with it. Both times it sources what the scripts share
# (the tests' common.sh, and deps.sh, debian-root.sh and pid-namespace.sh of
# the source tree, top).
top=$(cd "$(dirname "$0")/../.." && pwd)
source "$(dirname "$0")/../support/shell/common.sh"
source "$top/scripts/lib/debian/deps.sh"
source "$top/scripts/lib/debian/debian-root.sh"
source "$top/scripts/lib/debian/pid-namespace.sh"
if [ $$ -ne 1 ]; then
    # Made here, where mmdebstrap can map the subordinate ids.
    status=0
    # shellcheck disable=SC2154 # the sourcing script's, as row below
    debian_root_tarball "$suite" "$arch" "${root_packages[@]}" || status=$?
    # shellcheck disable=SC2154
    [ "$status" -ne 77 ] || skip "$row: no answer from the Debian mirror ($DEBIAN_APT_UNREACHED) and no $suite $arch root is cached"
    [ "$status" -eq 0 ] || fail "$row: no clean $suite $arch root (the cause above)"
    root_unreached=$DEBIAN_APT_UNREACHED
    export DEBIAN_ROOT_TARBALL DEBIAN_ROOT_KEY root_unreached
else
    DEBIAN_APT_UNREACHED=$root_unreached
fi
in_pid_namespace --ids "$0" "$@"
