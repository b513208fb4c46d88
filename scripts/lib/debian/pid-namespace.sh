# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Sourced by a test script that must leave nothing behind, however it ends.
#
#   in_pid_namespace [--ids] SCRIPT ARG...
#
# unless this is that run already, runs SCRIPT ARG... again with bash as
# PID 1 of a PID namespace, with a mount namespace and /proc of its own, and
# exits with its status. When it ends, the kernel kills whatever is left
# there, and its mounts go with it. unshare ignores SIGTERM while it waits, so
# the calling shell, the test's process, takes CTest's SIGTERM and kills
# unshare, and unshare dies with that shell (--pdeathsig) when SIGKILL ends
# it; either way --kill-child then kills PID 1. Needs root, unless --ids.
#
# --ids: in a user namespace of its own too, which needs no root: the
# caller's user and group are root there, and its subordinate ids
# (subordinate_ids) the ids from 1 up, the owners of a Debian system's files
# (_apt, nobody) among them. Root takes the same path, with subordinate ids
# of its own. newuidmap, which maps those ids, can from the machine's own user
# namespace, or from another that maps them too and gives CAP_SETUID and
# CAP_SETGID: inside any other it fails at once, saying so.
in_pid_namespace() { # [--ids] SCRIPT ARG...
    # Its own run is marked, not told by PID 1, which a caller's PID
    # namespace gives too.
    if [ -n "${IN_PID_NAMESPACE:-}" ]; then
        unset IN_PID_NAMESPACE
        return 0
    fi
    local users=()
    if [ "$1" = --ids ]; then
        shift
        users=(--map-root-user)
        local ids
        ids=$(subordinate_ids -u) || exit 1
        users+=(--map-users="$ids")
        ids=$(subordinate_ids -g) || exit 1
        users+=(--map-groups="$ids")
        local why
        why=$(unshare "${users[@]}" true 2>&1) || {
            echo "FAIL: no user namespace with $(id -un)'s subordinate ids here ($why): newuidmap maps them from the machine's own user namespace, or from one that maps them and gives CAP_SETUID and CAP_SETGID" >&2
            exit 1
        }
    fi
    IN_PID_NAMESPACE=1 setpriv --pdeathsig KILL unshare "${users[@]}" --pid --fork --kill-child --mount-proc \
        -- bash "$@" &
    pid_namespace=$!
    trap 'kill -KILL "$pid_namespace" 2>/dev/null; exit 143' TERM INT HUP
    local status=0
    wait "$pid_namespace" || status=$?
    exit "$status"
}

# The caller's first block of subordinate user (-u) or group (-g) ids, as
# unshare's --map-users and --map-groups take it, mapped from id 1 up: at
# least 65536 of them, so that nobody (65534) is one. Fails, saying so, where
# there is none (Debian's adduser gives a new user a block; usermod
# --add-subuids and --add-subgids give one to any other).
subordinate_ids() { # -u|-g
    local user kind=uids option=
    user=$(id -un)
    [ "$1" = -u ] || kind=gids option=-g
    local first count
    read -r _ _ first count < <(getsubids $option "$user" 2>/dev/null) || true
    if [ -z "${count:-}" ] || [ "$count" -lt 65536 ]; then
        echo "FAIL: $user has no block of 65536 subordinate $kind (/etc/sub${kind%s}): usermod --add-sub$kind 100000-165535 $user gives one" >&2
        return 1
    fi
    echo "$first,1,$count"
}
