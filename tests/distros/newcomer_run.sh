#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: newcomer_run.sh SOURCE_DIR DISTRO_TESTS PACKAGE...
# The README's first commands as a newcomer meets them on a new Debian 12:
# the clean bookworm root of the rows (mmdebstrap's minbase,
# scripts/lib/debian/debian-root.sh) with the PACKAGEs, sudo and Debian's own
# nodejs (18) among them (tests/distros/CMakeLists.txt), and an
# ordinary user, newcomer, who may use sudo without a password, with a clone
# of the work tree SOURCE_DIR in ~/velmora6 and its tracked files as they
# are on disk. There DISTRO_TESTS' NewcomerTest runs `bash scripts/run.sh`
# as that user, which must install what it needs with sudo and apt from
# Debian's mirror, build the program and open its window: the finished
# figure on this machine's Xvfb, and exit status 0 once the window manager
# closes it. Then `bash scripts/test.sh --quick`, the quick loop, and `bash
# scripts/lint.sh`, on the pinned Node.js beside the root's own 18, must
# pass as that user in the same root. All three run in a new login's
# environment (runuser -l), none of this test's (CI, VELMORA6_NO_INSTALL,
# the cache); the quick loop's skips are listed in the output, and under CI
# any fails the test.
#
# Nothing that the three install comes from a cache: the root is the clean
# one. Only apt's downloads are kept, in the rows' folder, which the root
# gets a copy of (its installs are long, and the rows' installs take turns on
# that folder); what it fetched anew goes back at the end.
#
# With the mirror out of reach it takes the newest cached clean root and
# runs there if apt's kept downloads hold every package the commands install;
# else it exits 77 (CTest's skip), the cause on one line, or under CI fails
# with it. It needs no root: everything it starts lives in a user and PID
# namespace of its own (root_setup.sh).
set -euo pipefail
usage="usage: $0 SOURCE_DIR DISTRO_TESTS PACKAGE..."
[ $# -ge 3 ] || { echo "FAIL: $usage"; exit 1; }
source_dir=$1 tests=$2
suite=bookworm arch=amd64
root_packages=("${@:3}")
row="newcomer ($suite $arch)"
source "$(dirname "$0")/root_setup.sh"
need_tool git git
git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null ||
    fail "$source_dir: not a git work tree (its tracked files are what is copied)"

# The root is unpacked in memory, which a SIGKILL frees too; apt's downloads
# go back to the rows' folder however the test ends.
mount -t tmpfs -o mode=700 velmora6-newcomer "$scratch"
kept=$(debian_apt_root_archives "$suite" "$arch")
archives=$scratch/archives
mkdir -p "$kept" "$archives/partial"
cp_debs() { # FROM TO
    find "$1" -maxdepth 1 -name '*.deb' -exec cp -n -t "$2" {} +
}
# The lock that the rows' installs take turns on.
with_kept() { # COMMAND...
    debian_root_with_archives "$suite" "$arch" "$@"
}
trap 'with_kept cp_debs "$archives" "$kept" || true; umount -l "$scratch"; cleanup' EXIT
with_kept cp_debs "$kept" "$archives"
export IN_ROOT_BIND="$archives:/var/cache/apt/archives"

root=$scratch/root
debian_root_unpack "$DEBIAN_ROOT_TARBALL" "$root" "$suite" "$arch"
# The machine's name resolves, as in the /etc/hosts that Debian's installer
# writes (sudo says otherwise that it cannot); a minimal base has none.
[ -e "$root/etc/hosts" ] ||
    printf '127.0.0.1\tlocalhost\n127.0.1.1\t%s\n' "$(cat "$root/etc/hostname")" >"$root/etc/hosts"
user=newcomer
in_root "$root" useradd --create-home --shell /bin/bash "$user"
echo "$user ALL=(ALL:ALL) NOPASSWD: ALL" >"$root/etc/sudoers.d/$user"
chmod 440 "$root/etc/sudoers.d/$user"
# A clone with the history (the documents name commits), then the work tree's
# tracked files as they are.
source=/home/$user/velmora6
git clone --quiet "$source_dir" "$root$source"
git -C "$source_dir" ls-files -z | tar -C "$source_dir" --null -T - -cf - | tar -C "$root$source" -xf -
in_root "$root" chown -R "$user:$user" "$source"
# The root reaches the network through this machine, and trusts whom it
# trusts: the authorities it adds in /usr/local/share/ca-certificates, which
# the root's ca-certificates takes in once installed, and NODE_EXTRA_CA_CERTS
# when it is set (for npm; the same path in the root).
local_cas=/usr/local/share/ca-certificates
if [ -d "$local_cas" ]; then
    mkdir -p "$root$local_cas"
    cp -r "$local_cas/." "$root$local_cas/"
    [ ! -x "$root/usr/sbin/update-ca-certificates" ] || in_root "$root" update-ca-certificates >/dev/null
fi
# As the user, in the source folder, in a new login's environment.
as_user() { # COMMAND
    in_root "$root" runuser -l "$user" --whitelist-environment=NODE_EXTRA_CA_CERTS -c "cd $source && $1"
}

if [ "$DEBIAN_ROOT_KEY" = offline ]; then
    # What apt would still have to fetch, read off the cached root's lists.
    # (lint.sh's npm tools come from npm's registry all the same.)
    uris=$(in_root "$root" apt-get install -qq --print-uris -y --no-install-recommends \
        "${QUICK_PACKAGES[@]}" "${LINT_PACKAGES[@]}") ||
        skip "$row: no answer from the Debian mirror ($DEBIAN_APT_UNREACHED), and the cached root's lists do not resolve what run.sh, the quick loop and lint.sh install"
    wanted=$(printf '%s\n' "$uris" | grep -c "^'" || true)
    [ "$wanted" -eq 0 ] ||
        skip "$row: no answer from the Debian mirror ($DEBIAN_APT_UNREACHED), and $wanted of the packages that run.sh, the quick loop and lint.sh install are not among apt's kept downloads"
    echo "$row: no answer from the Debian mirror: run.sh, the quick loop and lint.sh install from apt's kept downloads"
fi

packages() {
    # shellcheck disable=SC2016 # dpkg-query's fields
    in_root "$root" dpkg-query -W -f '${db:Status-Abbrev}\n' | grep -c '^ii'
}
# Its group must select a test; the binary's others are distro_run.sh's.
selections=$(gtest_selections "$tests" 'NewcomerTest.*' '-NewcomerTest.*') ||
    fail "$row: the newcomer's group of $(basename "$tests"):"$'\n'"$selections"
before=$(packages)
started=$SECONDS
status=0
VELMORA6_DISTRO_ROOT=$root VELMORA6_NEWCOMER_USER=$user VELMORA6_NEWCOMER_SOURCE=$source "$tests" --gtest_filter='NewcomerTest.*' \
    --gtest_output="xml:$scratch/newcomer.xml" || status=$?
report=$(gtest_report "$scratch/newcomer.xml") || fail "$row: bash scripts/run.sh: $report"
[ "$status" -eq 0 ] || fail "$row: $(basename "$tests") exited with $status"
echo "$row: bash scripts/run.sh: $report; it installed $(($(packages) - before)) packages, and its window closed after $((SECONDS - started)) s"

before=$(packages)
started=$SECONDS
as_user 'bash scripts/test.sh --quick' >"$scratch/quick.log" 2>&1 ||
    { cat "$scratch/quick.log"; fail "$row: bash scripts/test.sh --quick failed (its output above)"; }
# Its phases, its result and its skips; and that a chroot gives it no PID
# namespace (a chrooted process may make no user namespace), so it ends its
# processes by their group.
grep -E '^== |^No PID namespace|tests passed|\(Skipped\)$' "$scratch/quick.log"
skipped=$(sed -nE 's/^[[:space:]]+[0-9]+ - ([^ ]+) \(Skipped\)$/\1/p' "$scratch/quick.log")
[ -z "$skipped" ] || ! under_ci || fail "$row: bash scripts/test.sh --quick skipped ${skipped//$'\n'/, }"
echo "$row: bash scripts/test.sh --quick passed in $((SECONDS - started)) s; it installed $(($(packages) - before)) packages"

before=$(packages)
started=$SECONDS
as_user 'bash scripts/lint.sh' >"$scratch/lint.log" 2>&1 ||
    { cat "$scratch/lint.log"; fail "$row: bash scripts/lint.sh failed (its output above)"; }
grep '^lint: ' "$scratch/lint.log"
echo "$row: bash scripts/lint.sh passed in $((SECONDS - started)) s beside the root's own Node.js $(in_root "$root" node --version); it installed $(($(packages) - before)) packages"
