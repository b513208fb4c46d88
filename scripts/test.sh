#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: bash scripts/test.sh [--quick]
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
# stopped (SIGINT, SIGTERM): after the packages phase it runs again in a PID
# namespace of its own, which the kernel empties when the command ends (as an
# ordinary user, in a user namespace too, where the machine allows one). The
# packages phase registers qemu with binfmt_misc for the foreign Debian roots
# (scripts/lib/binfmt.sh), and the command fails if the tests changed
# binfmt_misc from what that phase left.
#
# --quick is the quick loop: it installs QUICK_PACKAGES alone, configures and
# builds the asan tree and runs its tests (labels unit, sdl and e2e under
# the sanitizers), in the same PID namespace. It does not lint, since the
# linters are the full command's packages and npm's, and its lint phase says
# so: run bash scripts/lint.sh before a commit. It registers nothing with
# binfmt_misc.
set -euo pipefail
cd "$(dirname "$0")/.."
quick=
case ${1:-}:$# in
:0) ;;
--quick:1) quick=1 ;;
*)
    echo "usage: bash scripts/test.sh [--quick]" >&2
    exit 2
    ;;
esac

source scripts/lib/deps.sh
# Marks where each phase starts, in seconds from the command's own start.
phase() {
    echo "== $* (at $SECONDS s)"
}

if [ -z "${VELMORA6_TEST_NAMESPACE:-}" ]; then
    phase packages
    source scripts/lib/binfmt.sh
    if [ -n "$quick" ]; then
        install_missing "${QUICK_PACKAGES[@]}"
    else
        install_test_packages
        source scripts/lib/node.sh
        use_pinned_node
        binfmt_register_qemu
    fi
    binfmt_after_packages=$(binfmt_state)
    # Fails, and so fails the command, when the tests changed binfmt_misc.
    check_binfmt() {
        local now
        now=$(binfmt_state)
        [ "$now" != "$binfmt_after_packages" ] || return 0
        echo "binfmt_misc is not as the packages phase left it: the tests changed it" >&2
        diff <(echo "$binfmt_after_packages") <(echo "$now") | sed -n 's/^< /was: /p; s/^> /now: /p' >&2
        return 1
    }
    namespace=(unshare --pid --fork --kill-child --mount-proc)
    [ "$(id -u)" -eq 0 ] || namespace=(unshare --user --map-user="$(id -u)" --map-group="$(id -g)" "${namespace[@]:1}")
    if "${namespace[@]}" true 2>/dev/null; then
        inside=
        firsts=()
        # unshare ignores SIGINT and SIGTERM while it waits; killed, it takes
        # the namespace's first process along (--kill-child), and the kernel
        # every other process in the namespace with it. The first process
        # exits once they all have, and only then is binfmt_misc compared.
        # shellcheck disable=SC2317 # the EXIT trap's
        end_namespace() {
            kill -KILL "$inside" 2>/dev/null || true
            wait "$inside" 2>/dev/null || true
            local first
            for first in "${firsts[@]}"; do
                while [ -e "/proc/$first" ] && ! grep -q '^State:[[:space:]]*[ZX]' "/proc/$first/status" 2>/dev/null; do
                    sleep 0.1
                done
            done
            check_binfmt || exit 1
        }
        trap 'trap - EXIT; end_namespace' EXIT
        trap 'exit 130' INT
        trap 'exit 143' TERM
        VELMORA6_TEST_NAMESPACE=1 VELMORA6_TEST_SECONDS=$SECONDS "${namespace[@]}" bash "$0" "$@" &
        inside=$!
        # unshare's child, the namespace's first process, is forked at once.
        children=/proc/$inside/task/$inside/children
        while [ ${#firsts[@]} -eq 0 ] && [ -r "$children" ]; do
            read -ra firsts 2>/dev/null <"$children" || true
        done
        status=0
        wait "$inside" || status=$?
        exit "$status"
    fi
    # No namespace for this user here: what is left of the command's process
    # group at the end.
    echo "No PID namespace for $(id -un) here: the processes of this command's process group end with it"
    # shellcheck disable=SC2064 # this shell's own id, now
    trap "trap - EXIT; kill -- -$$ 2>/dev/null || true; check_binfmt || exit 1" EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
fi
SECONDS=${VELMORA6_TEST_SECONDS:-$SECONDS}
# Everything is installed by now: what a later step misses fails it, named.
export VELMORA6_NO_INSTALL=1

preset=release
# The long runs and the builds of other trees mostly wait (on the program's
# 20 ms delays, on the mirror, on emulation): twice as many tests as cores,
# a build counting for two (its PROCESSORS).
jobs=$((2 * $(nproc)))
if [ -n "$quick" ]; then
    preset=asan jobs=$(nproc)
    phase "lint: not run by --quick (bash scripts/lint.sh runs it)"
else
    phase lint
    bash scripts/lint.sh
fi

phase build
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"

phase tests
ctest --preset "$preset" -j "$jobs"
phase "all tests passed"
