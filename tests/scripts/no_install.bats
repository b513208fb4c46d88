#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Tests install nothing: a package they miss fails them, named. On stand-ins
# for dpkg-query (which knows only the package "present"), apt-get and sudo
# (which note the call), qemu-aarch64-static and arch-test (which finds arm64
# programs do not run), and with PATHs that lack a tool the tests need.

setup() {
    root=$BATS_TEST_DIRNAME/../..
    bin=$BATS_TEST_TMPDIR/bin
    mkdir "$bin"
    # dpkg-query -W -f=FORMAT PACKAGE
    # shellcheck disable=SC2016 # the stand-in's own arguments
    printf '#!/bin/sh\n[ "$3" = present ] && echo "install ok installed"\n' >"$bin/dpkg-query"
    printf '#!/bin/sh\necho apt-get "$@" >>"%s/called"\n' "$BATS_TEST_TMPDIR" >"$bin/apt-get"
    printf '#!/bin/sh\nexec "$@"\n' >"$bin/sudo"
    chmod +x "$bin"/*
}

# A PATH of the machine's tools less TOOLs, in a folder of links.
path_without() { # TOOL...
    local dir=$BATS_TEST_TMPDIR/path-without-$1 file folder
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

# Runs COMMAND, which must end with STATUS (0, or "fail" for any other),
# print SAYS (anything when empty) and call apt-get or not (CALLED yes/no).
expect() { # STATUS SAYS CALLED COMMAND...
    local expected=$1 says=$2 called=$3
    shift 3
    run "$@" </dev/null
    local was_called=no
    ! grep -q '^apt-get' "$BATS_TEST_TMPDIR/called" 2>/dev/null || was_called=yes
    local right=yes
    case $expected in
    fail) [ "$status" -ne 0 ] || right=no ;;
    *) [ "$status" -eq "$expected" ] || right=no ;;
    esac
    [[ -z $says || $output == *"$says"* ]] || right=no
    [ "$was_called" = "$called" ] || right=no
    [ "$right" = yes ] || { printf 'status %s, apt-get called: %s; output:\n%s\n' "$status" "$was_called" "$output" && return 1; }
}

# deps.sh's functions on the stand-ins, VARIABLES set.
deps() { # [VARIABLE=VALUE...] -- SHELL_CODE
    local vars=()
    while [ "$1" != -- ]; do vars+=("$1") && shift; done
    env -u VELMORA6_NO_INSTALL "${vars[@]}" PATH="$bin:$PATH" \
        bash -c "set -euo pipefail; source '$root/scripts/lib/debian/deps.sh'; $2"
}

# A foreign root's emulation, which tests only check, on PATH.
emulation() { # PATH
    env PATH="$1" bash -c "source '$root/scripts/lib/debian/deps.sh' && source '$root/scripts/lib/debian/debian-root.sh' &&
        binfmt_runs arm64"
}

@test "under the tests, install_missing fails naming the missing package" {
    expect fail "missing Debian packages: absent" no deps VELMORA6_NO_INSTALL=1 -- 'install_missing present absent'
}

@test "under the tests, install_missing of installed packages passes" {
    expect 0 "" no deps VELMORA6_NO_INSTALL=1 -- 'install_missing present'
}

@test "require_packages fails naming the missing packages" {
    expect fail "missing Debian packages: absent other" no deps -- 'require_packages absent present other'
}

@test "a user's script still installs what is missing" {
    expect 0 "Installing: absent" yes deps -- 'install_missing present absent'
}

@test "a foreign root without qemu fails naming qemu-user-static" {
    expect fail "install the Debian package qemu-user-static" no emulation "$(path_without qemu-aarch64-static)"
}

@test "a foreign root without qemu's binfmt_misc entry fails naming what registers it" {
    local no_entry
    no_entry=$(path_without arch-test qemu-aarch64-static)
    # shellcheck disable=SC2016 # the stand-in's own argument
    printf '#!/bin/sh\necho "$1: not supported on this machine/kernel"\nexit 1\n' >"$no_entry/arch-test"
    printf '#!/bin/sh\nexit 1\n' >"$no_entry/qemu-aarch64-static"
    chmod +x "$no_entry/arch-test" "$no_entry/qemu-aarch64-static"
    expect fail \
        "binfmt_misc has no qemu-aarch64 entry, which the test command's packages phase registers (binfmt_register_qemu" \
        no emulation "$no_entry"
}

@test "a Wayland row without Weston fails naming it" {
    touch "$BATS_TEST_TMPDIR/velmora6_0_amd64.deb"
    expect fail "install the Debian package weston" no \
        env PATH="$(path_without weston)" bash "$root/tests/distros/distro_run.sh" trixie amd64 x11+wayland recommends \
        "$BATS_TEST_TMPDIR/velmora6_0_amd64.deb" /bin/false
}
