# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Sourced, after deps.sh and sdl2.sh, by what tests the program on other
# Debian systems: clean Debian roots made by mmdebstrap, cached as tarballs
# under SDL2_CACHE, and a way to run a command inside one. Needs root (the
# roots are unpacked and entered with chroot).
#
#   debian_root SUITE ARCH DEST [PACKAGE...]
#
# unpacks into DEST (a new folder) a clean root of Debian SUITE (bookworm,
# trixie, sid, …) for ARCH (amd64, arm64, armhf, …): mmdebstrap's default
# variant (debootstrap's: the required and important packages), plus the
# PACKAGEs. The tarball is made once per suite, arch,
# package list and state of the mirror (the dates of its Release files), so a
# root follows the mirror but a warm run only unpacks. For a foreign ARCH it
# registers qemu-user-static with binfmt_misc first. When the mirror cannot be
# reached it says so and returns 77, which a CTest test maps to a skip.
#
#   in_root DEST COMMAND...
#
# runs COMMAND as root inside the root, in a mount namespace of its own so
# that nothing stays mounted after it: /proc, /sys, /dev, the X server's
# sockets and the host's name resolution are bound in, and apt's archive
# cache comes from SDL2_CACHE, so that an install downloads each package once
# per machine. IN_ROOT_BIND may name more, as "HOST_PATH:ROOT_PATH …". With
# IN_ROOT_EXEC set, the calling shell becomes COMMAND (every step execs the
# next), so that whoever started that shell holds COMMAND's process id and
# its signals reach COMMAND: the way for a launcher script.
#
#   debian_root_sdl_version DEST
#
# prints which SDL the root's libSDL2 is: "SDL 2.26.5 (libsdl2-2.0-0
# 2.26.5+dfsg-1)", or for sdl2-compat also the SDL 3 under it.

# shellcheck source=scripts/lib/debian.sh
source "$(dirname "${BASH_SOURCE[0]}")/debian.sh"

DEBIAN_ROOTS=$SDL2_CACHE/roots
DEBIAN_MIRROR=${VELMORA6_DEBIAN_MIRROR:-http://deb.debian.org/debian}
DEBIAN_SECURITY_MIRROR=${VELMORA6_DEBIAN_SECURITY_MIRROR:-http://deb.debian.org/debian-security}

debian_root_log() {
    echo "debian-root: $*" >&2
}

# The Release files a root of SUITE is made from: the suite's own, and for a
# stable release (which mmdebstrap completes with updates and security)
# those two as well.
debian_root_release_urls() { # SUITE
    echo "$DEBIAN_MIRROR/dists/$1/InRelease"
    case $1 in
    sid | unstable | experimental | rc-buggy) ;;
    *)
        echo "$DEBIAN_MIRROR/dists/$1-updates/InRelease"
        echo "$DEBIAN_SECURITY_MIRROR/dists/$1-security/InRelease"
        ;;
    esac
}

# Prints the dates of the suite's Release files, one line each; fails when
# the mirror does not answer.
debian_root_mirror_state() { # SUITE
    local url date
    for url in $(debian_root_release_urls "$1"); do
        date=$(curl -fsS --max-time 20 "$url" | sed -n 's/^Date: //p' | head -n 1) || return 1
        [ -n "$date" ] || return 1
        echo "$url $date"
    done
}

# Unstable's Release file may outlive its Valid-Until on a mirror that is a
# snapshot; the root's apt is told so, and only for that suite.
debian_root_aptopts() { # SUITE
    case $1 in
    sid | unstable | experimental | rc-buggy) echo 'Acquire::Check-Valid-Until "false"' ;;
    esac
}

debian_root_enable_emulation() { # ARCH
    local qemu
    qemu=$(debian_qemu_cpu "$1") || return 1
    local binfmt=/proc/sys/fs/binfmt_misc
    [ -e "$binfmt/qemu-$qemu" ] && return 0
    install_missing qemu-user-static
    [ -e "$binfmt/register" ] || mount -t binfmt_misc binfmt_misc "$binfmt" ||
        { debian_root_log "cannot mount binfmt_misc to run $1 programs"; return 1; }
    [ -e "$binfmt/qemu-$qemu" ] && return 0
    # The F flag opens the emulator now, so that it works inside a chroot too.
    cat "/usr/lib/binfmt.d/qemu-$qemu.conf" >"$binfmt/register"
}

