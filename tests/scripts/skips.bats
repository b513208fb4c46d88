#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Whether a skip is allowed is read from CI when the test runs, whatever the
# tree was configured with: tests/support/shell/common.sh's skip exits 77 with its
# cause, and under CI fails with it; tests/support/shell/tree_tests.sh fails
# another tree's ctest that reports a skip under CI, and otherwise exits with
# that ctest's status.

setup() {
    support=$BATS_TEST_DIRNAME/../support
    cause="the stand-in mirror gives no answer"
}

# Runs COMMAND with CI as given ("unset": not in the environment at all).
with_ci() { # CI COMMAND...
    local ci=$1
    shift
    if [ "$ci" = unset ]; then run env -u CI "$@"; else run env CI="$ci" "$@"; fi
}

# common.sh's skip, in a shell of its own (bats has a skip of its own),
# under each CI given, ends with STATUS and prints its cause on one line.
skip_ends() { # STATUS CI...
    local expected=$1 ci
    shift
    for ci in "$@"; do
        # shellcheck disable=SC2016 # the child's own arguments
        with_ci "$ci" bash -c 'source "$0"; skip "$1"' "$support/shell/common.sh" "$cause"
        [ "$status" -eq "$expected" ] || { echo "CI=$ci: status $status: $output"; return 1; }
        [ "$(grep -c "$cause" <<<"$output")" -eq 1 ] || { echo "CI=$ci: the cause not on one line: $output"; return 1; }
    done
}

@test "outside CI (unset, empty, 0, false, no, off), skip exits 77 with its cause on one line" {
    skip_ends 77 unset "" 0 false FALSE no off
}

@test "under CI (true, 1, a service's name), skip fails with its cause on one line" {
    skip_ends 1 true 1 woodpecker
}

# Runs tree_tests.sh on a stand-in for another tree's ctest, which prints
# what that ctest prints after a skip, a pass or a failure, and exits with
# STATUS.
tree_tests() { # CI skipped|passed|failed STATUS
    local printed
    case $2 in
    skipped) printed='  3/3 Test #3: unit.thing ...***Skipped   0.01 sec\n\n100% tests passed, 0 tests failed out of 3\n\nThe following tests did not run:\n\t  3 - unit.thing (Skipped)\n' ;;
    passed) printed='100% tests passed, 0 tests failed out of 3\n' ;;
    failed) printed='67% tests passed, 1 tests failed out of 3\n' ;;
    esac
    # shellcheck disable=SC2016 # the stand-in's own arguments
    with_ci "$1" bash "$support/shell/tree_tests.sh" bash -c 'printf "%b" "$1"; exit "$2"' ctest "$printed" "$3"
}

# CI | ITS OUTPUT | ITS STATUS | STATUS
trees=(
    "true|skipped|0|1"
    "unset|skipped|0|0"
    "false|skipped|0|0"
    "true|passed|0|0"
    "true|failed|8|8"
    "unset|failed|8|8"
)

@test "another tree's ctest: its status, but 1 for a skip under CI" {
    for row in "${trees[@]}"; do
        IFS='|' read -r ci printed own expected <<<"$row"
        tree_tests "$ci" "$printed" "$own"
        [ "$status" -eq "$expected" ] || { echo "$row: status $status: $output"; return 1; }
    done
}

@test "another tree's ctest: its output shown, whatever it reports" {
    for row in "${trees[@]}"; do
        IFS='|' read -r ci printed own _ <<<"$row"
        tree_tests "$ci" "$printed" "$own"
        grep -q "tests failed out of 3" <<<"$output" || { echo "$row: its output not shown: $output"; return 1; }
    done
}

@test "another tree's ctest with a skip under CI: the skipped test named" {
    tree_tests true skipped 0
    grep -q "^FAIL: .*3 - unit.thing (Skipped)" <<<"$output" || { echo "$output"; return 1; }
}
