#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: bash scripts/release.sh [--allow-dirty] [--only PART...]
#
# Makes every file a user downloads, from the committed tree: installs what is
# missing, unpacks `git archive` of HEAD into build/release-work/ and builds
# there the Debian packages, the Windows zip and the page's zip, then leaves in
# build/release-files/:
#
#   velmora6-VERSION.tar.gz         the source, `git archive` of the commit
#   velmora6_VERSION_ARCH.deb       the Linux program, for Debian and Ubuntu: for
#                                   this machine's architecture (amd64), and
#                                   cross-built for arm64 and armhf
#   velmora6-VERSION-win64.zip      the Windows program, SDL2.dll beside it
#   velmora6-VERSION-web.zip        the page's folder, for any static server
#   FILE.cdx.json                   a CycloneDX bill of materials per package and zip
#   SHA256SUMS                      `sha256sum -c SHA256SUMS` checks them all
#
# VERSION is the project() version in CMakeLists.txt. Every file takes its
# times from the commit (SOURCE_DATE_EPOCH is the commit's time), so that the
# same commit gives the same bytes wherever and whenever it is built
# (docs/releasing.md says what of that is tested).
#
# Root (or sudo) is needed only to install what is missing; as an ordinary
# user on a machine that has it all, none. With its caches warm (the folder
# of scripts/lib/cache.sh, and npm's), a Debian mirror out of reach leaves it
# the newest cached ARM sysroots; no test runs it without a network
# (docs/testing.md says what it needs from there).
#
# With uncommitted changes it stops, unless --allow-dirty: then it releases
# the work tree's tracked files as a commit of their own (`git stash create`,
# which leaves the work tree alone), dated now; untracked files are left out.
#
# --only PART... makes the source and the files of those PARTs alone (deb,
# the package for this machine; arm64, armhf, the ARM packages; windows;
# web), with their bills and sums: what one label of the tests runs, not a
# release.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/debian/deps.sh

allow_dirty=0 parts=() only=
for arg in "$@"; do
    case $only:$arg in
    :--allow-dirty) allow_dirty=1 ;;
    :--only) only=1 ;;
    1:deb | 1:arm64 | 1:armhf | 1:windows | 1:web) parts+=("$arg") ;;
    *)
        echo "usage: $0 [--allow-dirty] [--only PART...], PART one of deb arm64 armhf windows web" >&2
        exit 2
        ;;
    esac
