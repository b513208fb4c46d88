# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# A Debian build sysroot of another architecture: a multiarch root made by
# mmdebstrap, whose native architecture is this machine's (amd64) and whose
# foreign one is the target's. It holds this machine's Essential packages, the
# PACKAGEs of the target (headers, libraries, CMake and pkg-config files, and
# what they depend on, no recommends) and dpkg-dev with the target's binutils,
# everything installed by dpkg as on any Debian system: the package database,
# each package's shlibs and symbols, ld.so's configuration are Debian's own.
# Documents, manual pages and translations are left out (dpkg's
# path-exclude). mmdebstrap makes it in its unshare mode: no root, but user
# namespaces and the caller's subordinate ids (scripts/lib/debian/pid-namespace.sh
# says why they come from the machine's own namespace).
#
#   sysroot SUITE ARCH DEST PACKAGE...                    (sourced)
#   bash scripts/lib/debian/sysroot.sh SUITE ARCH DEST PACKAGE... (CMake, CTest)
#
# leaves in DEST the sysroot of Debian SUITE for ARCH holding PACKAGE... (of
# ARCH: libsdl2-dev is libsdl2-dev:ARCH). DEST must be absent, empty or a
# sysroot this made before, which is replaced (and kept, when it is the same
# one); its files are the caller's, and its /dev is empty (no device node can
# be made without root). The sysroot is
# made once and kept as a tarball in the cache's roots/ (scripts/lib/cache.sh),
# keyed on the suite, the architectures, the sorted package list, the sorted
# list of the .debs apt resolves for the root (name, version, architecture,
# size, from the lists debian_apt_update fetched for both architectures), the
# scripts that make it and mmdebstrap's version: it is made again only when a
# package really changes, never because the mirror's Release files are newer.
# mmdebstrap installs from those very lists, and the root it makes must hold
# exactly the resolved packages, or it is not kept. Working out the key costs
# one apt-get update (a few seconds). Callers may run at once: one makes, the
# others wait (flock).
#
# With no Debian mirror in reach (no connection at all: a 404 or a failed
# download is a failure) it takes the newest cached sysroot of that suite,
# architecture and package list, and says so on one line; with none cached
# it fails with the cause on one line.
#
#   sysroot_shlibdeps ROOT ARCH COMMAND...
#
# runs COMMAND (CPack) with a dpkg-shlibdeps first on PATH that is the root's
# own, run inside ROOT for ARCH (DEB_HOST_ARCH) as in any Debian cross build:
# it finds the libraries in the root's /lib/TRIPLET and /usr/lib/TRIPLET,
# before its other folders, as the target's loader does, and reads their
# packages' shlibs and symbols off the root's database. It runs in a user
# namespace of its own, where the caller is root, with the caller's current
# folder (CPack's package folder, whose files it is given relative to it)
# bound into the root's /tmp and this machine's /dev at its /dev; nothing of
# that stays in ROOT.

SYSROOT_LIB=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/lib/debian/debian.sh
source "$SYSROOT_LIB/debian.sh"
# shellcheck source=scripts/lib/debian/debian-apt.sh
source "$SYSROOT_LIB/debian-apt.sh"
# shellcheck source=scripts/lib/cache.sh
source "$SYSROOT_LIB/../cache.sh"

sysroot_log() {
    echo "sysroot: $*" >&2
}

# What mmdebstrap installs besides its Essential set: the PACKAGEs of ARCH,
# and dpkg-dev with ARCH's binutils (for dpkg-shlibdeps in the root), comma
# separated as --include takes them.
sysroot_includes() { # ARCH PACKAGE...
    local arch=$1
    shift
    printf '%s\n' "${@/%/:$arch}" dpkg-dev "binutils-$(debian_triplet "$arch")" | paste -sd, -
}

