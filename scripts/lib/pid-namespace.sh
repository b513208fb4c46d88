# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Sourced by a test script that must leave nothing behind, however it ends.
#
#   in_pid_namespace SCRIPT ARG...
#
# unless this shell is PID 1 already, runs SCRIPT ARG... again with bash as
# PID 1 of a PID namespace, with a mount namespace and /proc of its own, and
# exits with its status. When it ends, the kernel kills whatever is left
# there, and its mounts go with it. unshare ignores SIGTERM while it waits, so
# the calling shell, the test's process, takes CTest's SIGTERM and kills
# unshare, and unshare dies with that shell (--pdeathsig) when SIGKILL ends
# it; either way --kill-child then kills PID 1. Needs root.
#
#   in_user_namespace SCRIPT ARG...
#
# does the same, unless this is that run already, in a user namespace of its
# own too, for root and an ordinary user alike: uid and gid 0 there are the caller's, and 1 to N-1 the first
# block of N subordinate ids that /etc/subuid and /etc/subgid give the caller,
# so that root of the namespace can mount there and be another user. It
# fails, saying why, where the caller has no subordinate ids or the machine
# no user namespaces.
in_pid_namespace() { # SCRIPT ARG...
    [ $$ -ne 1 ] || return 0
    pid_namespace_run unshare --pid --fork --kill-child --mount-proc -- bash "$@"
}

in_user_namespace() { # SCRIPT ARG...
    # Marked, not told by PID 1: a caller's own PID namespace is no user
    # namespace of this script's.
    if [ -n "${IN_USER_NAMESPACE:-}" ]; then
        unset IN_USER_NAMESPACE
        return 0
    fi
    local user uids gids
    user=$(id -un)
    # getsubids, not unshare's --map-auto: util-linux 2.38 gives root the
    # block of whichever user /etc/subuid names first.
    uids=$(getsubids "$user" 2>/dev/null | awk 'NR == 1 { print $3 "," $4 }')
    gids=$(getsubids -g "$user" 2>/dev/null | awk 'NR == 1 { print $3 "," $4 }')
    if [ -z "$uids" ] || [ -z "$gids" ]; then
        echo "FAIL: $user has no subordinate ids in /etc/subuid and /etc/subgid (usermod --add-subuids, --add-subgids; getsubids from uidmap)" >&2
        exit 1
    fi
    local map=(--map-root-user "--map-users=${uids%,*},1,$((${uids#*,} - 1))"
        "--map-groups=${gids%,*},1,$((${gids#*,} - 1))")
    if ! unshare --user "${map[@]}" true; then
        echo "FAIL: no user namespace with $user's subordinate ids here (above)" >&2
        exit 1
    fi
    IN_USER_NAMESPACE=1 pid_namespace_run unshare --user "${map[@]}" --pid --fork --kill-child --mount-proc -- bash "$@"
}

pid_namespace_run() { # UNSHARE_COMMAND...
    setpriv --pdeathsig KILL "$@" &
    pid_namespace=$!
    trap 'kill -KILL "$pid_namespace" 2>/dev/null; exit 143' TERM INT HUP
    local status=0
    wait "$pid_namespace" || status=$?
    exit "$status"
}
