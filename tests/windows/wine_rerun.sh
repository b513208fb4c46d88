#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: wine_rerun.sh
# wine_prefix.sh runs a program a second time only when Wine failed to start
# a death test's child (status 3, GoogleTest's CreateProcessA check in the
# captured file), and once at most; every other failure stands. Checked on a
# stand-in for wine that plays a planned outcome per run, so no Wine is
# needed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/velmora6-wine-rerun.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Each run takes the next line of $STAND_IN/plan: "pass", or "STATUS CHECK",
# which leaves GoogleTest's message for CHECK ("-": none) where a death
# test's parent leaves it, and ends with STATUS.
mkdir "$work/bin"
cat >"$work/bin/wine" <<'EOF'
#!/usr/bin/env bash
case $1 in --version) echo wine-stand-in; exit 0 ;; cmd) exit 0 ;; esac
runs=$(($(cat "$STAND_IN/runs" 2>/dev/null || echo 0) + 1))
echo "$runs" >"$STAND_IN/runs"
read -r status check < <(sed -n "${runs}p" "$STAND_IN/plan")
[ "$status" != pass ] || exit 0
[ "$check" = - ] || echo "CHECK failed: File C:/googletest/src/gtest-death-test.cc, line 795: ::$check( executable_path, ...) != FALSE" \
    >"$WINEPREFIX/drive_c/users/tester/Temp/gte$runs.tmp"
exit "$status"
EOF
printf '#!/bin/sh\nexit 1\n' >"$work/bin/wineserver"
chmod +x "$work/bin/wine" "$work/bin/wineserver"

failures=0
check() { # WHAT CONDITION...
    local what=$1
    shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what" >&2; failures=$((failures + 1)); fi
}

# The runs' outcomes | the status the script ends with | how many runs.
cases=(
    "pass|0|1"
    "3 CreateProcessA,pass|0|2"
    "3 CreateProcessA,3 CreateProcessA|3|2"
    "3 WaitForMultipleObjects,pass|3|1"
    "1 CreateProcessA,pass|1|1"
    "3 -,pass|3|1"
)
for case in "${cases[@]}"; do
    IFS='|' read -r plan want_status want_runs <<<"$case"
    export STAND_IN=$work/case
    rm -rf "$STAND_IN"
    mkdir -p "$STAND_IN/prefix/drive_c/users/tester/Temp"
    touch "$STAND_IN/prefix/.complete"
    tr ',' '\n' <<<"$plan" >"$STAND_IN/plan"
    status=0
    bash "$here/wine_prefix.sh" "$work/bin/wine" "$work/bin/wineserver" "$work/templates" \
        "WINEPREFIX=$STAND_IN/prefix" -- program.exe >/dev/null 2>"$STAND_IN/err" || status=$?
    check "$plan: ends with status $want_status" [ "$status" -eq "$want_status" ]
    check "$plan: runs the program $want_runs time(s)" [ "$(cat "$STAND_IN/runs")" -eq "$want_runs" ]
    said=0
    grep -q 'runs once more' "$STAND_IN/err" && said=1
    check "$plan: says so exactly when it runs again" [ "$said" -eq $((want_runs - 1)) ]
    check "$plan: leaves no captured file behind" \
        [ -z "$(find "$STAND_IN/prefix" -name 'gte*.tmp')" ]
done

exit $((failures > 0))
