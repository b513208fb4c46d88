#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: bash scripts/test.sh [--quick | -L LABEL]
#
# Checks that the machine has what no package brings (scripts/lib/debian/machine.sh)
# and stops at once, naming what it lacks; installs the Debian packages that
# are missing, with sudo when not root (scripts/lib/debian/deps.sh), and the pinned
# Node.js (scripts/lib/node.sh); then lints, configures and builds the
# release tree and runs every test with one ctest: the graph in the release
# tree holds every platform's tests, the release files they run (made by
# scripts/release.sh, as the test named release.make) and the other trees
# (the sanitizer build with clang++, the unit and SDL tests for Windows under
# Wine and for arm64 under qemu). After the packages phase nothing runs
# through sudo.
#
# -L LABEL runs one label of that graph (one of the table in deps.sh) from a
# fresh clone: it installs what that label needs alone, builds the release
# tree and, of the release files, only those the label runs, and runs
# `ctest -L LABEL`. It does not lint.
#
# --quick is the quick loop: it installs QUICK_PACKAGES alone, configures and
# builds the asan tree and runs its tests (labels unit, sdl and e2e under the
# sanitizers). It does not lint, and its lint phase says so: run
# bash scripts/lint.sh before a commit.
#
# Every process it starts after the packages phase ends with it, whether it
# passes, fails or is stopped (SIGINT, SIGTERM), and its status is the tests'
# (scripts/lib/contained.sh). The packages phase registers qemu with
# binfmt_misc for the foreign Debian roots, as qemu-user-static does, and the
# command fails if the tests changed binfmt_misc (scripts/lib/debian/binfmt.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/debian/deps.sh
usage() {
    echo "usage: bash scripts/test.sh [--quick | -L LABEL]; LABEL is one of: $(labels | paste -sd' ' -)" >&2
    exit 2
}
mode=full label=
case ${1:-}:$# in
:0) ;;
--quick:1) mode=quick ;;
-L:2)
    mode=label label=$2
    label_field "$label" 2 >/dev/null || usage
    ;;
*) usage ;;
esac

# Marks where each phase starts, in seconds from the command's own start.
phase() {
    echo "== $* (at $SECONDS s)"
}

if [ -z "${VELMORA6_TEST_NAMESPACE:-}" ]; then
    source scripts/lib/debian/machine.sh
    source scripts/lib/contained.sh
    source scripts/lib/debian/binfmt.sh
    phase machine
    needs=(amd64) packages=()
    case $mode in
    quick) needs=() packages=("${QUICK_PACKAGES[@]}") ;;
    label)
        mapfile -t -O 1 needs < <(label_field "$label" 4)
        mapfile -t packages < <(label_packages "$label" | LC_ALL=C sort -u)
        ;;
    full)
        mapfile -t -O 1 needs < <(for each in $(labels); do label_field "$each" 4; done | LC_ALL=C sort -u)
        mapfile -t packages < <(test_packages | LC_ALL=C sort -u)
        ;;
    esac
    machine_check "${needs[@]}"
    phase packages
    install_missing "${packages[@]}"
    case " ${needs[*]} " in *" subids "*) machine_give_subids ;; esac
    case " ${needs[*]} " in *" binfmt "*) binfmt_register_qemu ;; esac
    if [ "$mode" != quick ]; then
        source scripts/lib/node.sh
        use_pinned_node
    fi
    binfmt_after_packages=$(binfmt_state)
    status=0
    VELMORA6_TEST_NAMESPACE=1 VELMORA6_TEST_SECONDS=$SECONDS run_contained bash "$0" "$@" || status=$?
    # No test registers or changes anything in binfmt_misc.
    binfmt_unchanged "$binfmt_after_packages" || [ "$status" -ne 0 ] || status=1
    exit "$status"
fi
SECONDS=${VELMORA6_TEST_SECONDS:-$SECONDS}
# Everything is installed by now: what a later step misses fails it, named.
export VELMORA6_NO_INSTALL=1
# And nothing runs through sudo from here on: a sudo found on PATH fails,
# naming what asked for it.
mkdir -p build/no-sudo
printf '#!/bin/sh\necho "FAIL: sudo $*: nothing runs through sudo after the packages phase" >&2\nexit 1\n' >build/no-sudo/sudo
chmod +x build/no-sudo/sudo
export PATH=$PWD/build/no-sudo:$PATH

preset=release
# The long runs and the builds of other trees mostly wait (on the program's
# 20 ms delays, on the mirror, on emulation): twice as many tests as cores,
# a build counting for two (its PROCESSORS), and two more for the soak and
# the event flood, which hold theirs for minutes while the program sleeps
# between passes: on two cores they would otherwise leave the builds one
# pair of slots, and a core idle.
jobs=$((2 * $(nproc) + 2))
select=()
case $mode in
quick)
    preset=asan jobs=$(nproc)
    phase "lint: not run by --quick (bash scripts/lint.sh runs it)"
    ;;
label)
    phase "lint: not run by -L (bash scripts/lint.sh runs it)"
    select=(-L "^$label\$")
    # release.make builds only the release files that the label runs.
    release_parts=$(label_field "$label" 3 | paste -sd' ' -)
    case $release_parts in
    "" | all) ;;
    *) export VELMORA6_RELEASE_PARTS="$release_parts" ;;
    esac
    ;;
full)
    phase lint
    bash scripts/lint.sh
    ;;
esac

phase build
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"

phase tests
ctest --preset "$preset" -j "$jobs" "${select[@]}"
phase "all tests passed"
