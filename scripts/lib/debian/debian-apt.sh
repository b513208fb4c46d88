# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Sourced: apt of THIS machine run for another Debian suite and architecture,
# with a private configuration (APT_CONFIG) and private lists, archive and
# package cache, so that it needs no root and touches nothing of the
# machine's own apt. It resolves and downloads packages; it installs nothing.
#
# Every function takes the suite (bookworm, trixie, sid, ...) and the Debian
# architecture (amd64, arm64, armhf, ...) first; ARCH may also name several,
# NATIVE,FOREIGN... as mmdebstrap's --architectures does, for a multiarch
# system (a package of a foreign one named NAME:ARCH). The state of one suite
# and architecture lives in DEBIAN_APT_CACHE/apt/SUITE-ARCH/ (a comma written
# +; DEBIAN_APT_CACHE is VELMORA6_CACHE, by default ~/.cache/velmora6):
# lists/, and archives/ where the downloaded .debs are kept (and
# root-archives/, the roots' own: debian_apt_root_archives). Each call holds a
# lock on that folder, so that callers may run at once.
#
#   debian_apt_update SUITE ARCH
#       apt-get update of the suite's lists: SUITE, and for a stable suite
#       (anything but sid, unstable, experimental, rc-buggy) SUITE-updates
#       and SUITE-security too, component main, checked with this machine's
#       Debian keyring, with the suite's own apt options
#       (debian_apt_suite_options: for sid, unstable, experimental and
#       rc-buggy, no check of the Release file's Valid-Until).
#
#   debian_apt_resolve SUITE ARCH PACKAGE...
#       prints the exact set of .debs that installing PACKAGE... on an empty
#       system of SUITE and ARCH takes (dependencies included; an empty dpkg
#       status, so also what a real system would already have), one line
#       each, sorted: "NAME VERSION ARCH SIZE". A package of one name,
#       version and architecture never changes in the archive, so this list
#       is a fair cache key for whatever is made of those packages.
#
#   debian_apt_download SUITE ARCH PACKAGE...
#       downloads that same set into the kept folder
#       DEBIAN_APT_CACHE/apt/SUITE-ARCH/archives/ (what is already there is
#       not fetched again; apt checks each against the lists' hashes) and
#       prints the path of each of its .debs, one a line, in the order of
#       debian_apt_resolve.
#
#   debian_apt SUITE ARCH APT-GET-ARGUMENT...
#       any other apt-get command with the same configuration, for example
#       `source PACKAGE=VERSION` in the current folder (with
#       DEBIAN_APT_SOURCES=1, for the update too).
#
# Settings, from the environment of each call:
#   DEBIAN_APT_RECOMMENDS=1   install recommends too (the default: not)
#   DEBIAN_APT_SOURCES=1      also deb-src entries (for apt-get source), in a
#                             folder of their own: SUITE-ARCH-src/
#   VELMORA6_DEBIAN_MIRROR, VELMORA6_DEBIAN_SECURITY_MIRROR
#                             the mirrors (deb.debian.org by default), as in
#                             scripts/lib/debian/debian-root.sh
#
# Return codes: 0 done; DEBIAN_APT_UNREACHABLE (69) when apt failed and a
# mirror of the suite's sources gave no answer at all (no network, no name
# resolution, connection refused or timed out), which a caller may meet with
# something it has cached; DEBIAN_APT_UNREACHED then names what gave none.
# 1 any other failure (a 404, a bad signature, a hash mismatch, an unknown
# package, a download that failed from a mirror that answers), said on
# standard error. Everything apt says goes to standard error.

