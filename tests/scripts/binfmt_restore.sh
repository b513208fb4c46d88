#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: binfmt_restore.sh SOURCE_DIR
# scripts/lib/binfmt.sh puts binfmt_misc back as it was recorded. Each case
# runs in a user namespace of its own, whose binfmt_misc is its own (Linux
# 6.7 and newer): the machine's is never touched. Entries are made-up magics
# for /bin/true.
set -euo pipefail
root=$1
source "$root/tests/support/common.sh"

# One case, inside its namespace: BEFORE, record, DURING, restore, and AFTER
# must hold.
# shellcheck disable=SC2317,SC2028 # the cases call them; the kernel reads the escapes
if [ "${2:-}" = --case ]; then
    source "$root/scripts/lib/binfmt.sh"
    export BINFMT_MISC=$scratch/binfmt
    mkdir "$BINFMT_MISC"
    # Every mount stacked there, a failed case's too, before the folder goes.
    trap 'while umount "$BINFMT_MISC" 2>/dev/null; do :; done; cleanup' EXIT
    mnt() { mount -t binfmt_misc binfmt_misc "$BINFMT_MISC"; }
    reg() { echo ":$1:M::\\x7fV6$1::/bin/true:" >"$BINFMT_MISC/register"; }
    on() { echo 1 >"$BINFMT_MISC/$1"; }
    off() { echo 0 >"$BINFMT_MISC/$1"; }
    unreg() { echo -1 >"$BINFMT_MISC/$1"; }
    # Read apart from binfmt.sh: mounted or not, and each file's first line.
    state() {
        if findmnt -n "$BINFMT_MISC" >/dev/null; then
            echo mounted
            local file
            for file in "$BINFMT_MISC"/*; do
                [ -e "$file" ] || continue
                [ "${file##*/}" = register ] || echo "${file##*/} $(head -n 1 "$file")"
            done
        else
            echo unmounted
        fi
    }
    eval "$3"
    before=$(state)
    binfmt_record >"$scratch/record"
    eval "$4"
    status=0
    binfmt_restore "$scratch/record" 2>"$scratch/err" || status=$?
    [ "$status" -eq "$5" ] || fail "binfmt_restore returned $status, not $5: $(cat "$scratch/err")"
    [ -z "$6" ] || grep -q "$6" "$scratch/err" || fail "binfmt_restore did not say '$6': $(cat "$scratch/err")"
    after=$(state)
    [ "$after" = "$before" ] || [ "$5" -ne 0 ] || fail "before: ${before//$'\n'/; }, after: ${after//$'\n'/; }"
    [ -z "$7" ] || eval "$7" || fail "after the restore, not so: $7"
    exit 0
fi

unshare --user --map-root-user --mount true 2>/dev/null || skip "no user namespace for $(id -un) here"
# shellcheck disable=SC2016 # the inner shell's
unshare --user --map-root-user --mount sh -c 'mount -t binfmt_misc binfmt_misc "$0"' "$scratch" 2>/dev/null ||
    skip "no binfmt_misc of its own in a user namespace (Linux 6.7 and newer)"

# WHAT | BEFORE | DURING THE RUN | restore's STATUS | what it SAYS | AFTER
# (a new /proc, as a PID namespace's, hides the mount below it, still listed)
cases=(
    "an entry registered during the run goes|mnt|reg a|0|"
    "an entry there before stays as it was|mnt; reg b|reg a|0|"
    "an entry disabled during the run is enabled again|mnt; reg b|off b|0|"
    "an entry enabled during the run is disabled again|mnt; reg b; off b|on b; reg a|0|"
    "binfmt_misc disabled during the run is enabled again|mnt; reg b|off status; reg a|0|"
    "mounted during the run: unmounted again|:|mnt; reg a|0|"
    "an entry that went is named|mnt; reg b|unreg b|1|the entry b went"
    "a hidden binfmt_misc is read as unmounted|mnt; reg b; mount -t tmpfs tmpfs \"\$BINFMT_MISC\"|mnt|0||umount \"\$BINFMT_MISC\" && [ -e \"\$BINFMT_MISC/b\" ]"
)
failures=0
for row in "${cases[@]}"; do
    IFS='|' read -r what before during status says after <<<"$row"
    if out=$(unshare --user --map-root-user --mount --propagation private \
        bash "$0" "$root" --case "$before" "$during" "$status" "$says" "$after" 2>&1); then
        echo "ok: $what"
    else
        echo "FAILED: $what: $out" >&2
        failures=$((failures + 1))
    fi
done
[ "$failures" -eq 0 ] || fail "$failures of ${#cases[@]} cases failed"
echo "all ${#cases[@]} cases passed"