done
[ -z "$only" ] || [ ${#parts[@]} -gt 0 ] || {
    echo "usage: --only names at least one PART" >&2
    exit 2
}
[ ${#parts[@]} -gt 0 ] || parts=(deb arm64 armhf windows web)
making() { # PART
    [[ " ${parts[*]} " == *" $1 "* ]]
}

# What every build below needs, in one call: they run two at a time, and two
# apt-get installs at once would fight over dpkg's lock.
mapfile -t packages < <(release_packages "${parts[@]}" | LC_ALL=C sort -u)
install_missing "${packages[@]}"

# The caller's umask, time zone and language are no input of a release.
umask 022
export TZ=UTC LC_ALL=C.UTF-8

commit=$(git rev-parse --verify HEAD)
if [ -n "$(git status --porcelain)" ]; then
    if [ "$allow_dirty" -eq 0 ]; then
        git status --short >&2
        echo "The work tree has uncommitted changes (above): commit them, or run" \
            "again with --allow-dirty to release the tracked files as they are." >&2
        exit 1
    fi
    stash=$(git stash create "release of uncommitted changes")
    commit=${stash:-$commit}
    echo "Releasing uncommitted changes as $commit; untracked files are left out." >&2
fi
# After the check above, which stops a release before anything is unpacked.
if making web; then
    source scripts/lib/node.sh
    use_pinned_node
fi
export SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct "$commit")

work=$PWD/build/release-work
out=$PWD/build/release-files
rm -rf "$work" "$out"
mkdir -p "$work" "$out"

git show "$commit:CMakeLists.txt" >"$work/CMakeLists.txt"
version=$(cmake -DFILE="$work/CMakeLists.txt" -P scripts/lib/project-version.cmake)
name=velmora6-$version

# git archive stamps every member with the commit's time and gives modes from
# its own tar.umask, not from the files on disk; gzip -n leaves out the name
# and time it would otherwise store.
git -c tar.umask=0022 archive --format=tar --prefix="$name/" "$commit" | gzip -9n >"$out/$name.tar.gz"
tar -xzf "$out/$name.tar.gz" -C "$work"
src=$work/$name

# Jobs beside the others, each in a session of its own, which the trap ends
# whole if this script stops first. Killed outright, this script runs no
# trap, and a session would live on: its leader takes SIGTERM when this
# script dies (--pdeathsig), whatever kills it, and then ends the session.
sessions=()
beside() { # LOG SCRIPT ARGUMENT...
    local log=$1
    shift
    # shellcheck disable=SC2016 # the leader's own shell expands them
    setsid setpriv --pdeathsig TERM bash -c 'trap "kill -KILL -- -\$\$" TERM; bash "$0" "$@" & wait $!' \
        "$@" >"$log" 2>&1 &
    sessions+=("$!")
}
# Waits for the job of SESSION, whose output is LOG; on a failure,
# shows the log's end and stops.
beside_done() { # SESSION LOG WHAT
    local session kept=()
    if ! wait "$1"; then
        tail -n 40 "$2" >&2
        echo "$3 failed; its whole log: $2" >&2
        exit 1
    fi
    for session in "${sessions[@]}"; do
        [ "$session" = "$1" ] || kept+=("$session")
    done
    sessions=("${kept[@]}")
}
trap 'for session in "${sessions[@]}"; do kill -KILL -- -"$session" 2>/dev/null || true; done' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The browser program first: SDL's configure for it, when not cached, runs
# one compiler check after another for minutes on one core.
web=
if making web; then
    echo "== browser program (beside the others; its log: $work/web.log)"
    beside "$work/web.log" "$src/scripts/build-web.sh"
    web=${sessions[-1]}
fi
# The ARM packages' sysroots too: mmdebstrap makes each, when not cached, in
# one dpkg run after another.
declare -A sysroot
for arch in arm64 armhf; do
    making "$arch" || continue
    beside "$work/sysroot-$arch.log" "$src/scripts/build-arm.sh" "$arch" --sysroot "$src/build/roots/$arch"
    sysroot[$arch]=${sessions[-1]}
done

host_arch=$(dpkg --print-architecture)
# Each file made, with its bill of materials beside it; an ARM package's
# dependencies are at the versions of the root it was built against, whose
# package database dpkg-query reads.
made() { # FILE [DPKG_ADMINDIR]
    cp "$1" "$out/"
    local file=${1##*/}
    case $file in
    *.zip)
        # CPack's zips hold the files in the order the file system lists
        # them, with DOS times in the local time zone: sorted members, the
        # commit's time and plain modes make them the same everywhere.
        strip-nondeterminism --type zip --timestamp "$SOURCE_DATE_EPOCH" "$out/$file"
        ;;
    esac
    local root=()
    [ $# -lt 2 ] || root=("DPKG_ADMINDIR=$2")
    env "${root[@]}" python3 "$src/scripts/lib/sbom.py" "$out/$file" "$version" "$out/$file.cdx.json"
}

if making deb; then
    echo "== Debian package"
    (
        cd "$src"
        cmake --preset app >/dev/null
        cmake --build --preset app -j "$(nproc)"
        cd build/app
        cpack -G DEB --config CPackConfig.cmake >/dev/null
    )
    made "$src/build/app/velmora6_${version}_$host_arch.deb"
fi
for arch in arm64 armhf; do
    making "$arch" || continue
    echo "== Debian package for $arch"
    beside_done "${sysroot[$arch]}" "$work/sysroot-$arch.log" "The $arch sysroot"
    bash "$src/scripts/build-arm.sh" "$arch" >/dev/null
    made "$src/build/$arch/velmora6_${version}_$arch.deb" "$src/build/roots/$arch/var/lib/dpkg"
done
if making windows; then
    echo "== Windows program"
    bash "$src/scripts/build-windows.sh" >/dev/null
    made "$src/build/windows/$name-win64.zip"
fi
if [ -n "$web" ]; then
    echo "== browser program: waiting for it"
    beside_done "$web" "$work/web.log" "The browser program's build"
    made "$src/build/web/$name-web.zip"
fi

(cd "$out" && sha256sum -- * >"$work/SHA256SUMS" && mv "$work/SHA256SUMS" .)
echo "== $out (commit $commit, SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH)"
(cd "$out" && stat -c '%10s  %n' -- *)
