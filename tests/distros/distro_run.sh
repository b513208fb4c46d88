#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: distro_run.sh SUITE ARCH DISPLAYS RECOMMENDS DEB DISTRO_TESTS
# The Debian package as released, on a clean Debian SUITE (bookworm, trixie,
# sid) of ARCH (amd64; arm64 runs under qemu through binfmt_misc), installed
# as a user installs it: `apt install ./velmora6_..._ARCH.deb` with the
# suite's defaults, RECOMMENDS being recommends or no-recommends
# (--no-install-recommends). DISTRO_TESTS (tests/distros/DistroTest.cpp) then
# runs the program installed there, on the root's own SDL: in a window on a
# private Xvfb, headless, and with an unknown video driver; with DISPLAYS
# x11+wayland (not x11) also natively on Wayland, under a headless Weston
# that runs on this machine, outside the root (Weston and its libraries would
# otherwise sit in the user's root as if the package had brought them; the
# two share only the compositor's socket). SDL 2.26.5 crashes under that
# Weston; 2.30 and newer run.
#
# The root is scripts/lib/debian/debian-root.sh's clean root with what the package's
# Depends (and Recommends, where the row installs them) bring already
# installed, cached and keyed on those lines, on the versions apt resolves
# for them today and on the clean root's own key: installing the package
# there brings it alone, and shows in seconds that nothing it needs is
# missing. When the key has changed, the clean root gets the package as a
# user's system does (its lists fetched first) and, the package purged
# again, is cached under the new key.
#
# It says which SDL ran, how long the user's install took and how many
# packages it brought. With the mirror out of reach it takes the newest
# cached roots and says so, and with none exits 77 (CTest's skip), the cause
# on one line, or under CI fails with it; any other fault (a mirror that
# answers with an error, the package, the program, a group of DISTRO_TESTS
# that runs no test) fails it. It needs no root: everything it starts lives
# in a user and PID namespace of its own (root_setup.sh), which ends with it,
# whichever way it ends.
set -euo pipefail
usage="usage: $0 SUITE ARCH x11|x11+wayland recommends|no-recommends DEB DISTRO_TESTS"
[ $# -eq 6 ] || { echo "FAIL: $usage"; exit 1; }
if [ "$3" = x11+wayland ] && ! command -v weston >/dev/null; then
    echo "FAIL: weston not found: install the Debian package weston"
    exit 1
fi
suite=$1 arch=$2 displays=$3 recommends=$4 deb=$5 tests=$6
row="$suite $arch"
root_packages=()
source "$(dirname "$0")/root_setup.sh"
# The roots are unpacked in memory, which a SIGKILL frees too.
mount -t tmpfs -o mode=700 velmora6-distro "$scratch"
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; umount -l "$scratch"; cleanup' EXIT

case $displays in x11 | x11+wayland) ;; *) fail "$usage" ;; esac
install_options=()
case $recommends in
recommends) ;;
no-recommends) install_options+=(--no-install-recommends) ;;
*) fail "$usage" ;;
esac
[ -f "$deb" ] || fail "$deb: no such file (bash scripts/release.sh makes it)"

# The package's own lines, and the names they ask for (the first of each
# alternative): what the user's install brings.
deb_package=$(dpkg-deb -f "$deb" Package)
fields=(Depends)
[ "$recommends" = no-recommends ] || fields+=(Recommends)
needs=
needed=()
for field in "${fields[@]}"; do
    line=$(dpkg-deb -f "$deb" "$field")
    needs+=${needs:+$'\n'}"$field: $line"
    mapfile -t -O "${#needed[@]}" needed < <(debian_depends "$line" | cut -f1 | cut -d' ' -f1)
done
kind=$suite-$arch-$deb_package-$recommends
if [ "$DEBIAN_ROOT_KEY" = offline ]; then
    cached=$(cache_tarball_offline "$row" "$kind" "$suite $arch root with $deb_package's Depends") ||
        skip "$row: no answer from the Debian mirror ($DEBIAN_APT_UNREACHED) and no $suite $arch root with $deb_package's Depends is cached"
else
    resolve_recommends=0
    [ "$recommends" = no-recommends ] || resolve_recommends=1
    resolved=$(DEBIAN_APT_RECOMMENDS=$resolve_recommends debian_apt_resolve "$suite" "$arch" "${needed[@]}") ||
        fail "$row: apt cannot resolve $deb_package's Depends: ${needed[*]}"
    cached=$(cache_tarball "$kind" "$(printf '%s\n' "$DEBIAN_ROOT_KEY" "$needs" "$resolved" \
        "$(sha256sum "$0" | cut -c1-16)")")
