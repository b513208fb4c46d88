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
in_pid_namespace() { # SCRIPT ARG...
    [ $$ -ne 1 ] || return 0
    setpriv --pdeathsig KILL unshare --pid --fork --kill-child --mount-proc -- bash "$@" &
    pid_namespace=$!
    trap 'kill -KILL "$pid_namespace" 2>/dev/null; exit 143' TERM INT HUP
    local status=0
    wait "$pid_namespace" || status=$?
    exit "$status"
}
