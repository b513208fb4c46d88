#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: bash scripts/test.sh
#
# Installs what is missing, lints, configures and builds the release tree,
# then runs every test with one ctest: the graph in the release tree holds
# every platform's tests, the release files they run (made by
# scripts/release.sh, as the test named release.make), and the other trees
# (the sanitizer build with clang++, the unit and SDL tests for Windows under
# Wine and for arm64 under qemu). `ctest --preset release -L LABEL` runs one
# part of it with what that part needs.
#
# Every process it starts ends with it, whether it passes, fails or is
# stopped (SIGINT, SIGTERM): as root it runs in a PID namespace of its own,
# which the kernel empties when the command ends.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -eq 0 ] && [ -z "${VELMORA6_TEST_NAMESPACE:-}" ] && command -v unshare >/dev/null; then
    # unshare ignores SIGINT and SIGTERM while it waits; killed, it takes the
    # namespace's first process along (--kill-child), and the kernel every
    # other process in the namespace with it.
    VELMORA6_TEST_NAMESPACE=1 unshare --pid --fork --kill-child --mount-proc bash "$0" "$@" &
    namespace=$!
    trap 'kill -KILL "$namespace" 2>/dev/null; exit 130' INT
    trap 'kill -KILL "$namespace" 2>/dev/null; exit 143' TERM
    status=0
    wait "$namespace" || status=$?
    exit "$status"
fi
# Elsewhere (not root), what is left of this script's process group at the end.
[ -n "${VELMORA6_TEST_NAMESPACE:-}" ] || trap 'trap - EXIT; kill -- -$$ 2>/dev/null || true' EXIT INT TERM

source scripts/lib/deps.sh
# Marks where each phase starts, in seconds from the script's own start.
phase() {
    echo "== $* (at $SECONDS s)"
}
phase packages
install_test_packages

phase lint
bash scripts/lint.sh

phase build
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

phase tests
# The long runs and the builds of other trees mostly wait (on the program's
# 20 ms delays, on the mirror, on emulation): twice as many tests as cores,
# a build counting for two (its PROCESSORS).
ctest --preset release -j "$((2 * $(nproc)))"
phase "all tests passed"
