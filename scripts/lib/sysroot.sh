# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# A Debian build sysroot of another architecture, made without emulation,
# chroot or root: the packages that apt of this machine resolves for the
# target (scripts/lib/debian-apt.sh) are unpacked by hand and given a dpkg
# database, as dpkg would leave them, but without running any maintainer
# script. What a cross build needs of a root (headers, libraries, CMake
# files, pkg-config files) and what dpkg-shlibdeps and dpkg-query read (the
# database, the packages' shlibs and symbols) are all there; what only a
# running system needs (ld.so.cache, users, alternatives, services) is not.
#
#   sysroot SUITE ARCH DEST PACKAGE...                    (sourced)
#   bash scripts/lib/sysroot.sh SUITE ARCH DEST PACKAGE... (CMake, CTest)
#
# leaves in DEST the sysroot of Debian SUITE for ARCH holding PACKAGE... and
# everything they depend on (no recommends). DEST must be absent, empty or
# a sysroot this made before, which is replaced (and kept, when it is the
# same one). The sysroot is made once and kept as a tarball in the cache's
# roots/ (scripts/lib/cache.sh), keyed on the suite, the
# architecture, the sorted package list, the sorted list of the .debs apt
# resolves them to (name, version, architecture, size) and the scripts that
# make it: it is made again only when a package really changes, never because
# the mirror's Release files are newer. Working out the key costs one
# apt-get update (a few seconds). Callers may run at once: one makes, the
# others wait (flock).
#
# With no Debian mirror in reach (no connection at all: a 404 or a failed
# download is a failure) it takes the newest cached sysroot of that suite,
# architecture and package list, and says so on one line; with none cached
# it fails with the cause on one line.

SYSROOT_LIB=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/lib/debian.sh
source "$SYSROOT_LIB/debian.sh"
# shellcheck source=scripts/lib/debian-apt.sh
source "$SYSROOT_LIB/debian-apt.sh"
# shellcheck source=scripts/lib/cache.sh
source "$SYSROOT_LIB/cache.sh"

sysroot_log() {
    echo "sysroot: $*" >&2
}

# Unpacks each .deb named on standard input into ROOT and writes the dpkg
# database of them all in one pass: var/lib/dpkg/status (each package
# "install ok installed"), info/PKG.{list,md5sums,shlibs,symbols,triggers,...}
# (PKG:ARCH for a Multi-Arch: same package, as dpkg names them), info/format
# and arch.
sysroot_unpack() { # ROOT ARCH < DEB_PATHS
    local root=$1 arch=$2
    local admin=$root/var/lib/dpkg
    mkdir -p "$root/usr/bin" "$root/usr/sbin" "$root/usr/lib" "$admin/info" "$admin/updates"
    # Debian 12's merged /usr: the links come first, and tar keeps them
    # (plain dpkg-deb -x would put a folder in place of lib -> usr/lib).
    ln -s usr/bin "$root/bin"
    ln -s usr/sbin "$root/sbin"
    ln -s usr/lib "$root/lib"
    echo 1 >"$admin/info/format"
    echo "$arch" >"$admin/arch"
    : >"$admin/available"
    local control=$root/.control stanzas=$root/.stanzas
    mkdir -p "$control" "$stanzas"
    local deb name info file conffile
    while read -r deb; do
        rm -rf "${control:?}"/*
        dpkg-deb --control "$deb" "$control" || { sysroot_log "cannot read ${deb##*/}"; return 1; }
        name=$(sed -n 's/^Package: //p' "$control/control")
        info=$name
        grep -q '^Multi-Arch: same' "$control/control" &&
            info=$name:$(sed -n 's/^Architecture: //p' "$control/control")
        # tar's list of what it unpacked, as dpkg writes a .list: "/." for
        # the top, no trailing slashes.
        dpkg-deb --fsys-tarfile "$deb" | tar -x -v --keep-directory-symlink --no-same-owner -C "$root" -f - |
            sed -e 's|^\./$|/.|' -e 's|^\./|/|' -e 's|/$||' >"$admin/info/$info.list" ||
            { sysroot_log "cannot unpack ${deb##*/}"; return 1; }
        for file in "$control"/*; do
            case ${file##*/} in control) continue ;; esac
            cp "$file" "$admin/info/$info.${file##*/}"
        done
        {
            awk 'NF { print } /^Package: / { print "Status: install ok installed" }' "$control/control"
            if [ -s "$control/conffiles" ]; then
                echo "Conffiles:"
                while read -r conffile; do
                    [ -f "$root$conffile" ] || continue
                    echo " $conffile $(md5sum <"$root$conffile" | cut -d' ' -f1)"
                done <"$control/conffiles"
            fi
            echo
        } >"$stanzas/$info"
    done
    # Sorted by name, as dpkg keeps it.
    (cd "$stanzas" && find . -type f -printf '%P\n' | LC_ALL=C sort | xargs -r -d '\n' cat) >"$admin/status"
    rm -rf "$control" "$stanzas"
}