# Every package the root holds, as names apt resolves to the root's .debs:
# mmdebstrap's Essential set (the packages of SUITE's own lists of the native
# architecture with Essential: yes), usr-is-merged (its merged-usr hook
# installs it: Debian 12 has /usr merged, without the usrmerge package that
# converts a system), and the includes.
sysroot_names() { # SUITE HOST ARCH INCLUDES
    local lists
    lists=$(debian_apt_dir "$1" "$2,$3")/lists
    awk '/^Package: / { name = $2 } /^Essential: yes$/ { print name }' \
        "$lists"/*_dists_"$1"_main_binary-"$2"_Packages | LC_ALL=C sort -u
    echo usr-is-merged
    tr , '\n' <<<"$4"
}

# The packages a dpkg status file (on standard input) has installed, one
# "NAME VERSION ARCH" a line, sorted.
sysroot_installed() {
    awk '
        /^Package: / { name = $2 } /^Version: / { version = $2 } /^Architecture: / { arch = $2 }
        /^Status: / { status = $0 }
        /^$/ { if (status == "Status: install ok installed") print name, version, arch; status = "" }
        END { if (status == "Status: install ok installed") print name, version, arch }' | LC_ALL=C sort
}

# mmdebstrap's root of HOST and ARCH into OUTPUT, from the lists and sources
# debian_apt_update fetched for both (checked there with this machine's
# keyring; not fetched again). RESOLVED is what apt resolved the root to,
# which the root must hold, no more and no less.
sysroot_make() { # SUITE HOST ARCH INCLUDES RESOLVED OUTPUT
    local suite=$1 host=$2 arch=$3 includes=$4 resolved=$5 output=$6
    local started=$SECONDS dir hooks=/usr/share/mmdebstrap/hooks
    dir=$(debian_apt_dir "$suite" "$host,$arch")
    sysroot_log "making the $suite $arch sysroot ($(wc -l <<<"$resolved") packages of $host and $arch)"
    # merged-usr: /usr merged as Debian 12 has it, without the usrmerge
    # package (and its perl) that converts a system; eatmydata: dpkg without
    # its fsyncs, as the root is only written once, into a tarball.
    local folder options=()
    for folder in doc info locale man; do
        options+=(--dpkgopt="path-exclude=/usr/share/$folder/*")
    done
    local lists
    lists=$(printf %q "$dir/lists")
    # Its hooks speak even when it is quiet: all of it goes to a log, shown
    # when it fails. Its tools are Debian's own, on Debian's PATH: its tar
    # filter is a python3 script, started once a package, and a version
    # manager's python3 shim first on the caller's PATH is slow to start.
    local log=$output.log
    if ! sed 's/ \[[^]]*\]//' "$dir/sources.list" |
        PATH=/usr/sbin:/usr/bin:/sbin:/bin mmdebstrap --quiet --mode=unshare --variant=essential --format=tar \
            --architectures="$host,$arch" --include="$includes" \
            --hook-dir="$hooks/merged-usr" --hook-dir="$hooks/eatmydata" "${options[@]}" --skip=update \
            --setup-hook="cp $lists/*_Packages $lists/*InRelease \"\$1/var/lib/apt/lists/\"" \
            "$suite" "$output" - >"$log" 2>&1; then
        tail -n 40 "$log" >&2
        sysroot_log "mmdebstrap failed (its whole log: $log)"
        return 1
    fi
    rm -f "$log"
    local held
    held=$(tar -xOf "$output" ./var/lib/dpkg/status | sysroot_installed) || return 1
    if [ "$held" != "$(awk '{ print $1, $2, $3 }' <<<"$resolved")" ]; then
        sysroot_log "the $suite $arch root does not hold what apt resolved for it (< resolved, > installed):"
        diff <(awk '{ print $1, $2, $3 }' <<<"$resolved") <(echo "$held") | grep '^[<>]' >&2
        return 1
    fi
    sysroot_log "made the $suite $arch sysroot in $((SECONDS - started)) s"
}

sysroot() { # SUITE ARCH DEST PACKAGE...
    local suite=$1 arch=$2 dest=$3
    shift 3
    [ $# -gt 0 ] || { sysroot_log "no packages named for the $suite $arch sysroot"; return 1; }
    debian_triplet "$arch" >/dev/null || return 1
    local host packages list includes
    host=$(dpkg --print-architecture)
    packages=$(printf '%s\n' "$@" | LC_ALL=C sort -u | paste -sd' ' -)
    list=$(printf '%s' "$packages" | sha256sum | cut -c1-8)
    # shellcheck disable=SC2086 # the sorted list, one word a package
    includes=$(sysroot_includes "$arch" $packages) || return 1
    local kind=sysroot-$suite-$host-$arch-$list
    mkdir -p "$CACHE_ROOTS"

    local tarball status=0
    debian_apt_update "$suite" "$host,$arch" 2>"$CACHE_ROOTS/.update-$suite-$arch.log" || status=$?
    if [ "$status" -eq "$DEBIAN_APT_UNREACHABLE" ]; then
        tarball=$(cache_tarball_offline sysroot "$kind" "$suite $arch sysroot ($packages)") || return 1
    elif [ "$status" -ne 0 ]; then
        cat "$CACHE_ROOTS/.update-$suite-$arch.log" >&2
        sysroot_log "apt-get update for the $suite $arch sysroot failed"
        return 1
    else
        local names resolved scripts
        mapfile -t names < <(sysroot_names "$suite" "$host" "$arch" "$includes")
        resolved=$(debian_apt_resolve "$suite" "$host,$arch" "${names[@]}") || return 1
        scripts=$(cd "$SYSROOT_LIB" && sha256sum ../cache.sh debian.sh debian-apt.sh sysroot.sh)
        tarball=$(cache_tarball "$kind" \
            "$(printf '%s\n' "$suite" "$host,$arch" "$packages" "$resolved" "$scripts" "$(mmdebstrap --version)")")
        cache_tarball_make "$tarball" sysroot_make "$suite" "$host" "$arch" "$includes" "$resolved" "$tarball.part" ||
            { sysroot_log "making the $suite $arch sysroot failed"; return 1; }
    fi

    # DEST: kept when it is this very sysroot, its packages as unpacked (the
    # marker's list, after the tarball's name), else made afresh.
    local marker=$dest/.velmora6-sysroot
    if [ -f "$marker" ] && [ "$(head -n 1 "$marker")" = "${tarball##*/}" ]; then
        local changed
        changed=$({ diff <(tail -n +2 "$marker") <(sysroot_installed <"$dest/var/lib/dpkg/status" 2>/dev/null) ||
            true; } | sed -n 's/^< /dropped: /p; s/^> /added: /p' | paste -sd' ' -)
        [ -n "$changed" ] || return 0
        sysroot_log "$dest is no longer the sysroot it was ($changed): unpacking it afresh"
    fi
    if [ -e "$dest" ] && [ -n "$(ls -A "$dest")" ]; then
        [ -f "$marker" ] || { sysroot_log "$dest is in the way: neither empty nor a sysroot"; return 1; }
        rm -rf "$dest"
    fi
    mkdir -p "$dest"
    # Owned by whoever unpacks it, so that it needs no subordinate ids to
    # enter; no device node can be made without root, and none is needed.
    tar -xf "$tarball" --no-same-owner --exclude='./dev/?*' -C "$dest" ||
        { sysroot_log "cannot unpack ${tarball##*/}"; return 1; }
    { echo "${tarball##*/}" && sysroot_installed <"$dest/var/lib/dpkg/status"; } >"$marker"
}

