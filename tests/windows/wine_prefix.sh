#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: wine_prefix.sh WINE WINESERVER TEMPLATES NAME=VALUE... [-- PROGRAM [ARGUMENT...]]
# Makes the Wine prefix that the Windows tests run in, unless a complete one
# is there already. The NAME=VALUE pairs are the tests' Wine environment
# (tests/windows/wine.cmake), WINEPREFIX among them: a prefix of the build
# tree's own, so that `wineserver -k` or `taskkill` in one tree's tests never
# reaches another's programs. It is a copy of a template in the folder
# TEMPLATES, one per way of making it (Wine's version, the environment given
# but WINEPREFIX, this script), which the first tree to need it makes with
# `wineboot --init`. With a PROGRAM after `--` it then runs that
# under Wine, in the same environment: the Windows builds of the unit and SDL
# tests run so (CMake's cross-compiling emulator). One process at a time
# makes the template or the copy; the others wait for it (cache_once,
# scripts/lib/cache.sh). Its own messages go to standard error, so that a
# program's standard output is the program's alone; it adds one there when
# the program fails.
set -euo pipefail
usage="usage: $0 WINE WINESERVER TEMPLATES NAME=VALUE... [-- PROGRAM [ARGUMENT...]]"
[ $# -ge 4 ] || { echo "$usage" >&2; exit 2; }
wine=$1 wineserver=$2 templates=$3
shift 3
while [ $# -gt 0 ] && [ "$1" != -- ]; do
    [[ $1 == [A-Z]*=* ]] || { echo "$0: \"$1\" is not NAME=VALUE" >&2; exit 2; }
    export "${1?}"
    shift
done
[ $# -eq 0 ] || shift # the --
[ -n "${WINEPREFIX-}" ] || { echo "$0: no WINEPREFIX=... among the arguments" >&2; exit 2; }
unset DISPLAY WAYLAND_DISPLAY
# Keyed on every WINE variable that makes it, whoever set it: the tests'
# WINEDEBUG and WINEDLLOVERRIDES, and any of the caller's own (WINEARCH).
version=$("$wine" --version)
template=$templates/wine-template-$(tr -c 'A-Za-z0-9.+\n-' _ <<<"$version")-$(
    { echo "$version"; env | LC_ALL=C sort | awk '/^WINE/ && !/^WINEPREFIX=/'; cat "$0"; } | sha256sum | cut -c1-12)
mkdir -p "$templates" "$(dirname "$WINEPREFIX")" ${TMPDIR:+"$TMPDIR"}
source "$(dirname "$0")/../../scripts/lib/cache.sh"

make_template() { # TEMPLATE
    WINEPREFIX=$1 "$wine" wineboot --init >&2
    WINEPREFIX=$1 "$wineserver" --wait
    echo "made the Wine prefix template $1" >&2
}
copy_template() { # PREFIX TEMPLATE
    cache_once "$2" make_template "$2" || return 1
    rm -rf "$1.new"
    cp -a "$2" "$1.new"
    mv "$1.new" "$1"
    echo "copied $2 to $1" >&2
}
cache_once "$WINEPREFIX" copy_template "$WINEPREFIX" "$template"

# One process at a time starts the prefix's server. The lock's descriptor is
# closed for the commands under it: the server and Wine's background
# processes would keep it, and the lock, as long as they run.
exec {lock}>"$WINEPREFIX.lock"
flock "$lock"
# Wine's own background processes (services, devices, the desktop) start
# with a new server's first program, keep that program's standard streams and
# stay until the server quits, seconds after the last program: CTest would
# take that program's output to go on for as long. So a new server is started
# here, and its first program is one without streams. When a server runs
# already, the wineserver call ends at once, and fails, and the program is
# run on that server. That is a race with the server's own end, which came
# 3 s after the last program: a test under load once died at once, saying
# nothing, as a server that had just been found running could quit under
# it. So the server stays 60 s after its last program, longer than any pause
# between one tree's tests, and the tests' last step ends it
# (windows.wine_server_stop in tests/windows/wine.cmake).
if [ $# -gt 0 ] && "$wineserver" -p60 </dev/null >/dev/null 2>&1 {lock}>&-; then
    "$wine" cmd /c exit </dev/null >/dev/null 2>&1 {lock}>&- || true
fi
exec {lock}>&-
[ $# -gt 0 ] || exit 0

# GoogleTest's Windows death tests send the parent's standard error to a file
# in the prefix's temporary folder while the child runs; a failed check in
# the parent then aborts it (status 3) with its message in that file, which
# stays there unread, and the test's output simply stops. So a program that
# fails says so here, with any such file of this run that nothing holds open.
#
# One such check is not about the program: under load, Wine's CreateProcessA
# has, rarely (once in thousands of death tests, only in whole runs), failed
# to start the death test's child, before any of the program's code ran in
# it. Then, and only then, the program runs once more, and says so; failing
# again, it fails.
started=$(mktemp)
trap 'rm -f "$started"' EXIT
for attempt in 1 2; do
    status=0
    "$wine" "$@" || status=$?
    [ "$status" -ne 0 ] || exit 0
    echo "wine_prefix.sh: $1 ended with status $status" >&2
    unstarted=0
    for file in "$WINEPREFIX"/drive_c/users/*/Temp/gte*.tmp; do
        [ "$file" -nt "$started" ] || continue
        [ -z "$(find /proc/[0-9]*/fd -lname "$file" 2>/dev/null)" ] || continue
        echo "wine_prefix.sh: GoogleTest's captured standard error, left in $file:" >&2
        cat "$file" >&2
        grep -q 'gtest-death-test\.cc, line [0-9]*: ::CreateProcessA(' "$file" && unstarted=1
        rm -f "$file"
    done
    [ "$status" -eq 3 ] && [ "$unstarted" -eq 1 ] && [ "$attempt" -eq 1 ] || exit "$status"
    echo "wine_prefix.sh: Wine did not start the death test's child process: $1 runs once more" >&2
    touch "$started"
done
