#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2027 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# common.sh's scaled, the shell tests' reader of VELMORA6_TIMEOUT_SCALE: the
# same bounds as every reader's, from tests/support/process/timeout-scale.txt.

setup() {
    support=$BATS_TEST_DIRNAME/../support
    # shellcheck source=../support/process/timeout-scale.txt
    source "$support/process/timeout-scale.txt"
}

# scaled 10 in a test's shell, VELMORA6_TIMEOUT_SCALE as given ("unset": not
# in the environment at all).
scaled_10() { # SCALE
    local scale=(env VELMORA6_TIMEOUT_SCALE="$1")
    [ "$1" != unset ] || scale=(env -u VELMORA6_TIMEOUT_SCALE)
    # shellcheck disable=SC2016 # the child's own arguments
    run "${scale[@]}" bash -c 'set -euo pipefail; source "$0"; bound=$(scaled 10) || exit 1; echo "$bound"' \
        "$support/shell/common.sh"
}

@test "scaled multiplies by the scale, 1 when unset or empty, up to the top bound" {
    for row in "unset|10" "|10" "1|10" "3|30" "$timeout_scale_max|$((10 * timeout_scale_max))"; do
        scaled_10 "${row%|*}"
        [ "$status" -eq 0 ] && [ "$output" = "${row#*|}" ] || { echo "$row: status $status: $output"; return 1; }
    done
}

@test "scaled fails the test for a scale that is no whole number within the bounds, naming them" {
    for scale in 0 $((timeout_scale_min - 1)) $((timeout_scale_max + 1)) 02 " 2" +2 -2 1.5 1e3 x 99999999999999999999; do
        scaled_10 "$scale"
        [ "$status" -eq 1 ] && [[ $output == *"not a whole number from $timeout_scale_min to $timeout_scale_max"* ]] ||
            { echo "\"$scale\": status $status: $output"; return 1; }
    done
}