sysroot_shlibdeps() { # ROOT ARCH COMMAND...
    local root=$1 arch=$2 bin status=0
    shift 2
    bin=$(mktemp -d) || return 1
    printf '#!/bin/sh\nexec bash %q --dpkg-shlibdeps %q %q "$@"\n' "$SYSROOT_LIB/sysroot.sh" "$root" "$arch" \
        >"$bin/dpkg-shlibdeps"
    chmod 755 "$bin/dpkg-shlibdeps"
    PATH=$bin:$PATH "$@" || status=$?
    rm -rf "$bin"
    return "$status"
}

# dpkg-shlibdeps ARGUMENT... of the root ROOT, in the current folder, without
# --ignore-missing-info (which CPack passes): every library in the root comes
# from a package, and one without its dependency information is a broken root,
# which must fail the package, not leave its Depends out.
sysroot_run_shlibdeps() { # ROOT ARCH ARGUMENT...
    local root=$1 arch=$2 argument arguments=()
    shift 2
    for argument in "$@"; do
        [ "$argument" = --ignore-missing-info ] || arguments+=("$argument")
    done
    # /dev whole (an ordinary user may open a device node of a bound /dev, not
    # of one node bound alone), for dpkg-shlibdeps' /dev/null.
    # shellcheck disable=SC2016 # the inner scripts take their own arguments
    unshare --user --map-root-user --mount -- bash -euo pipefail -c '
        root=$1 arch=$2
        shift 2
        mount -t tmpfs tmpfs "$root/tmp"
        mkdir "$root/tmp/package"
        mount --bind . "$root/tmp/package"
        mount --rbind /dev "$root/dev"
        exec /usr/sbin/chroot "$root" /usr/bin/env -i PATH=/usr/bin:/bin LC_ALL=C DEB_HOST_ARCH="$arch" \
            /bin/sh -c "cd /tmp/package && exec dpkg-shlibdeps \"\$@\"" dpkg-shlibdeps "$@"
    ' sysroot "$root" "$arch" "${arguments[@]}"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -euo pipefail
    if [ "${1:-}" = --dpkg-shlibdeps ] && [ $# -ge 3 ]; then
        shift
        sysroot_run_shlibdeps "$@"
        exit
    fi
    if [ $# -lt 4 ]; then
        echo "usage: $0 SUITE ARCH DEST PACKAGE..." >&2
        exit 2
    fi
    sysroot "$@"
fi
