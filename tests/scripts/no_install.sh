#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: no_install.sh SOURCE_DIR
# Tests install nothing: a package they miss fails them, named. On stand-ins
# for dpkg-query (which knows only the package "present"), apt-get and sudo
# (which note the call), qemu-aarch64-static and arch-test (which finds arm64
# programs do not run), and with PATHs that lack a tool the tests need.
set -euo pipefail
root=$1
source "$root/tests/support/common.sh"

mkdir "$scratch/bin"
# dpkg-query -W -f=FORMAT PACKAGE
# shellcheck disable=SC2016 # the stand-in's own arguments
printf '#!/bin/sh\n[ "$3" = present ] && echo "install ok installed"\n' >"$scratch/bin/dpkg-query"
printf '#!/bin/sh\necho apt-get "$@" >>"%s/called"\n' "$scratch" >"$scratch/bin/apt-get"
printf '#!/bin/sh\nexec "$@"\n' >"$scratch/bin/sudo"
chmod +x "$scratch/bin"/*
# A PATH of the machine's tools less TOOLs, in a folder of links.
path_without() { # TOOL...
    local dir=$scratch/path-without-$1 file folder
    mkdir "$dir"
    # One ln a folder, not one a tool: thousands of processes take a minute
    # on a loaded machine. A name already linked, from a folder before, fails
    # alone and stays as it is.
    for folder in /usr/local/bin /usr/bin /bin; do
        compgen -G "$folder/*" >/dev/null || continue
        ln -s "$folder"/* "$dir/" 2>/dev/null || true
    done
    for file in "$@"; do rm -f "$dir/$file"; done
    echo "$dir"
}

failures=0
# WHAT | EXPECTED STATUS (0 or "fail") | what its output SAYS | apt-get CALLED (yes/no) | COMMAND
check() {
    local what=$1 expected=$2 says=$3 called=$4 status=0
    shift 4
    rm -f "$scratch/called"
    "$@" >"$scratch/out" 2>&1 </dev/null || status=$?
    local was_called=no
    ! grep -q '^apt-get' "$scratch/called" 2>/dev/null || was_called=yes
    if { [ "$expected" = fail ] && [ "$status" -ne 0 ]; } || { [ "$expected" = 0 ] && [ "$status" -eq 0 ]; }; then
        if { [ -z "$says" ] || grep -qF -- "$says" "$scratch/out"; } && [ "$was_called" = "$called" ]; then
            echo "ok: $what"
            return 0
        fi
    fi
    echo "FAILED: $what: status $status, apt-get called: $was_called; output:" >&2
    sed 's/^/  /' "$scratch/out" >&2
    failures=$((failures + 1))
}
# deps.sh's functions on the stand-ins, VARIABLES set.
deps() { # [VARIABLE=VALUE...] -- SHELL_CODE
    local vars=()
    while [ "$1" != -- ]; do vars+=("$1") && shift; done
    env -u VELMORA6_NO_INSTALL "${vars[@]}" PATH="$scratch/bin:$PATH" \
        bash -c "set -euo pipefail; source '$root/scripts/lib/deps.sh'; $2"
}

check "under the tests, install_missing fails naming the missing package" fail "missing Debian packages: absent" no \
    deps VELMORA6_NO_INSTALL=1 -- 'install_missing present absent'
check "under the tests, install_missing of installed packages passes" 0 "" no \
    deps VELMORA6_NO_INSTALL=1 -- 'install_missing present'
check "require_packages fails naming the missing packages" fail "missing Debian packages: absent other" no \
    deps -- 'require_packages absent present other'
check "a user's script still installs what is missing" 0 "Installing: absent" yes \
    deps -- 'install_missing present absent'

# A foreign root's emulation, which tests only check: qemu missing, and its
# binfmt_misc entry missing (an arch-test that finds arm64 programs do not run).
emulation() { # PATH
    env PATH="$1" bash -c "source '$root/scripts/lib/deps.sh' && source '$root/scripts/lib/debian-root.sh' &&
        binfmt_runs arm64"
}
check "a foreign root without qemu fails naming qemu-user-static" fail "install the Debian package qemu-user-static" no \
    emulation "$(path_without qemu-aarch64-static)"
no_entry=$(path_without arch-test qemu-aarch64-static)
# shellcheck disable=SC2016 # the stand-in's own argument
printf '#!/bin/sh\necho "$1: not supported on this machine/kernel"\nexit 1\n' >"$no_entry/arch-test"
printf '#!/bin/sh\nexit 1\n' >"$no_entry/qemu-aarch64-static"
chmod +x "$no_entry/arch-test" "$no_entry/qemu-aarch64-static"
check "a foreign root without qemu's binfmt_misc entry fails naming what registers it" fail \
    "binfmt_misc has no qemu-aarch64 entry, which the test command's packages phase registers (binfmt_register_qemu" no \
    emulation "$no_entry"
touch "$scratch/velmora6_0_amd64.deb"
no_weston=$(path_without weston)
check "a Wayland row without Weston fails naming it" fail "install the Debian package weston" no \
    env PATH="$no_weston" bash "$root/tests/distros/distro_run.sh" trixie amd64 x11+wayland recommends \
    "$scratch/velmora6_0_amd64.deb" /bin/false

[ "$failures" -eq 0 ] || fail "$failures checks failed"
echo "all checks passed"
