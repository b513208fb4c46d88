#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: cached_prefix.sh SOURCE_DIR
# Two builds that ask scripts/lib/sdl2.sh's cache for the same prefix at once
# (the tests' Windows build and the release's, in one ctest) must build it
# once: the second waits for the first and takes its prefix, instead of
# building again over the first one's files. A failed build leaves nothing
# that a later call takes for done.
set -euo pipefail
root=$1
export VELMORA6_CACHE
VELMORA6_CACHE=$(mktemp -d "${TMPDIR:-/tmp}/velmora6-cache.XXXXXX")
trap 'rm -rf "$VELMORA6_CACHE"' EXIT
source "$root/scripts/lib/deps.sh"
source "$root/scripts/lib/sdl2.sh"

# The builds cached_prefix calls by name (which shellcheck cannot follow).
# shellcheck disable=SC2317
# A build slow enough that the second call comes while the first is busy.
slow_build() { # SOURCE BUILD PREFIX
    echo "$BASHPID" >>"$VELMORA6_CACHE/builds"
    sleep 2
    mkdir -p "$3"
    echo built >"$3/file"
}
# shellcheck disable=SC2317
failing_build() { # SOURCE BUILD PREFIX
    mkdir -p "$3"
    return 1
}

failures=0
check() { # WHAT CONDITION...
    local what=$1
    shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what" >&2; failures=$((failures + 1)); fi
}

(cached_prefix same-key "a thing" slow_build echo "$root") >"$VELMORA6_CACHE/first" 2>/dev/null &
first=$!
(cached_prefix same-key "a thing" slow_build echo "$root") >"$VELMORA6_CACHE/second" 2>/dev/null &
second=$!
wait "$first"
wait "$second"
check "one build for two calls at once" [ "$(wc -l <"$VELMORA6_CACHE/builds")" -eq 1 ]
for call in first second; do
    check "the $call call prints the prefix" [ "$(cat "$VELMORA6_CACHE/$call")" = "$VELMORA6_CACHE/same-key" ]
done
check "the prefix holds the build" [ "$(cat "$VELMORA6_CACHE/same-key/file")" = built ]

status=0
cached_prefix broken "a broken thing" failing_build echo "$root" >/dev/null 2>&1 || status=$?
check "a failed build fails the call" [ "$status" -ne 0 ]
check "a failed build is not taken for done" [ ! -f "$VELMORA6_CACHE/broken/.complete" ]

exit $((failures > 0))
