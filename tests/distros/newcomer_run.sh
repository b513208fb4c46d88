#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: newcomer_run.sh SOURCE_DIR DISTRO_TESTS
# The README's first commands as a newcomer meets them, as root on a new
# Debian 12: the clean bookworm root that the rows start from (mmdebstrap's
# minbase, scripts/lib/debian-root.sh), with the tracked files of the work
# tree SOURCE_DIR, as they are on disk, copied to /root/velmora6. There
# DISTRO_TESTS' NewcomerTest runs `bash scripts/run.sh`, which must install
# what it needs with apt from Debian's mirror, build the program and open
# its window: the finished figure on this machine's Xvfb, and exit status 0
# once the window manager closes it. Then `bash scripts/test.sh --quick`,
# the quick loop, must pass in the same root. Both run in a new machine's
# environment, none of this test's (CI, VELMORA6_NO_INSTALL, the cache): so
# the one skip that a chroot brings the quick loop (scripts.binfmt_restore,
# which needs a user namespace, and a chrooted process may make none) stays
# a skip under CI too; the quick loop's skips are listed in the output.
#
# Nothing that run.sh or the quick loop installs comes from a cache: the root
# is the clean one. Only apt's downloads are kept, in the rows' folder, which
# the root gets a copy of (its installs are long, and the rows' installs take
# turns on that folder); what it fetched anew goes back at the end.
#
# With the mirror out of reach it takes the newest cached clean root and
# runs there if apt's kept downloads hold every package the two commands
# install; else it exits 77 (CTest's skip), the cause on one line, or under
# CI fails with it. Everything it starts lives in a PID namespace of its own.
set -euo pipefail
usage="usage: $0 SOURCE_DIR DISTRO_TESTS"
[ $# -eq 2 ] || { echo "FAIL: $usage"; exit 1; }
source "$(dirname "$0")/root_setup.sh"
source_dir=$1 tests=$2
suite=bookworm arch=amd64
row="newcomer ($suite $arch)"
need_tool git git
git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null ||
    fail "$source_dir: not a git work tree (its tracked files are what is copied)"

# The root is unpacked in memory, which a SIGKILL frees too; apt's downloads
# go back to the rows' folder however the test ends.
mount -t tmpfs -o mode=700 velmora6-newcomer "$scratch"
kept=$DEBIAN_ROOTS/apt-$suite-$arch
archives=$scratch/archives
mkdir -p "$kept" "$archives/partial"
cp_debs() { # FROM TO
    find "$1" -maxdepth 1 -name '*.deb' -exec cp -n -t "$2" {} +
}
# The lock that the rows' installs take turns on.
with_kept() { # COMMAND...
    (
        flock 9
        "$@"
    ) 9>"$DEBIAN_ROOTS/.apt-lock-$suite-$arch"
}
trap 'with_kept cp_debs "$archives" "$kept" || true; umount -l "$scratch"; cleanup' EXIT
with_kept cp_debs "$kept" "$archives"
export IN_ROOT_BIND="$archives:/var/cache/apt/archives"

status=0
debian_root_tarball "$suite" "$arch" || status=$?
[ "$status" -ne 77 ] || skip "$row: no answer from the Debian mirror ($DEBIAN_APT_UNREACHED) and no $suite $arch root is cached"
[ "$status" -eq 0 ] || fail "$row: no clean $suite $arch root (the cause above)"
root=$scratch/root
debian_root_unpack "$DEBIAN_ROOT_TARBALL" "$root" "$suite" "$arch"
source=/root/velmora6
mkdir -p "$root$source"
git -C "$source_dir" ls-files -z | tar -C "$source_dir" --null -T - -cf - | tar -C "$root$source" -xf -

if [ "$DEBIAN_ROOT_KEY" = offline ]; then
    # What apt would still have to fetch, read off the cached root's lists.
    uris=$(in_root "$root" apt-get install -qq --print-uris -y --no-install-recommends "${QUICK_PACKAGES[@]}") ||
        skip "$row: no answer from the Debian mirror ($DEBIAN_APT_UNREACHED), and the cached root's lists do not resolve what run.sh and the quick loop install"
    wanted=$(printf '%s\n' "$uris" | grep -c "^'" || true)
    [ "$wanted" -eq 0 ] ||
        skip "$row: no answer from the Debian mirror ($DEBIAN_APT_UNREACHED), and $wanted of the packages that run.sh and the quick loop install are not among apt's kept downloads"
    echo "$row: no answer from the Debian mirror: run.sh and the quick loop install from apt's kept downloads"
fi

packages() {
    # shellcheck disable=SC2016 # dpkg-query's fields
    in_root "$root" dpkg-query -W -f '${db:Status-Abbrev}\n' | grep -c '^ii'
}
before=$(packages)
started=$SECONDS
status=0
VELMORA6_DISTRO_ROOT=$root VELMORA6_NEWCOMER_SOURCE=$source "$tests" --gtest_filter='NewcomerTest.*' \
    --gtest_output="xml:$scratch/newcomer.xml" || status=$?
report=$(gtest_report "$scratch/newcomer.xml") || fail "$row: bash scripts/run.sh: $report"
[ "$status" -eq 0 ] || fail "$row: $(basename "$tests") exited with $status"
echo "$row: bash scripts/run.sh: $report; it installed $(($(packages) - before)) packages, and its window closed after $((SECONDS - started)) s"

before=$(packages)
started=$SECONDS
# shellcheck disable=SC2016 # expanded by the shell inside the root
in_root "$root" sh -c 'cd "$0" && exec env -i HOME=/root PATH="$PATH" bash scripts/test.sh --quick' "$source" \
    >"$scratch/quick.log" 2>&1 || { cat "$scratch/quick.log"; fail "$row: bash scripts/test.sh --quick failed (its output above)"; }
# Its phases, its result and its skips; and that a chroot gives it no PID
# namespace (unshare cannot make / private there), so it ends its processes
# by their group.
grep -E '^== |^No PID namespace|tests passed|\(Skipped\)$' "$scratch/quick.log"
# That chroot's skip is the one expected: under CI, any other fails here, as
# it would have in the quick loop had CI reached it.
skipped=$(sed -nE 's/^[[:space:]]+[0-9]+ - ([^ ]+) \(Skipped\)$/\1/p' "$scratch/quick.log" | grep -vx scripts.binfmt_restore || true)
[ -z "$skipped" ] || ! under_ci || fail "$row: bash scripts/test.sh --quick skipped, beside scripts.binfmt_restore: ${skipped//$'\n'/, }"
echo "$row: bash scripts/test.sh --quick passed in $((SECONDS - started)) s; it installed $(($(packages) - before)) packages"