debian_root() { # SUITE ARCH DEST [PACKAGE...]
    local suite=$1 arch=$2 dest=$3
    shift 3
    install_missing mmdebstrap curl ca-certificates
    if [ "$arch" != "$(dpkg --print-architecture)" ]; then
        debian_root_enable_emulation "$arch" || return 1
    fi
    local state
    state=$(debian_root_mirror_state "$suite") || {
        debian_root_log "the Debian mirror ($DEBIAN_MIRROR) cannot be reached: no $suite root"
        return 77
    }
    local packages
    packages=$(printf '%s\n' "$@" | sort -u | paste -sd, -)
    local key
    key=$(printf '%s\n' "$suite" "$arch" "$packages" "$state" "$(mmdebstrap --version)" |
        sha256sum | cut -c1-16)
    # Roots of one suite and arch with other package lists are kept beside.
    local list
    list=$(printf '%s' "$packages" | sha256sum | cut -c1-8)
    local tarball=$DEBIAN_ROOTS/$suite-$arch-$list-$key.tar
    mkdir -p "$DEBIAN_ROOTS"
    (
        exec {lock}>"$DEBIAN_ROOTS/.lock-$suite-$arch"
        flock "$lock"
        [ -f "$tarball" ] && exit 0
        debian_root_log "making the $suite $arch root (once per mirror state)"
        local options=(--variant=debootstrap --architectures="$arch" --skip=cleanup/apt/lists)
        [ -n "$packages" ] && options+=(--include="$packages")
        local aptopt
        aptopt=$(debian_root_aptopts "$suite")
        [ -n "$aptopt" ] && options+=(--aptopt="$aptopt")
        mmdebstrap --quiet --format=tar "${options[@]}" "$suite" "$tarball.part" >&2 || exit 1
        mv "$tarball.part" "$tarball"
        # An older root of the same suite, arch and packages is of no more use.
        find "$DEBIAN_ROOTS" -maxdepth 1 -name "$suite-$arch-$list-*.tar" ! -name "${tarball##*/}" -delete
    ) || { debian_root_log "mmdebstrap failed for $suite $arch"; return 1; }

    mkdir "$dest"
    tar -xf "$tarball" -C "$dest"
    # As in any container image: packages do not start services here, and
    # apt keeps what it downloads (the cache is bound from outside).
    printf '#!/bin/sh\nexit 101\n' >"$dest/usr/sbin/policy-rc.d"
    chmod 755 "$dest/usr/sbin/policy-rc.d"
    echo 'Binary::apt::APT::Keep-Downloaded-Packages "true";' >"$dest/etc/apt/apt.conf.d/90velmora6-keep"
    mkdir -p "$DEBIAN_ROOTS/apt-$suite-$arch/partial"
    echo "$suite $arch $(cat "$dest/etc/debian_version" 2>/dev/null)" >"$dest/.velmora6-root"
}

in_root() { # DEST COMMAND...
    local root=$1
    shift
    local suite_arch
    suite_arch=$(cut -d' ' -f1,2 --output-delimiter=- "$root/.velmora6-root")
    local binds=(/proc:/proc /sys:/sys /dev:/dev /tmp/.X11-unix:/tmp/.X11-unix
        /etc/resolv.conf:/etc/resolv.conf "$DEBIAN_ROOTS/apt-$suite_arch:/var/cache/apt/archives")
    local extra
    read -ra extra <<<"${IN_ROOT_BIND:-}"
    binds+=("${extra[@]}")
    local run=(unshare)
    [ -z "${IN_ROOT_EXEC:-}" ] || run=(exec unshare)
    # shellcheck disable=SC2016 # the inner script takes its own arguments
    "${run[@]}" --mount --propagation private -- bash -euo pipefail -c '
        root=$1
        shift
        while [ "$1" != -- ]; do
            from=${1%%:*} to=$root${1#*:}
            shift
            [ -e "$from" ] || continue
            if [ -d "$from" ]; then mkdir -p "$to"; else mkdir -p "${to%/*}" && touch "$to"; fi
            mount --rbind "$from" "$to"
        done
        shift
        exec chroot "$root" /usr/bin/env PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
    ' in_root "$root" "${binds[@]}" -- "$@"
}

debian_root_sdl_version() { # DEST
    # shellcheck disable=SC2016 # dpkg-query's fields, not the shell's
    local query=(chroot "$1" dpkg-query -W -f='${Package} ${Version}\n')
    local sdl2 sdl3
    # dpkg-query fails when a name is unknown, and names a known but absent
    # package without a version.
    sdl2=$( ("${query[@]}" 'libsdl2-2.0-0' 'sdl2-compat*' 2>/dev/null || true) | awk 'NF == 2' | head -n 1)
    sdl3=$( ("${query[@]}" 'libsdl3-0' 2>/dev/null || true) | awk 'NF == 2' | head -n 1)
    local upstream
    upstream=$(debian_upstream_version "${sdl2#* }")
    if [ -n "$sdl3" ]; then
        echo "SDL $upstream ($sdl2), over SDL $(debian_upstream_version "${sdl3#* }") ($sdl3)"
    elif [ -n "$sdl2" ]; then
        echo "SDL $upstream ($sdl2)"
    else
        echo "no SDL 2 installed"
    fi
}