source "$(dirname "${BASH_SOURCE[0]}")/../cache.sh"
DEBIAN_APT_CACHE=$VELMORA6_CACHE
DEBIAN_APT_MIRROR=${VELMORA6_DEBIAN_MIRROR:-http://deb.debian.org/debian}
DEBIAN_APT_SECURITY_MIRROR=${VELMORA6_DEBIAN_SECURITY_MIRROR:-http://deb.debian.org/debian-security}
DEBIAN_APT_KEYRING=${DEBIAN_APT_KEYRING:-/usr/share/keyrings/debian-archive-keyring.gpg}
DEBIAN_APT_UNREACHABLE=69
DEBIAN_APT_UNREACHED=

debian_apt_log() {
    echo "debian-apt: $*" >&2
}

# The folder of one suite and architecture (with deb-src entries: a folder
# of its own, so that an update without them does not drop their lists).
debian_apt_dir() { # SUITE ARCH
    echo "$DEBIAN_APT_CACHE/apt/$1-${2//,/+}${DEBIAN_APT_SOURCES:+-src}"
}

# Where a Debian root's own apt (scripts/lib/debian/debian-root.sh) keeps what it
# downloads: in the folder of the suite and architecture, beside archives/
# and not in it, as the root's apt gives its partial/ to the root's _apt, a
# subordinate id, whose folder this machine's apt run by an ordinary user
# cannot write.
debian_apt_root_archives() { # SUITE ARCH
    echo "$DEBIAN_APT_CACHE/apt/$1-$2/root-archives"
}

debian_apt_unstable() { # SUITE
    case $1 in sid | unstable | experimental | rc-buggy) return 0 ;; esac
    return 1
}

# The apt options a suite needs, one a line, as apt.conf writes them without
# the ";" (mmdebstrap's --aptopt takes them so too): the one home of what a
# root's apt and this machine's apt are told of a suite. Unstable's Release
# file may outlive its Valid-Until on a mirror that is a snapshot.
debian_apt_suite_options() { # SUITE
    if debian_apt_unstable "$1"; then echo 'Acquire::Check-Valid-Until "false"'; fi
}

# Writes the folder's configuration afresh: apt.conf (APT_CONFIG),
# sources.list, an empty dpkg status and empty parts folders, so that none of
# this machine's own apt settings apply.
debian_apt_configure() { # SUITE ARCH
    local suite=$1 arch=$2 dir
    dir=$(debian_apt_dir "$1" "$2")
    mkdir -p "$dir"/{lists/partial,archives/partial,cache,etc/apt.conf.d,etc/preferences.d,etc/sources.list.d,empty/partial}
    : >"$dir/status"
    local types=deb
    [ -z "${DEBIAN_APT_SOURCES:-}" ] || types="deb deb-src"
    local type options="[signed-by=$DEBIAN_APT_KEYRING]"
    for type in $types; do
        echo "$type $options $DEBIAN_APT_MIRROR $suite main"
        if ! debian_apt_unstable "$suite"; then
            echo "$type $options $DEBIAN_APT_MIRROR $suite-updates main"
            echo "$type $options $DEBIAN_APT_SECURITY_MIRROR $suite-security main"
        fi
    done >"$dir/sources.list"
    local architectures
    architectures=$(tr ',' '\n' <<<"$arch" | sed 's/.*/"&";/' | paste -sd' ' -)
    # apt drops to the user _apt to download, when root: not into a cache
    # in root's home, which _apt cannot enter.
    cat >"$dir/apt.conf" <<EOF
Dir::Etc::Main "/dev/null";
Dir::Etc::Parts "$dir/etc/apt.conf.d";
Dir::Etc::SourceList "$dir/sources.list";
Dir::Etc::SourceParts "$dir/etc/sources.list.d";
Dir::Etc::Preferences "/dev/null";
Dir::Etc::PreferencesParts "$dir/etc/preferences.d";
Dir::State "$dir";
Dir::State::Lists "$dir/lists";
Dir::State::status "$dir/status";
Dir::State::extended_states "$dir/extended_states";
Dir::Cache "$dir/cache";
Dir::Cache::archives "$dir/archives";
Dir::Log "$dir";
APT::Architecture "${arch%%,*}";
APT::Architectures { $architectures };
APT::Install-Recommends "false";
APT::Install-Suggests "false";
APT::Sandbox::User "$(id -un)";
Acquire::Languages "none";
Acquire::Retries "1";
Acquire::http::Timeout "20";
Acquire::https::Timeout "20";
APT::Update::Error-Mode "any";
EOF
    debian_apt_suite_options "$suite" | sed 's/$/;/' >>"$dir/apt.conf"
}

# Runs apt-get with the folder's configuration, under LC_ALL=C, its output
# (both streams) into LOG: apt's own status. An update fails on any index
# it could not fetch (APT::Update::Error-Mode), not only on some.
debian_apt_run() { # LOG SUITE ARCH APT-GET-ARGUMENT...
    local log=$1 suite=$2 arch=$3 dir
    shift 3
    dir=$(debian_apt_dir "$suite" "$arch")
    local recommends=false
    [ "${DEBIAN_APT_RECOMMENDS:-0}" != 1 ] || recommends=true
    LC_ALL=C APT_CONFIG=$dir/apt.conf apt-get -q -o APT::Install-Recommends="$recommends" "$@" >"$log" 2>&1
}

# What apt's failure means, decided from the mirrors themselves, not from
# apt's messages: each suite of the sources is asked for its InRelease, and
# curl's status tells no answer (5, 6: no name; 7: no connection; 28: timed
# out) from an answer, whatever it was. DEBIAN_APT_UNREACHABLE when some
# gave no answer and none answered with an error (an error seen is never
# hidden behind an outage), else 1. Sets DEBIAN_APT_UNREACHED to those that
# gave none.
#
# The security suite alone out of reach (a host of its own) counts as out of
# reach: the packages a user of the suite gets include its fixes, so a root
# or sysroot resolved without them is no system any user has, yet it would be
# keyed and cached as today's. The caller falls back on what it has cached,
# as with no mirror at all.
debian_apt_failure() { # SUITE ARCH
    local dir release mirror message status answered_badly=0
    dir=$(debian_apt_dir "$1" "$2")
    DEBIAN_APT_UNREACHED=
    command -v curl >/dev/null || { debian_apt_log "curl is needed to ask the mirror (Debian: curl)"; return 1; }
    local releases
    mapfile -t releases < <(sed 's/ \[[^]]*\]//' "$dir/sources.list" |
        awk '{ release = $2 "/dists/" $3 "/InRelease" } !seen[release]++ { print release }')
    for release in "${releases[@]}"; do
        status=0
        message=$(LC_ALL=C curl --silent --show-error --fail --location --range 0-0 --output /dev/null \
            --connect-timeout 20 --max-time 60 "$release" 2>&1) || status=$?
        case $status in
        0) ;;
        5 | 6 | 7 | 28)
            debian_apt_log "no answer from $release: $message"
            mirror=${release%/dists/*}
            [[ " $DEBIAN_APT_UNREACHED " == *" $mirror "* ]] ||
                DEBIAN_APT_UNREACHED+=${DEBIAN_APT_UNREACHED:+ }$mirror
            ;;
        *)
            debian_apt_log "$release answered with an error: $message"
            answered_badly=1
            ;;
        esac
    done
    if [ "$answered_badly" -eq 0 ] && [ -n "$DEBIAN_APT_UNREACHED" ]; then
        return "$DEBIAN_APT_UNREACHABLE"
    fi
    return 1
}

debian_apt() { # SUITE ARCH APT-GET-ARGUMENT...
    local dir log status=0
    dir=$(debian_apt_dir "$1" "$2")
    mkdir -p "$dir"
    log=$(mktemp) || return 1
    (
        exec {lock}>"$dir/.lock"
        flock "$lock"
        [ -f "$dir/apt.conf" ] || debian_apt_configure "$1" "$2"
        debian_apt_run "$log" "$@"
    ) || status=$?
    cat "$log" >&2
    rm -f "$log"
    [ "$status" -eq 0 ] || debian_apt_failure "$1" "$2"
}

debian_apt_update() { # SUITE ARCH
    local suite=$1 arch=$2 dir log status=0
    dir=$(debian_apt_dir "$suite" "$arch")
    mkdir -p "$dir"
    log=$(mktemp) || return 1
    # The configuration is written afresh under the lock, so that no other
    # caller's apt reads it half-written.
    (
        exec {lock}>"$dir/.lock"
        flock "$lock"
        debian_apt_configure "$suite" "$arch"
        debian_apt_run "$log" "$suite" "$arch" update
    ) || status=$?
    if [ "$status" -ne 0 ]; then
        grep -E '^(Err|E|W):|^  ' "$log" >&2 || true
        status=0
        debian_apt_failure "$suite" "$arch" || status=$?
        if [ "$status" -eq "$DEBIAN_APT_UNREACHABLE" ]; then
            debian_apt_log "no answer from the Debian mirror ($DEBIAN_APT_UNREACHED) for $suite $arch"
        else
            debian_apt_log "apt-get update of $suite $arch failed"
        fi
    fi
    rm -f "$log"
    return "$status"
}

# `apt-get install --print-uris` into an empty archive folder (a package
# already downloaded would be left out of the list): 'URI' FILE SIZE HASH.
debian_apt_uris() { # SUITE ARCH PACKAGE...
    local suite=$1 arch=$2 dir log status=0
    shift 2
    dir=$(debian_apt_dir "$suite" "$arch")
    [ -f "$dir/apt.conf" ] || { debian_apt_log "no lists for $suite $arch: debian_apt_update first"; return 1; }
    log=$(mktemp) || return 1
    (
        exec {lock}>"$dir/.lock"
        flock "$lock"
        debian_apt_run "$log" "$suite" "$arch" -qq install --print-uris -y \
            -o Dir::Cache::archives="$dir/empty" -- "$@"
    ) || status=$?
    # It reads the lists alone: no mirror to blame.
    if [ "$status" -ne 0 ]; then
        cat "$log" >&2
        debian_apt_log "cannot resolve $* for $suite $arch"
        rm -f "$log"
        return 1
    fi
    grep "^'" "$log" | LC_ALL=C sort -k2,2
    rm -f "$log"
}

debian_apt_resolve() { # SUITE ARCH PACKAGE...
    local uris
    uris=$(debian_apt_uris "$@") || return
    # FILE is NAME_VERSION_ARCH.deb, an epoch's colon written %3a.
    printf '%s\n' "$uris" | awk '{
        file = $2; sub(/\.deb$/, "", file); gsub(/%3a/, ":", file)
        split(file, part, "_"); print part[1], part[2], part[3], $3 }' | LC_ALL=C sort
}

debian_apt_download() { # SUITE ARCH PACKAGE...
    local suite=$1 arch=$2 dir uris status=0
    dir=$(debian_apt_dir "$suite" "$arch")
    uris=$(debian_apt_uris "$@") || return
    debian_apt "$suite" "$arch" -y install --download-only -- "${@:3}" >/dev/null 2>"$dir/download.log" ||
        status=$?
    if [ "$status" -ne 0 ]; then
        grep -E '^(Err|E|W|debian-apt):|^  ' "$dir/download.log" >&2 || true
        if [ "$status" -eq "$DEBIAN_APT_UNREACHABLE" ]; then
            debian_apt_log "no answer from the Debian mirror ($DEBIAN_APT_UNREACHED) to download for $suite $arch"
        else
            debian_apt_log "downloading for $suite $arch failed (log: $dir/download.log)"
        fi
        return "$status"
    fi
    local file
    for file in $(printf '%s\n' "$uris" | awk '{ print $2 }'); do
        [ -f "$dir/archives/$file" ] || { debian_apt_log "apt left no $file"; return 1; }
        echo "$dir/archives/$file"
    done
}
