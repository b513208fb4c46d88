#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: sdl2_proof.sh windows|web RELEASE_DIR
# Proves the cached SDL2 prefix that RELEASE_DIR's source builds for the
# target reproducible, once per cache key: reprotest builds it again from that
# source (sdl2_proof_build.sh) with an empty cache, and it must come out byte
# for byte the same as the cached prefix. For windows every file of the
# prefix is compared, SDL2.dll among them; for web the prefix's files but
# libSDL2.a, and the page built against it beside the one the release ships.
#
# The outcome is kept beside the prefix, in PREFIX.proof: its key, the
# method (a hash of the scripts that prove it, what they vary and compare,
# and of the one that makes the namespace they run in), what was compared,
# how the rebuild varied, the verdict and the sums of the cached prefix's
# files. With a proof that says "same" for this key and method and sums that
# still match, nothing is rebuilt.
# scripts/lib/sdl2.sh removes the proof when it builds the prefix again.
set -euo pipefail
usage="usage: $0 windows|web RELEASE_DIR"
if [ $# -ne 2 ] || { [ "$1" != windows ] && [ "$1" != web ]; }; then
    echo "$usage" >&2
    exit 2
fi
# Again as root of a user namespace, where the caller's subordinate ids give
# the rebuild another user and the mounts are its own, and as PID 1 of a PID
# namespace, with the scratch folder in memory: when it ends, however, the
# kernel kills what is left (disorderfs leaves the process tree when it
# mounts), and the mounts and the scratch go with it. Root and an ordinary
# user take the same path.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/lib/debian/pid-namespace.sh"
in_pid_namespace --ids "$0" "$@"
source "$here/../support/shell/common.sh"
source "$here/../../scripts/lib/debian/deps.sh"
source "$here/../../scripts/lib/cache.sh"
target=$1
release=$(cd "$2" && pwd)
# Mode 711: the other user reaches reprotest's folder below, and no more.
mount -t tmpfs -o mode=711 velmora6-sdl2-proof "$scratch"
trap 'umount -l "$scratch"; cleanup' EXIT
# faketime names its semaphore in /dev/shm after its pid, which the other
# target's proof, in a PID namespace of its own, may give its faketime too.
mount -t tmpfs -o mode=1777 velmora6-sdl2-proof-shm /dev/shm

archives=("$release"/velmora6-*.tar.gz)
[ -f "${archives[0]}" ] || fail "no source archive in $release (bash scripts/release.sh makes it)"
source=$scratch/source
mkdir -p "$source"
tar -xzf "${archives[0]}" -C "$source" --strip-components=1

# The key the release's own build script uses, as it would compute it here.
grep -q SDL2_KEY_FILE "$source/scripts/lib/sdl2.sh" ||
    fail "the release's scripts/lib/sdl2.sh cannot tell its SDL2 key (SDL2_KEY_FILE): make the release anew"
SDL2_KEY_FILE=$scratch/key VELMORA6_NO_INSTALL=1 bash "$source/scripts/build-$target.sh" >"$scratch/key.log" 2>&1 || true
[ -s "$scratch/key" ] || { cat "$scratch/key.log" >&2; fail "scripts/build-$target.sh gave no SDL2 key"; }
key=$(cat "$scratch/key")
prefix=$(cache_prefix "$key")
proof=$prefix.proof
[ -f "$prefix/.complete" ] || fail "$key is not in the cache ($VELMORA6_CACHE): release.make builds it"

method=$(cat "$here/sdl2_proof.sh" "$here/sdl2_proof_build.sh" "$here/sdl2_proof_sudo.sh" "$here/sdl2_proof_su.sh" \
    "$here/../../scripts/lib/debian/pid-namespace.sh" | sha256sum | cut -c1-16)
prefix_sums() {
    (cd "$prefix" && find . -type f ! -name .complete -printf '%P\n' | LC_ALL=C sort | xargs -d '\n' sha256sum)
}
if [ -f "$proof" ] && grep -qx "key: $key" "$proof" && grep -qx "method: $method" "$proof" &&
    grep -qx 'verdict: same' "$proof"; then
    if [ "$(prefix_sums)" = "$(sed -n 's/^cached prefix: //p' "$proof")" ]; then
        echo "ok      $key: reproducible, as proven before ($proof)"
        exit 0
    fi
    echo "note    $key: its files are not those its proof compared; proving it again"
fi

require_packages reprotest disorderfs faketime diffoscope-minimal locales || exit 1
# The control build is the cached prefix itself, laid out as reprotest keeps
# a build's artifacts; the page is the release's.
control=$scratch/control
page=-
compared="every file of the prefix, lib/pkgconfig/sdl2.pc with the folder it was built into as @PREFIX@"
if [ "$target" = web ]; then
    unzip -q "$(echo "$release"/velmora6-*-web.zip)" -d "$scratch/zip"
    page=$(echo "$scratch"/zip/*)
    compared="the prefix's files but lib/libSDL2.a, lib/pkgconfig/sdl2.pc with the folder it was built into as @PREFIX@, and the page linked from it (the web zip's files)"
fi
bash "$here/sdl2_proof_build.sh" collect "$target" "$prefix" "$page" "$control/source-root/out"

# What the rebuild starts from: the release's source, its script, and
# Debian's SDL2 source as the cache holds it, unpacked by apt-get source
# (fetched again, apt would refuse the mirror's index at the faked time).
# The page needs the pinned Node.js and the Closure Compiler, from copies of
# the cache's Node.js tarballs and of npm's downloads.
cp "$here/sdl2_proof_build.sh" "$source/sdl2-proof-build.sh"
version=${key#sdl2-}
version=${version%-*-*}
mkdir -p "$source/cache/src"
cp -a "$CACHE_SOURCES/libsdl2-$version" "$source/cache/src/"
if [ "$target" = web ]; then
    source "$here/../../scripts/lib/node.sh"
    use_pinned_node || exit 1
    npm_cache=$(npm config get cache)
    mkdir -p "$source/npm-cache"
    [ ! -d "$npm_cache/_cacache" ] || cp -a "$npm_cache/_cacache" "$source/npm-cache/"
    cp -a "$CACHE_NODE" "$source/cache/"
fi

# reprotest varies all it knows, each for real:
# - the build path, HOME (/nonexistent/second-build), PATH, an added
#   environment variable, the kernel's reported machine and version
#   (setarch) and ASLR, the host and domain names (a UTS namespace), the time
#   zone and the umask (0002);
# - the time: a date half a year and more ahead (faketime; this source's
#   newest file is from now, so reprotest always fakes one);
# - the locale: et_EE.UTF-8, compiled here for the build (LOCPATH), as Debian
#   generates none;
# - the number of cores: reprotest runs on all cores but one, and gives the
#   build more than half of those, always fewer than the cached build had on
#   this machine;
# - the user: a uid of this namespace that no account or group has (one of
#   the caller's subordinate ids), through the sudo stand-in, which also
#   mounts disorderfs (the file order) for it, with FUSE in this namespace.
# A machine that cannot vary one of them fails the proof, saying which.
uid=61100
while getent passwd "$uid" >/dev/null || getent group "$uid" >/dev/null; do uid=$((uid + 1)); done
awk -v uid="$uid" '$1 <= uid && uid < $1 + $3 { found = 1 } END { exit !found }' /proc/self/uid_map ||
    fail "uid $uid, the rebuild's, is not mapped here: $(id -un) needs $((uid + 1)) subordinate ids or more"
if [ ! -r /dev/fuse ] || [ ! -w /dev/fuse ]; then
    fail "/dev/fuse cannot be opened here, which disorderfs needs (Debian makes it 0666)"
fi
variations=(--vary=domain_host.use_sudo=1 "--vary=user_group.available+=$uid:$uid")
varied="build path, HOME, PATH, environment, kernel name, ASLR, host and domain name, time zone, umask, time, locale, number of cores, user (uid $uid), file order (disorderfs)"
mkdir -p "$scratch/bin" "$scratch/locales" "$scratch/tmp"
install -m 755 "$here/sdl2_proof_sudo.sh" "$scratch/bin/sudo"
install -m 755 "$here/sdl2_proof_su.sh" "$scratch/bin/su"
chmod 711 "$scratch/tmp"
localedef -i et_EE -f UTF-8 "$scratch/locales/et_EE.UTF-8"
chmod -R a+rX "$scratch/bin" "$scratch/locales"
cores=$(nproc)
spare=()
if [ "$cores" -gt 1 ]; then
    spare=(taskset -c "$(python3 -c 'import os; print(",".join(map(str, sorted(os.sched_getaffinity(0))[1:])))')")
    cores=$((cores - 1))
fi

store=$scratch/store
started=$SECONDS
echo "        $key: building it again under reprotest, varying $varied"
status=0
# reprotest takes the user it runs as from LOGNAME or USER first, which name
# the caller outside this namespace.
LOGNAME=root USER=root TMPDIR=$scratch/tmp PATH=$scratch/bin:$PATH LOCPATH=$scratch/locales VELMORA6_NO_INSTALL=1 \
    "${spare[@]}" reprotest --verbosity 1 --store-dir "$store" --control-build "$control" \
    "${variations[@]}" --min-cpus "$(((cores + 1) / 2))" \
    -s "$source" "bash sdl2-proof-build.sh build $target" out -- null >"$scratch/reprotest.log" 2>&1 || status=$?
seconds=$((SECONDS - started))
case $status in
0) verdict=same ;;
1) verdict=differ ;;
*)
    grep -vE '^(    |}$|$)' "$scratch/reprotest.log" | tail -n 60 >&2
    fail "$key: the rebuild under reprotest failed (status $status, after $seconds s)"
    ;;
esac
{
    echo "key: $key"
    echo "method: $method"
    echo "compared: $compared"
    echo "rebuilt: reprotest $(dpkg-query -W -f='${Version}' reprotest), from an empty cache, varying $varied"
    echo "verdict: $verdict"
    echo "date: $(date -u '+%F %T UTC'), $seconds s"
    [ ! -f "$store/SHA256SUMS" ] || sed 's/^/compared file: /' "$store/SHA256SUMS"
    prefix_sums | sed 's/^/cached prefix: /'
} >"$scratch/proof"
# Whole or not at all, for a second tree proving the same key at once.
part=$(mktemp "$proof.XXXXXX")
cp "$scratch/proof" "$part"
chmod 644 "$part"
mv "$part" "$proof"
if [ "$verdict" = same ]; then
    echo "ok      $key: the same bytes, rebuilt in $seconds s ($proof)"
    exit 0
fi
head -n 80 "$store/experiment-1.diffoscope.out" >&2 || true
fail "$key: the rebuild differs from the cached prefix ($compared), above; $proof says so"
