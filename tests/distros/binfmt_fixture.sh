#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: binfmt_fixture.sh record|restore FILE
# Around the tests that enter a foreign Debian root, which register qemu with
# the machine's binfmt_misc (scripts/lib/debian-root.sh): record keeps the
# state before the first of them in FILE, and restore puts it back after the
# last (scripts/lib/binfmt.sh), and fails if it cannot. So a label run alone
# (ctest -L distros) leaves binfmt_misc as it found it, as the test command
# does. Needs root, as entering a root does.
set -euo pipefail
source "$(dirname "$0")/../support/common.sh"
source "$(dirname "$0")/../../scripts/lib/binfmt.sh"
[ $# -eq 2 ] || fail "usage: $0 record|restore FILE"
[ "$(id -u)" -eq 0 ] || fail "binfmt_misc is recorded and put back by root, who enters the roots"
case $1 in
record)
    binfmt_record >"$2.new"
    # A binfmt_misc read at all shows its status; without it, a put-back
    # would take every entry for one of the run's.
    grep -q '^status ' "$2.new" || fail "binfmt_misc could not be read: $(tr '\n' ';' <"$2.new")"
    mv "$2.new" "$2"
    sed 's/^/recorded: /' "$2"
    ;;
restore)
    [ -f "$2" ] || fail "no record $2: its setup test did not run"
    binfmt_restore "$2" || fail "binfmt_misc is not as recorded in $2 (above)"
    rm -f "$2"
    echo "binfmt_misc put back as recorded"
    ;;
*) fail "usage: $0 record|restore FILE" ;;
esac
