# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Sourced, after deps.sh, by what tests the program on other Debian systems:
# clean Debian roots made by mmdebstrap, cached as tarballs in the cache's
# roots/, and a way to run a command inside one. Needs no root: mmdebstrap
# makes a root in a user namespace of its own (its unshare mode), and a root
# is unpacked and entered with chroot in the one the caller runs in, where it
# is root and its subordinate ids are the root's other users
# (in_pid_namespace --ids, scripts/lib/debian/pid-namespace.sh). It sources
# debian.sh, debian-apt.sh, cache.sh (the tarballs' own functions) and
# binfmt.sh beside it.
#
#   debian_root_tarball SUITE ARCH [PACKAGE...]
#   debian_root_unpack DEBIAN_ROOT_TARBALL DEST SUITE ARCH
#
# set DEBIAN_ROOT_TARBALL to the tarball of a clean root of Debian SUITE
# (bookworm, trixie, sid, …) for ARCH (amd64, arm64, armhf, …), and unpack
# it into DEST (a new folder), in that user namespace, every file with its
# owner but no device node (in_root binds /dev): mmdebstrap's minbase
# variant (the Essential and required packages and apt, the base of Debian's
# container images: the least a Debian system holds, so that whatever else a
# package needs must come from its own Depends), plus the PACKAGEs. A
# tarball is keyed on what the root holds: the suite, the arch, the exact
# versions apt resolves today for that set (debian_apt_resolve, from lists
# fetched by debian_apt_update) and the hashes of the scripts that make it.
# A new version of any of its packages makes a new root; anything else on
# the mirror does not, and a warm run only unpacks. It sets DEBIAN_ROOT_KEY
# to the key, which a root made from this one may build its own on.
# debian_root_tarball runs in the machine's own user namespace, where
# mmdebstrap can map the subordinate ids; the rest in the caller's. A
# foreign ARCH needs qemu-user-static's entry in binfmt_misc, which the test
# command's packages phase registers: missing, it fails, saying so
# (binfmt_runs, scripts/lib/debian/binfmt.sh). It installs and registers nothing: a
# missing package fails it, named. Returns 1 on any failure, with the cause
# on one line; when the mirror cannot be connected to it takes the newest
# cached root of that suite, arch and package list and says so on one line
# (DEBIAN_ROOT_KEY is then "offline"), or, with none cached, says so and
# returns 77, which a CTest test maps to a skip.
#
#   in_root DEST COMMAND...
#
# runs COMMAND as the root's root inside it, in a mount namespace of its own so
# that nothing stays mounted after it: /proc, /sys, /dev, the X server's
# sockets and the host's name resolution are bound in, and apt's archive
# cache comes from the cache folder, so that an install downloads each
# package once per machine. IN_ROOT_BIND may name more, as
# "HOST_PATH:ROOT_PATH …". With IN_ROOT_EXEC set, the calling shell becomes
# COMMAND (every step execs the next), so that whoever started that shell
# holds COMMAND's process id and its signals reach COMMAND: the way for a
# launcher script.
#
#   debian_root_with_archives SUITE ARCH COMMAND...
#
# runs COMMAND holding the lock of the roots' apt downloads of SUITE and ARCH
# (debian_apt_root_archives), which in_root binds at /var/cache/apt/archives.
#
#   debian_root_sdl_version DEST
#
# prints which SDL the root's libSDL2 is: "SDL 2.26.5 (libsdl2-2.0-0
# 2.26.5+dfsg-1)", or for sdl2-compat also the SDL 3 under it.

debian_root_lib=$(dirname "${BASH_SOURCE[0]}")
source "$debian_root_lib/debian.sh"
source "$debian_root_lib/debian-apt.sh"
source "$debian_root_lib/../cache.sh"
source "$debian_root_lib/binfmt.sh"

debian_root_log() {
    echo "debian-root: $*" >&2
}

# The names of the packages mmdebstrap's minbase variant starts from: the
# suite's Essential and required packages and apt, read off the lists that
# debian_apt_update fetched.
debian_root_default_set() { # SUITE ARCH
    local lists
    lists=$(debian_apt_dir "$1" "$2")/lists
    {
        echo apt
        awk '/^Package: / { name = $2 }
            /^(Priority: required|Essential: yes)$/ { print name }' "$lists"/*_Packages
    } | LC_ALL=C sort -u
}

# What a root's key covers besides its packages: the scripts that make it.
debian_root_scripts_hash() {
    cat "$debian_root_lib"/debian-root.sh "$debian_root_lib"/debian-apt.sh "$debian_root_lib"/debian.sh \
        "$debian_root_lib"/../cache.sh |
        sha256sum | cut -c1-16
}

