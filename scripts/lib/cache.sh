# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Sourced: the one home of the cache folder, and of the Debian roots kept
# there as tarballs (scripts/lib/sysroot.sh's sysroots and
# scripts/lib/debian-root.sh's clean roots alike).
#
# VELMORA6_CACHE is the folder: as the caller set it, else
# $XDG_CACHE_HOME/velmora6, else ~/.cache/velmora6. DEBIAN_ROOTS is its
# roots/, where a root's tarball is KIND-KEY.tar: KIND a name of letters,
# digits and dashes (the suite, the arch and what sets the root apart), KEY
# 16 hex digits of what it holds.
#
#   debian_root_cache_key KIND TEXT
#       prints the path of the tarball of KIND for TEXT, the full
#       description of what it holds.
#
#   debian_root_once TARBALL COMMAND...
#       runs COMMAND, which writes TARBALL.part, unless TARBALL is there, and
#       then removes the older tarballs of its KIND: the first of two callers
#       makes it, the other waits for it (flock).
#
#   debian_root_save TARBALL DEST
#       saves the folder DEST as TARBALL, once.
#
#   debian_root_offline TAG KIND WHAT
#       for a caller that cannot reach the Debian mirror (debian_apt_update's
#       DEBIAN_APT_UNREACHABLE): prints the newest tarball of KIND and says on
#       one line, after TAG, that it takes that cached WHAT; with none, says
#       so and fails.

VELMORA6_CACHE=${VELMORA6_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/velmora6}
DEBIAN_ROOTS=$VELMORA6_CACHE/roots

debian_root_cache_key() { # KIND TEXT
    echo "$DEBIAN_ROOTS/$1-$(printf '%s' "$2" | sha256sum | cut -c1-16).tar"
}

debian_root_newest() { # KIND
    find "$DEBIAN_ROOTS" -maxdepth 1 -name "$1-????????????????.tar" -printf '%T@ %p\n' 2>/dev/null |
        sort -n | tail -n 1 | cut -d' ' -f2-
}

debian_root_once() { # TARBALL COMMAND...
    local tarball=$1 name=${1##*/}
    shift
    mkdir -p "$DEBIAN_ROOTS"
    (
        exec {lock}>"$DEBIAN_ROOTS/.lock-$name"
        flock "$lock"
        [ -f "$tarball" ] && exit 0
        "$@" || exit 1
        mv "$tarball.part" "$tarball" || exit 1
        # An older root of the same kind is of no more use.
        find "$DEBIAN_ROOTS" -maxdepth 1 -name "${name%-*.tar}-????????????????.tar" ! -name "$name" -delete
    )
}

debian_root_save() { # TARBALL DEST
    debian_root_once "$1" tar -cf "$1.part" -C "$2" .
}

debian_root_offline() { # TAG KIND WHAT
    local tarball
    tarball=$(debian_root_newest "$2")
    if [ -z "$tarball" ]; then
        echo "$1: no answer from the Debian mirror (${DEBIAN_APT_UNREACHED:-$DEBIAN_APT_MIRROR}) and no $3 is cached" >&2
        return 1
    fi
    echo "$1: no answer from the Debian mirror (${DEBIAN_APT_UNREACHED:-$DEBIAN_APT_MIRROR}): using the cached $3 of $(date -ur "$tarball" '+%F %H:%M') UTC (${tarball##*/})" >&2
    echo "$tarball"
}
