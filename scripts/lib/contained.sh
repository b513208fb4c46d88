# shellcheck shell=bash
# SPDX-FileCopyrightText: 2027 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Sourced by scripts/test.sh: a command whose every process ends with it.
#
#   run_contained COMMAND...
#
# runs COMMAND and returns its status, and no process it started outlives
# it, whether it passes, fails or this shell is stopped (SIGINT, SIGTERM:
# then it returns 130 or 143). As root, where one can be made, COMMAND runs
# as the first process of a PID namespace of its own, which the kernel
# empties when that process ends. Else (an ordinary user; root in a chroot)
# COMMAND leads a process group of its own, which is ended with it: an
# ordinary user's PID namespace would need a user namespace, and one that
# maps the user alone keeps every user namespace that a test makes inside it
# from mapping the user's subordinate ids (newuidmap works only from the
# machine's own). Either way, the status is COMMAND's, whatever process group
# or terminal this shell is in.
run_contained() { # COMMAND...
    local namespace=(unshare --pid --fork --kill-child --mount-proc)
    # A signal ends the wait below at once; its trap ends the command, or,
    # come before the command has started, the check after the start does.
    local inside='' group='' stopped='' status=0
    trap 'stopped=130; [ -z "$inside" ] || kill -KILL -- "${group:-$inside}" 2>/dev/null' INT
    trap 'stopped=143; [ -z "$inside" ] || kill -KILL -- "${group:-$inside}" 2>/dev/null' TERM
    if [ "$(id -u)" -eq 0 ] && "${namespace[@]}" true 2>/dev/null; then
        # unshare ignores SIGINT and SIGTERM while it waits; killed, it takes
        # the namespace's first process along (--kill-child), and the kernel
        # every other process in the namespace with it.
        "${namespace[@]}" "$@" </dev/null &
        inside=$!
    else
        echo "No PID namespace for $(id -un) here: the processes of the command's own process group end with it"
        # Job control gives the background job a process group of its own,
        # apart from this shell's: ending that group can never reach this
        # shell or its parent, whoever leads the group this shell is in.
        set -m
        "$@" </dev/null &
        inside=$!
        set +m
        group=-$inside
    fi
    [ -z "$stopped" ] || kill -KILL -- "${group:-$inside}" 2>/dev/null || true
    wait "$inside" || status=$?
    trap - INT TERM
    if [ -n "$stopped" ]; then
        wait "$inside" 2>/dev/null || true
        status=$stopped
    fi
    [ -z "$group" ] || kill -KILL -- "$group" 2>/dev/null || true
    return "$status"
}