# Sets DEBIAN_ROOT_TARBALL (made if need be) and DEBIAN_ROOT_KEY.
debian_root_tarball() { # SUITE ARCH [PACKAGE...]
    local suite=$1 arch=$2
    shift 2
    require_packages mmdebstrap uidmap arch-test ca-certificates debian-archive-keyring || return 1
    if [ "$arch" != "$(dpkg --print-architecture)" ]; then
        binfmt_runs "$arch" || return 1
    fi
    mkdir -p "$CACHE_ROOTS"
    local packages
    packages=$(printf '%s\n' "$@" | sort -u | paste -sd, -)
    # Roots of one suite and arch with other package lists are kept beside.
    local kind
    kind=$suite-$arch-$(printf '%s' "$packages" | sha256sum | cut -c1-8)
    local status=0 tarball
    debian_apt_update "$suite" "$arch" || status=$?
    if [ "$status" -eq "$DEBIAN_APT_UNREACHABLE" ]; then
        tarball=$(cache_tarball_offline debian-root "$kind" "$suite $arch root") || return 77
        DEBIAN_ROOT_KEY=offline
    elif [ "$status" -ne 0 ]; then
        debian_root_log "apt-get update of $suite $arch from $DEBIAN_APT_MIRROR failed: no $suite $arch root"
        return 1
    else
        local names resolved
        mapfile -t names < <(debian_root_default_set "$suite" "$arch")
        resolved=$(debian_apt_resolve "$suite" "$arch" "${names[@]}" "$@") || {
            debian_root_log "cannot resolve the packages of a $suite $arch root"
            return 1
        }
        DEBIAN_ROOT_KEY=$(printf '%s\n' "$suite" "$arch" "$packages" "$resolved" \
            "$(debian_root_scripts_hash)" "$(mmdebstrap --version)" | sha256sum | cut -c1-16)
        tarball=$(cache_tarball "$kind" "$DEBIAN_ROOT_KEY")
        debian_root_make "$suite" "$arch" "$packages" "$tarball" ||
            { debian_root_log "mmdebstrap failed for $suite $arch"; return 1; }
    fi
    # shellcheck disable=SC2034 # the caller's
    DEBIAN_ROOT_TARBALL=$tarball
}

# A root's tarball unpacked into DEST, a new folder. No device node can be
# made in a user namespace: the root's /dev is bound from outside.
debian_root_unpack() { # TARBALL DEST SUITE ARCH
    local tarball=$1 dest=$2 suite=$3 arch=$4
    mkdir "$dest"
    tar -xf "$tarball" -C "$dest" --same-owner --exclude='./dev/?*'
    # As in any container image: packages do not start services here, and
    # apt keeps what it downloads (the cache is bound from outside).
    printf '#!/bin/sh\nexit 101\n' >"$dest/usr/sbin/policy-rc.d"
    chmod 755 "$dest/usr/sbin/policy-rc.d"
    echo 'Binary::apt::APT::Keep-Downloaded-Packages "true";' >"$dest/etc/apt/apt.conf.d/90velmora6-keep"
    mkdir -p "$(debian_apt_root_archives "$suite" "$arch")/partial"
    echo "$suite $arch $(cat "$dest/etc/debian_version" 2>/dev/null)" >"$dest/.velmora6-root"
}

# mmdebstrap with the sources that debian_apt_update used, into TARBALL.
debian_root_make() { # SUITE ARCH PACKAGES TARBALL
    local suite=$1 arch=$2 packages=$3 tarball=$4
    local options=(--variant=minbase --architectures="$arch" --skip=cleanup/apt/lists)
    [ -n "$packages" ] && options+=(--include="$packages")
    local aptopt
    while read -r aptopt; do
        options+=(--aptopt="$aptopt")
    done < <(debian_apt_suite_options "$suite")
    local sources
    sources=$(sed 's/ \[[^]]*\]//' "$(debian_apt_dir "$suite" "$arch")/sources.list")
    cache_tarball_make "$tarball" debian_root_mmdebstrap "$suite" "$arch" "$tarball.part" "$sources" \
        "${options[@]}"
}

debian_root_mmdebstrap() { # SUITE ARCH OUTPUT SOURCES OPTION...
    debian_root_log "making the $1 $2 root (once per set of package versions)"
    mmdebstrap --quiet --mode=unshare --format=tar "${@:5}" "$1" "$3" - <<<"$4" >&2
}

in_root() { # DEST COMMAND...
    local root=$1
    shift
    local suite arch
    read -r suite arch _ <"$root/.velmora6-root"
    local binds=(/proc:/proc /sys:/sys /dev:/dev /tmp/.X11-unix:/tmp/.X11-unix
        /etc/resolv.conf:/etc/resolv.conf "$(debian_apt_root_archives "$suite" "$arch"):/var/cache/apt/archives")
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
        # By its path: sbin is on no PATH of an ordinary user.
        exec /usr/sbin/chroot "$root" /usr/bin/env PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
    ' in_root "$root" "${binds[@]}" -- "$@"
}

# Roots of one suite and arch share apt's downloads, which one apt at a time
# may hold: COMMAND runs holding their lock.
debian_root_with_archives() { # SUITE ARCH COMMAND...
    local dir
    dir=$(debian_apt_root_archives "$1" "$2")
    mkdir -p "$dir"
    (
        exec {lock}>"$dir.lock"
        flock "$lock"
        "${@:3}"
    )
}

debian_root_sdl_version() { # DEST
    # shellcheck disable=SC2016 # dpkg-query's fields, not the shell's
    local query=(/usr/sbin/chroot "$1" dpkg-query -W -f='${Package} ${Version}\n')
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
