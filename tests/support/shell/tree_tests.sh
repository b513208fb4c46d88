#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: tree_tests.sh CTEST_COMMAND...
# Runs another tree's ctest, its output passed through, and exits with its
# status; under CI (tests/support/shell/common.sh) a test that it reports skipped
# fails it too, since its own status counts a skip as a pass.
set -euo pipefail
source "$(dirname "$0")/common.sh"
[ $# -gt 0 ] || fail "usage: $0 CTEST_COMMAND..."
status=0
"$@" 2>&1 | tee "$scratch/ctest.log" || status=$?
if under_ci && grep -q '(Skipped)$' "$scratch/ctest.log"; then
    fail "under CI=$CI no test may skip, and these did: $(grep '(Skipped)$' "$scratch/ctest.log" |
        sed 's/^[[:space:]]*//' | paste -sd, -)"
fi
exit "$status"
