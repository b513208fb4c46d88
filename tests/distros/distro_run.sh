#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: distro_run.sh SUITE DEB DISTRO_TESTS [--no-install-recommends] [--wayland]
# The Debian package as released, on a clean Debian SUITE (bookworm, trixie,
# sid), installed as a user installs it: a fresh root of the suite
# (scripts/lib/debian-root.sh, cached), its package lists fetched, then
# `apt install ./velmora6_..._amd64.deb` with the suite's defaults, recommends
# included unless --no-install-recommends. DISTRO_TESTS
# (tests/distros/DistroTest.cpp) then runs the program installed there, on the
# root's own SDL: in a window on a private Xvfb, headless, and with an unknown
# video driver; with --wayland also natively on Wayland, under a headless
# Weston that runs in a second root of the same suite (Weston and its
# libraries would otherwise sit in the user's root as if the package had
# brought them; the two share only the compositor's socket). SDL 2.26.5
# crashes under that Weston; 2.30 and newer run.
#
# It says which SDL ran, and how long the user's install took and how many
# packages it brought. Exits 77 (CTest's skip) when the mirror cannot be
# reached or it does not run as root; any fault of the package or the
# program fails it.
set -euo pipefail
source "$(dirname "$0")/../support/common.sh"
top=$(cd "$(dirname "$0")/../.." && pwd)
source "$top/scripts/lib/deps.sh"
source "$top/scripts/lib/sdl2.sh"
source "$top/scripts/lib/debian-root.sh"
[ $# -ge 3 ] || fail "usage: $0 SUITE DEB DISTRO_TESTS [--no-install-recommends] [--wayland]"
suite=$1 deb=$2 tests=$3
shift 3
install_options=() wayland=0
for option in "$@"; do
    case $option in
    --no-install-recommends) install_options+=("$option") ;;
    --wayland) wayland=1 ;;
    *) fail "unknown option $option" ;;
    esac
done
[ -f "$deb" ] || fail "$deb: no such file (bash scripts/release.sh makes it)"
if [ "$(id -u)" -ne 0 ]; then
    echo "a root is unpacked and entered with chroot, which needs root: skipped" >&2
    exit 77
fi

# Unpacks a root of the suite into $scratch/NAME; 77 goes up as the skip.
make_root() { # NAME [PACKAGE...]
    local status=0
    debian_root "$suite" amd64 "$scratch/$1" "${@:2}" || status=$?
    [ "$status" -ne 77 ] || exit 77
    [ "$status" -eq 0 ] || fail "no $suite root (status $status)"
}
root=$scratch/root
make_root root
compositor=
if [ "$wayland" -eq 1 ]; then
    make_root compositor weston
    compositor=$scratch/compositor
fi

# The throwaway root's dpkg skips its fsync calls: faster, and the same install.
echo force-unsafe-io >"$root/etc/dpkg/dpkg.cfg.d/velmora6-unsafe-io"

installed() {
    # shellcheck disable=SC2016 # dpkg-query's fields
    in_root "$root" dpkg-query -W -f '${db:Status-Abbrev}\n' | grep -c '^ii'
}
# Roots of one suite share apt's archive cache, which one apt at a time may
# hold: the installs of two tests of a suite take turns.
apt_in_root() { # COMMAND...
    (
        flock 9
        in_root "$root" env DEBIAN_FRONTEND=noninteractive "$@"
    ) 9>"$DEBIAN_ROOTS/.apt-lock-$suite-amd64"
}
# A fresh system fetches the package lists first, as its user does.
if ! apt_in_root apt-get update >"$scratch/update.log" 2>&1; then
    cat "$scratch/update.log" >&2
    echo "apt-get update failed in the $suite root: the mirror cannot be reached; skipped" >&2
    exit 77
fi

# Where a user would download it; apt's own user reads it there. The time is
# the install's own: it starts once apt has the cache.
cp "$deb" "$root/tmp/"
name=$(basename "$deb")
before=$(installed)
# shellcheck disable=SC2016 # expanded by the shell inside the root
apt_in_root sh -c 'started=$(date +%s.%N); cd /tmp && apt install -y "$@" "./$0" &&
    echo "$started $(date +%s.%N)" >/tmp/install-time' "$name" "${install_options[@]}" \
    >"$scratch/install.log" 2>&1 ||
    { cat "$scratch/install.log" >&2; fail "apt install ./$name failed in the $suite root"; }
after=$(installed)
printf '%s: apt install %s./%s: %d packages in %.1f s\n' "$suite" \
    "${install_options[*]:+${install_options[*]} }" "$name" $((after - before)) \
    "$(awk '{ print $2 - $1 }' "$root/tmp/install-time")"
echo "$suite: $(debian_root_sdl_version "$root")"
# shellcheck disable=SC2016 # dpkg-query's fields
[ -z "$compositor" ] ||
    echo "$suite: $(in_root "$compositor" dpkg-query -W -f '${Package} ${Version}' weston) beside it"

# The groups run side by side: each mostly waits on the animation.
groups=(DistroWindowTest DistroHeadlessTest)
[ -z "$compositor" ] || groups+=(DistroWaylandTest)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; cleanup' EXIT
for group in "${groups[@]}"; do
    VELMORA6_DISTRO_ROOT=$root VELMORA6_COMPOSITOR_ROOT=$compositor \
        "$tests" --gtest_filter="$group.*" >"$scratch/$group.log" 2>&1 &
    pids+=($!)
done
status=0
for i in "${!groups[@]}"; do
    wait "${pids[$i]}" || status=1
    cat "$scratch/${groups[$i]}.log"
done
exit "$status"