#   sysroot_shlibdeps ROOT ARCH COMMAND...
#
# runs COMMAND (CPack, which runs dpkg-shlibdeps) so that dpkg-shlibdeps
# reads the Depends of what was built for ARCH off the sysroot ROOT: its
# package database (DPKG_ADMINDIR), and the packages that ship the libraries
# it finds there, through a dpkg-query first on PATH that asks for a path
# inside ROOT as for the same path on the target
# (scripts/lib/sysroot-dpkg-query.sh). COMMAND must point dpkg-shlibdeps at
# ROOT/lib/TRIPLET and ROOT/usr/lib/TRIPLET (-l; CPack's
# CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS), in that order, the order in
# which dpkg looks in the target's own /lib and /usr/lib. No mount, no
# namespace, no root.
sysroot_shlibdeps() { # ROOT ARCH COMMAND...
    local root=$1 arch=$2 bin status=0
    shift 2
    bin=$(mktemp -d) || return 1
    printf '#!/usr/bin/env bash\nexec bash %q "$@"\n' "$SYSROOT_LIB/sysroot-dpkg-query.sh" >"$bin/dpkg-query"
    chmod 755 "$bin/dpkg-query"
    PATH=$bin:$PATH SYSROOT=$root DEB_HOST_ARCH=$arch DPKG_ADMINDIR=$root/var/lib/dpkg "$@" || status=$?
    rm -rf "$bin"
    return "$status"
}

# Unpacks the .debs of PACKAGE... into a sysroot and writes it as the tar
# OUTPUT; RESOLVED is what apt resolved them to.
sysroot_make() { # SUITE ARCH RESOLVED OUTPUT PACKAGE...
    local suite=$1 arch=$2 resolved=$3 output=$4
    shift 4
    local started=$SECONDS
    sysroot_log "making the $suite $arch sysroot of $* ($(wc -l <<<"$resolved") packages)"
    local debs
    debs=$(debian_apt_download "$suite" "$arch" "$@") || return 1
    (
        work=$(mktemp -d "$CACHE_ROOTS/.make-$suite-$arch.XXXXXX") || exit 1
        trap 'rm -rf "$work"' EXIT
        sysroot_unpack "$work/root" "$arch" <<<"$debs" || exit 1
        printf '%s\n' "$resolved" >"$work/root/.velmora6-sysroot-packages"
        tar -C "$work/root" --owner=0 --group=0 --numeric-owner -cf "$output" .
    ) || return 1
    sysroot_log "made the $suite $arch sysroot in $((SECONDS - started)) s"
}

sysroot() { # SUITE ARCH DEST PACKAGE...
    local suite=$1 arch=$2 dest=$3
    shift 3
    [ $# -gt 0 ] || { sysroot_log "no packages named for the $suite $arch sysroot"; return 1; }
    debian_triplet "$arch" >/dev/null || return 1
    local packages list
    packages=$(printf '%s\n' "$@" | LC_ALL=C sort -u | paste -sd' ' -)
    list=$(printf '%s' "$packages" | sha256sum | cut -c1-8)
    mkdir -p "$CACHE_ROOTS"

    local tarball status=0
    debian_apt_update "$suite" "$arch" 2>"$CACHE_ROOTS/.update-$suite-$arch.log" || status=$?
    if [ "$status" -eq "$DEBIAN_APT_UNREACHABLE" ]; then
        tarball=$(cache_tarball_offline sysroot "sysroot-$suite-$arch-$list" "$suite $arch sysroot ($packages)") ||
            return 1
    elif [ "$status" -ne 0 ]; then
        cat "$CACHE_ROOTS/.update-$suite-$arch.log" >&2
        sysroot_log "apt-get update for the $suite $arch sysroot failed"
        return 1
    else
        local resolved scripts
        # shellcheck disable=SC2086 # the sorted list, one word a package
        resolved=$(debian_apt_resolve "$suite" "$arch" $packages) || return 1
        scripts=$(cd "$SYSROOT_LIB" && sha256sum cache.sh debian.sh debian-apt.sh sysroot.sh)
        tarball=$(cache_tarball "sysroot-$suite-$arch-$list" \
            "$(printf '%s\n' "$suite" "$arch" "$packages" "$resolved" "$scripts")")
        # shellcheck disable=SC2086
        cache_tarball_make "$tarball" sysroot_make "$suite" "$arch" "$resolved" "$tarball.part" $packages ||
            { sysroot_log "making the $suite $arch sysroot failed"; return 1; }
    fi

    # DEST: kept when it is this very sysroot, else made afresh.
    local marker=$dest/.velmora6-sysroot
    if [ -f "$marker" ] && [ "$(cat "$marker")" = "${tarball##*/}" ]; then
        return 0
    fi
    if [ -e "$dest" ] && [ -n "$(ls -A "$dest")" ]; then
        [ -f "$marker" ] || { sysroot_log "$dest is in the way: neither empty nor a sysroot"; return 1; }
        rm -rf "$dest"
    fi
    mkdir -p "$dest"
    # Owned by whoever unpacks it: as root of a user namespace (unshare -r)
    # tar would otherwise give each file an owner that is not mapped there.
    tar -xf "$tarball" --no-same-owner -C "$dest" || { sysroot_log "cannot unpack ${tarball##*/}"; return 1; }
    echo "${tarball##*/}" >"$marker"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -euo pipefail
    if [ $# -lt 4 ]; then
        echo "usage: $0 SUITE ARCH DEST PACKAGE..." >&2
        exit 2
    fi
    sysroot "$@"
fi
