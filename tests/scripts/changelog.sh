#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: changelog.sh SOURCE_DIR
# CHANGELOG.md as the build and the release workflow read it, on small
# changelogs: scripts/lib/changelog-entry.cmake, which a release of a version
# without the newest entry must fail; and packaging/debian-changelog.sh,
# whose Debian changelog holds the releases alone, not the "[Unreleased]"
# section above them nor the link definitions below.
set -uo pipefail
root=$1
scratch=$(mktemp -d "${TMPDIR:-/tmp}/velmora6-changelog.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

releases='## [1.1.0] - 2027-02-03

### Added

- A feature, described at some length so that its item has to be
  wrapped again.

## [1.0.0] - 2026-12-16

- The first release.
'
unreleased='## [Unreleased]

### Added

- Not released yet.

'
links='
[Unreleased]: ../../compare/v1.1.0...HEAD
[1.1.0]: ../../compare/v1.0.0...v1.1.0
[1.0.0]: ../../tree/v1.0.0
'

# entry NAME VERSION EXPECT CHANGELOG_TEXT [CMAKE_ARGUMENT]: EXPECT is the
# date printed, "fail" for a fatal error for want of VERSION's entry, or
# "unreleased" for one because [Unreleased] holds something.
entry() {
    local name=$1 version=$2 expect=$3 got status=0
    printf '# Changelog\n\n%s' "$4" >"$scratch/CHANGELOG.md"
    got=$(cmake -DCHANGELOG="$scratch/CHANGELOG.md" -DVERSION="$version" ${5:+"$5"} \
        -P "$root/scripts/lib/changelog-entry.cmake" 2>"$scratch/err") || status=$?
    if [ "$expect" = fail ]; then
        [ "$status" -ne 0 ] && grep -q "not \"## \[$version\] - YYYY-MM-DD\"" "$scratch/err" &&
            { echo "ok entry: $name"; return; }
    elif [ "$expect" = unreleased ]; then
        [ "$status" -ne 0 ] && grep -q "\[Unreleased\] still holds" "$scratch/err" &&
            { echo "ok entry: $name"; return; }
    else
        [ "$status" -eq 0 ] && [ "$got" = "$expect" ] && { echo "ok entry: $name"; return; }
    fi
    fail "entry: $name: expected $expect, got status $status, output \"$got\""
    sed 's/^/  stderr: /' "$scratch/err"
}
entry "the newest release below [Unreleased]" 1.1.0 2027-02-03 "$unreleased$releases$links"
entry "the newest release, alone" 1.1.0 2027-02-03 "$releases"
entry "a version with no entry" 1.2.0 fail "$unreleased$releases"
entry "a version whose entry is not the newest" 1.0.0 fail "$unreleased$releases"
entry "[Unreleased] and no release" 1.0.0 fail "$unreleased"
entry "a release without its date" 1.0.0 fail '## [1.0.0]
'
entry "a tag, with entries under [Unreleased]" 1.1.0 unreleased "$unreleased$releases$links" -DTAGGED=ON
entry "a tag, with [Unreleased] empty" 1.1.0 2027-02-03 "## [Unreleased]

$releases$links" -DTAGGED=ON
entry "a tag, with no [Unreleased]" 1.1.0 2027-02-03 "$releases" -DTAGGED=ON

# debian NAME EXPECT CHANGELOG_TEXT: EXPECT is "releases" for the Debian
# changelog of $releases, or "fail".
debian() {
    local name=$1 expect=$2 status=0
    printf '# Changelog\n\n%s' "$3" >"$scratch/CHANGELOG.md"
    bash "$root/packaging/debian-changelog.sh" "$scratch/CHANGELOG.md" velmora6 "A <a@example.org>" \
        "$scratch/changelog" 2>"$scratch/err" || status=$?
    if [ "$expect" = fail ]; then
        [ "$status" -ne 0 ] && [ -s "$scratch/err" ] && { echo "ok debian: $name"; return; }
    else
        [ "$status" -eq 0 ] && cmp -s "$scratch/changelog" "$scratch/expected" &&
            { echo "ok debian: $name"; return; }
        diff "$scratch/expected" "$scratch/changelog" | sed 's/^/  /'
    fi
    fail "debian: $name: expected $expect, got status $status"
    sed 's/^/  stderr: /' "$scratch/err"
}
cat >"$scratch/expected" <<'DEBIAN'
velmora6 (1.1.0) unstable; urgency=medium

  * A feature, described at some length so that its item has to be wrapped
    again.

 -- A <a@example.org>  Wed, 03 Feb 2027 00:00:00 +0000

velmora6 (1.0.0) unstable; urgency=medium

  * The first release.

 -- A <a@example.org>  Wed, 16 Dec 2026 00:00:00 +0000
DEBIAN
debian "the releases alone" releases "$releases"
debian "[Unreleased] and the link definitions left out" releases "$unreleased$releases$links"
debian "[Unreleased] below a release" fail "$releases$unreleased"
debian "[Unreleased] and no release" fail "$unreleased"
[ "$failures" -eq 0 ]