fi
root=$scratch/root
if [ -f "$cached" ]; then
    debian_root_unpack "$cached" "$root" "$suite" "$arch"
else
    debian_root_unpack "$DEBIAN_ROOT_TARBALL" "$root" "$suite" "$arch"
fi

# The throwaway root's dpkg skips its fsync calls: faster, and the same install.
echo force-unsafe-io >"$root/etc/dpkg/dpkg.cfg.d/velmora6-unsafe-io"

installed() {
    # shellcheck disable=SC2016 # dpkg-query's fields
    in_root "$root" dpkg-query -W -f '${db:Status-Abbrev}\n' | grep -c '^ii'
}
# The installs of two tests of a suite take turns on apt's downloads.
apt_in_root() { # COMMAND...
    debian_root_with_archives "$suite" "$arch" in_root "$root" env DEBIAN_FRONTEND=noninteractive "$@"
}
# Where a user would download it; apt's own user reads it there. The time is
# the install's own: it starts once apt has the cache.
name=$(basename "$deb")
user_install() {
    cp "$deb" "$root/tmp/"
    local before after
    before=$(installed)
    # shellcheck disable=SC2016 # expanded by the shell inside the root
    apt_in_root sh -c 'started=$(date +%s.%N); cd /tmp && apt install -y "$@" "./$0" &&
        echo "$started $(date +%s.%N)" >/tmp/install-time' "$name" "${install_options[@]}" \
        >"$scratch/install.log" 2>&1 ||
        { cat "$scratch/install.log" >&2; fail "$row: apt install ./$name failed"; }
    after=$(installed)
    printf '%s: apt install %s./%s: %d packages in %.1f s%s\n' "$row" \
        "${install_options[*]:+${install_options[*]} }" "$name" $((after - before)) \
        "$(awk '{ print $2 - $1 }' "$root/tmp/install-time")" "$1"
    rm "$root/tmp/$name" "$root/tmp/install-time"
}
if [ -f "$cached" ]; then
    user_install ", into the cached root that has its Depends"
else
    # A fresh system fetches the package lists first, as its user does.
    apt_in_root apt-get update >"$scratch/update.log" 2>&1 ||
        { cat "$scratch/update.log" >&2; fail "$row: apt-get update failed in the root (the mirror answered)"; }
    user_install ", into a clean root (its Depends now cached for the next run)"
    apt_in_root apt-get purge -y "$deb_package" >"$scratch/purge.log" 2>&1 ||
        { cat "$scratch/purge.log" >&2; fail "$row: apt-get purge $deb_package failed"; }
    cache_tarball_save "$cached" "$root" || fail "$row: cannot cache the root in $cached"
    user_install ", again, into the root just cached"
fi
echo "$row: $(debian_root_sdl_version "$root")"
# shellcheck disable=SC2016 # dpkg-query's fields
[ "$displays" = x11 ] ||
    echo "$row: this machine's $(dpkg-query -W -f '${Package} ${Version}' weston) beside it"

# The groups run side by side: each mostly waits on the animation. Each
# must select a test, and every test of the binary must be a group's here,
# the Wayland rows' or the newcomer test's (newcomer_run.sh): else it would
# pass unseen.
groups=(DistroWindowTest DistroHeadlessTest)
[ "$displays" = x11 ] || groups+=(DistroWaylandTest)
selections=$(gtest_selections "$tests" "${groups[@]/%/.*}" DistroWaylandTest.\* NewcomerTest.\*) ||
    fail "$row: the groups of $(basename "$tests") (tests/distros/distro_run.sh):"$'\n'"$selections"
for group in "${groups[@]}"; do
    VELMORA6_DISTRO_ROOT=$root "$tests" --gtest_filter="$group.*" --gtest_output="xml:$scratch/$group.xml" \
        >"$scratch/$group.log" 2>&1 &
    pids+=($!)
done
status=0
for i in "${!groups[@]}"; do
    group=${groups[$i]}
    wait "${pids[$i]}" || status=1
    cat "$scratch/$group.log"
    if report=$(gtest_report "$scratch/$group.xml"); then
        echo "$row: $group: $report"
    else
        echo "FAIL: $row: $group: $report"
        status=1
    fi
done
exit "$status"
