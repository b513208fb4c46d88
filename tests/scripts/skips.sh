#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: skips.sh SOURCE_DIR
# Whether a skip is allowed is read from CI when the test runs, whatever the
# tree was configured with: tests/support/common.sh's skip exits 77 with its
# cause, and under CI fails with it; tests/support/tree_tests.sh fails
# another tree's ctest that reports a skip under CI, and otherwise exits with
# that ctest's status.
set -euo pipefail
root=$1
source "$root/tests/support/common.sh"

failures=0
check() { # WHAT CONDITION...
    local what=$1
    shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what" >&2; failures=$((failures + 1)); fi
}

# Runs COMMAND with CI as given ("unset": not in the environment at all);
# sets status and out (both streams).
with_ci() { # CI COMMAND...
    local ci=$1
    shift
    status=0
    out=$(
        if [ "$ci" = unset ]; then unset CI; else export CI=$ci; fi
        "$@" 2>&1
    ) || status=$?
}

cause="the stand-in mirror gives no answer"
# CI | STATUS
skips=("unset|77" "|77" "0|77" "false|77" "FALSE|77" "no|77" "off|77" "true|1" "1|1" "woodpecker|1")
for row in "${skips[@]}"; do
    IFS='|' read -r ci expected <<<"$row"
    with_ci "$ci" skip "$cause"
    check "skip under CI=$ci: status $expected" [ "$status" -eq "$expected" ]
    check "skip under CI=$ci: the cause on one line" [ "$(grep -c "$cause" <<<"$out")" -eq 1 ]
done

# What another tree's ctest may print: a skip, a pass, a failure.
declare -A outputs=(
    [skipped]='  3/3 Test #3: unit.thing ...***Skipped   0.01 sec\n\n100% tests passed, 0 tests failed out of 3\n\nThe following tests did not run:\n\t  3 - unit.thing (Skipped)\n'
    [passed]='100% tests passed, 0 tests failed out of 3\n'
    [failed]='67% tests passed, 1 tests failed out of 3\n'
)
# Runs tree_tests.sh on a stand-in for that ctest, which prints OUTPUT and
# exits with STATUS.
tree_tests() { # CI OUTPUT STATUS
    # shellcheck disable=SC2016 # the stand-in's own arguments
    with_ci "$1" bash "$root/tests/support/tree_tests.sh" bash -c 'printf "%b" "$1"; exit "$2"' ctest "${outputs[$2]}" "$3"
}
# CI | OUTPUT | ITS STATUS | STATUS
trees=(
    "true|skipped|0|1"
    "unset|skipped|0|0"
    "false|skipped|0|0"
    "true|passed|0|0"
    "true|failed|8|8"
    "unset|failed|8|8"
)
for row in "${trees[@]}"; do
    IFS='|' read -r ci output own expected <<<"$row"
    tree_tests "$ci" "$output" "$own"
    check "a tree's ctest, $output, exit $own, under CI=$ci: status $expected" [ "$status" -eq "$expected" ]
    check "a tree's ctest, $output, under CI=$ci: its output shown" grep -q "tests failed out of 3" <<<"$out"
done
tree_tests true skipped 0
check "a tree's ctest with a skip under CI: the skipped test named" grep -q "^FAIL: .*3 - unit.thing (Skipped)" <<<"$out"

exit $((failures > 0))
