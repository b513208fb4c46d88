# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Sourced: the one home of the cache folder, its layout and the way anything
# is made in it once.
#
# VELMORA6_CACHE is the folder: as the caller set it, else
# $XDG_CACHE_HOME/velmora6, else ~/.cache/velmora6. What it holds, by the
# part a forge keeps of it (cache_part_patterns, scripts/lib/cache-part.sh):
#
#   builds  sdl2-*, gtest-*  prefixes built for other targets (cache_prefix,
#                            scripts/lib/cached-build.sh)
#           src/             SDL2's Debian source, unpacked (CACHE_SOURCES)
#   wine    wine-template-*  the template Wine prefixes
#                            (tests/windows/wine_prefix.sh)
#   roots   roots/*.tar      the Debian roots and the ARM sysroots, as
#                            tarballs (CACHE_ROOTS)
#   apt     apt/             apt's lists and downloads of each suite and
#                            architecture, and the roots' own downloads
#                            (scripts/lib/debian/debian-apt.sh)
#
# and node/, the pinned Node.js (CACHE_NODE, scripts/lib/node.sh), which no
# part keeps.
#
#   cache_once PATH COMMAND...
#       makes PATH by COMMAND unless it is made already; the first of two
#       callers makes it, the other waits for it (flock on .lock-NAME beside
#       PATH, held by no process COMMAND starts). Made means: a file (a
#       tarball) is there, COMMAND writing PATH.part, which is renamed PATH
#       once COMMAND succeeded; a folder holds .complete, written once COMMAND
#       filled it. A PATH not made is removed before COMMAND runs.
#
#   cache_tarball KIND TEXT
#       prints the path of the tarball of KIND for TEXT, the full description
#       of what it holds: CACHE_ROOTS/KIND-KEY.tar, KIND a name of letters,
#       digits and dashes (the suite, the arch and what sets the root apart),
#       KEY 16 hex digits of TEXT.
#
#   cache_tarball_make TARBALL COMMAND...
#       cache_once TARBALL COMMAND..., and when it made TARBALL, removes the
#       older tarballs of its KIND.
#
#   cache_tarball_save TARBALL DEST
#       saves the folder DEST as TARBALL, once.
#
#   cache_tarball_offline TAG KIND WHAT
#       for a caller that cannot reach the Debian mirror (debian_apt_update's
#       DEBIAN_APT_UNREACHABLE): prints the newest tarball of KIND and says on
#       one line, after TAG, that it takes that cached WHAT; with none, says
#       so and fails.

VELMORA6_CACHE=${VELMORA6_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/velmora6}
CACHE_ROOTS=$VELMORA6_CACHE/roots
# shellcheck disable=SC2034 # read by the scripts that source this file
CACHE_SOURCES=$VELMORA6_CACHE/src CACHE_NODE=$VELMORA6_CACHE/node

# The folder of the prefix cached under KEY (what a shell word may not hold
# is _).
cache_prefix() { # KEY
    echo "$VELMORA6_CACHE/${1//[^A-Za-z0-9._+-]/_}"
}

# The paths of a part, as patterns below VELMORA6_CACHE.
# shellcheck disable=SC2034 # the caller's
cache_part_patterns() { # PART: sets patterns
    case $1 in
    builds) patterns=("sdl2-*" "gtest-*" "src") ;;
    wine) patterns=("wine-template-*") ;;
    roots) patterns=("roots/*.tar") ;;
    apt) patterns=("apt") ;;
    *) return 1 ;;
    esac
}

cache_made() { # PATH
    [ -f "$1" ] || [ -f "$1/.complete" ]
}

cache_once() { # PATH COMMAND...
    local path=$1
    shift
    mkdir -p "${path%/*}"
    (
        exec {lock}>"${path%/*}/.lock-${path##*/}"
        flock "$lock"
        cache_made "$path" && exit 0
        rm -rf "$path" "$path.part"
        # None of the locks held, this one and any cache_once around it: a
        # process COMMAND leaves running (a Wine server) would keep them.
        cache_locks="${cache_locks:-} $lock"
        (
            for lock in $cache_locks; do eval "exec $lock>&-"; done
            "$@"
        ) || exit 1
        if [ -d "$path" ]; then
            touch "$path/.complete"
        else
            mv "$path.part" "$path"
        fi
    )
}

cache_tarball() { # KIND TEXT
    echo "$CACHE_ROOTS/$1-$(printf '%s' "$2" | sha256sum | cut -c1-16).tar"
}

cache_tarball_newest() { # KIND
    find "$CACHE_ROOTS" -maxdepth 1 -name "$1-????????????????.tar" -printf '%T@ %p\n' 2>/dev/null |
        sort -n | tail -n 1 | cut -d' ' -f2-
}

cache_tarball_make() { # TARBALL COMMAND...
    cache_once "$1" cache_tarball_replace "$@"
}

# COMMAND, then an older tarball of the same kind is of no more use.
cache_tarball_replace() { # TARBALL COMMAND...
    local name=${1##*/}
    "${@:2}" || return 1
    find "$CACHE_ROOTS" -maxdepth 1 -name "${name%-*.tar}-????????????????.tar" ! -name "$name" -delete
}

cache_tarball_save() { # TARBALL DEST
    cache_tarball_make "$1" tar -cf "$1.part" -C "$2" .
}

cache_tarball_offline() { # TAG KIND WHAT
    local tarball
    tarball=$(cache_tarball_newest "$2")
    if [ -z "$tarball" ]; then
        echo "$1: no answer from the Debian mirror (${DEBIAN_APT_UNREACHED:-$DEBIAN_APT_MIRROR}) and no $3 is cached" >&2
        return 1
    fi
    echo "$1: no answer from the Debian mirror (${DEBIAN_APT_UNREACHED:-$DEBIAN_APT_MIRROR}): using the cached $3 of $(date -ur "$tarball" '+%F %H:%M') UTC (${tarball##*/})" >&2
    echo "$tarball"
}
