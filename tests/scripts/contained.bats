#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2027 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# run_contained (scripts/lib/contained.sh), which the test command runs its
# tests through: the status is the command's, and nothing it started
# outlives it, with a PID namespace and without one (a stand-in unshare that
# fails, as in a chroot), whoever leads the caller's process group.

setup() {
    lib=$BATS_TEST_DIRNAME/../../scripts/lib/contained.sh
    mkdir "$BATS_TEST_TMPDIR/bin"
    printf '#!/bin/sh\nexit 1\n' >"$BATS_TEST_TMPDIR/bin/unshare"
    chmod +x "$BATS_TEST_TMPDIR/bin/unshare"
}

# contained [--no-namespace] [--leader] SCRIPT: becomes a shell that runs
# SCRIPT through run_contained, that shell leading its own process group and
# session with --leader, as a terminal's job or `su -c` starts it.
contained() {
    local path=$PATH start=()
    if [ "$1" = --no-namespace ]; then
        path=$BATS_TEST_TMPDIR/bin:$PATH
        shift
    fi
    if [ "$1" = --leader ]; then
        start=(setsid)
        shift
    fi
    # shellcheck disable=SC2016 # the child's own arguments
    PATH=$path exec "${start[@]}" bash -c 'source "$0"; run_contained bash -c "$1"' "$lib" "$1"
}

# PID has ended: it is gone, or dead and not yet reaped (a zombie, which a
# container's first process may leave for a while).
ended() { # PID
    local state
    state=$(awk '/^State:/ { print $2 }' "/proc/$1/status" 2>/dev/null) || true
    [ -z "$state" ] || [ "$state" = Z ] || { echo "process $1 is still running ($state)"; return 1; }
}

# Root's run takes a PID namespace, where one can be made.
namespace_here() {
    unshare --pid --fork --kill-child --mount-proc true 2>/dev/null && return 0
    # Under CI no test may skip.
    [ -z "${CI:-}" ] || { echo "no PID namespace for $(id -un) here"; return 1; }
    skip "no PID namespace for $(id -un) here"
}

@test "without a namespace, as its group's leader, a pass is 0 and a failure its status" {
    for case in "true:0" "false:1" "exit 7:7"; do
        run contained --no-namespace --leader "${case%:*}"
        [ "$status" -eq "${case#*:}" ] || { echo "'${case%:*}' gave $status: $output"; return 1; }
    done
}

@test "without a namespace, not leading its group, a pass is 0 and a failure its status" {
    for case in "true:0" "false:1" "exit 7:7"; do
        run contained --no-namespace "${case%:*}"
        [ "$status" -eq "${case#*:}" ] || { echo "'${case%:*}' gave $status: $output"; return 1; }
    done
}

@test "without a namespace, it says so, and what the command left running ends with it" {
    run contained --no-namespace --leader "sleep 300 & echo \$! >'$BATS_TEST_TMPDIR/left'; exit 0"
    [ "$status" -eq 0 ]
    [[ $output == *"No PID namespace for $(id -un) here"* ]]
    ended "$(cat "$BATS_TEST_TMPDIR/left")"
}

@test "as root in a PID namespace, as an ordinary user in a process group of its own; a pass is 0 and a failure its status" {
    # An ordinary user's user namespace would keep the tests' own from
    # mapping the user's subordinate ids.
    if [ "$(id -u)" -ne 0 ]; then
        run contained --leader true
        [ "$status" -eq 0 ]
        [[ $output == *"No PID namespace for $(id -un) here"* ]]
        return 0
    fi
    namespace_here
    for case in "true:0" "false:1" "exit 7:7"; do
        run contained --leader "${case%:*}"
        [ "$status" -eq "${case#*:}" ] || { echo "'${case%:*}' gave $status: $output"; return 1; }
        [[ $output != *"No PID namespace"* ]]
    done
}

@test "stopped with SIGTERM it returns 143, and the command's processes are gone" {
    local ways=(--no-namespace)
    [ "$(id -u)" -ne 0 ] || { namespace_here && ways+=(""); }
    for way in "${ways[@]}"; do
        rm -f "$BATS_TEST_TMPDIR/left"
        # shellcheck disable=SC2086 # an empty way is no argument
        (contained $way --leader "sleep 300 & echo \$! >'$BATS_TEST_TMPDIR/left'; wait") &
        local caller=$!
        while [ ! -s "$BATS_TEST_TMPDIR/left" ]; do sleep 0.05; done
        # The namespace's processes are seen from here by the id outside it.
        local left
        left=$(cat "$BATS_TEST_TMPDIR/left")
        [ -z "$way" ] || kill -0 "$left"
        kill -TERM "$caller"
        local status=0
        wait "$caller" || status=$?
        [ "$status" -eq 143 ] || { echo "${way:-namespace}: $status after SIGTERM"; return 1; }
        [ -n "$way" ] || continue
        ended "$left"
    done
}
