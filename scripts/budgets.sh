#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: bash scripts/budgets.sh [TABLE]
#
# Measures what the tests cost on this machine, in a fresh clone of HEAD with
# every project cache empty (its own VELMORA6_CACHE, npm cache and Emscripten
# cache, in a scratch folder that is removed at the end), run as CI runs it
# (CI=true bash .ci/run):
#
#   packages what the test command installs from Debian, timed on a new
#           Debian 12 system: a clean root of this machine's architecture,
#           made first and not timed (this machine's own packages are
#           installed too, untimed, as the test command would)
#   cold    the test command on empty caches, its packages installed
#   warm    the same command again
#   quick   the quick loop, `bash scripts/test.sh --quick`, in the built tree
#   sysroot an ARM build sysroot made into an empty cache
#   arm64   the clean arm64 root's row of the distros label, warm
#
# Prints each run's phases as the test command marks them, and writes the
# table to TABLE (docs/budgets.md by default), dated, with the commit, and
# its summary into the README. Takes as long as the table's runs together,
# and the making of the new system's root before them.
set -euo pipefail
cd "$(dirname "$0")/.."
table=${1:-docs/budgets.md}
case $table in /*) ;; *) table=$PWD/$table ;; esac

commit=$(git rev-parse --short HEAD)
source scripts/lib/deps.sh
install_test_packages
scratch=$(mktemp -d "${TMPDIR:-/tmp}/velmora6-budgets.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

echo "budgets: Debian's packages, on a new Debian 12 system" >&2
new=$scratch/new-system
mmdebstrap --quiet --mode=unshare --variant=debootstrap --format=tar bookworm "$new.tar" >&2
# Unpacked, entered and removed in a user namespace where the caller is root
# and its subordinate ids the system's other users, as the distros rows do
# (scripts/lib/debian-root.sh). No device node can be made there, so /dev is
# bound, in a mount namespace of its own that is gone before the system is
# removed. Prints the install's seconds.
cat >"$scratch/new-system.sh" <<'EOF'
set -euo pipefail
new=$1
shift
trap 'rm -rf --one-file-system "$new"' EXIT
mkdir "$new"
tar -xf "$new.tar" -C "$new" --same-owner --exclude='./dev/?*'
rm "$new.tar"
started=$SECONDS
# shellcheck disable=SC2016 # expanded by the inner shell
unshare --mount --propagation private -- bash -euo pipefail -c '
    mount --rbind /proc "$0/proc" && mount --rbind /dev "$0/dev" && mount --rbind /sys "$0/sys"
    /usr/sbin/chroot "$0" apt-get update -q
    /usr/sbin/chroot "$0" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$@"
' "$new" "$@" >"${new%/*}/packages.log" 2>&1
echo $((SECONDS - started))
EOF
source scripts/lib/pid-namespace.sh
uids=$(subordinate_ids -u)
gids=$(subordinate_ids -g)
mapfile -t all_packages < <(test_packages | LC_ALL=C sort -u)
packages=$(unshare --map-root-user --map-users="$uids" --map-groups="$gids" --mount --pid --fork --kill-child \
    --mount-proc -- bash "$scratch/new-system.sh" "$new" "${all_packages[@]}") ||
    { tail -n 40 "$scratch/packages.log" >&2; echo "budgets: the packages did not install on a new system" >&2; exit 1; }
git clone --quiet . "$scratch/tree"
export VELMORA6_CACHE=$scratch/cache npm_config_cache=$scratch/npm EM_CACHE=$scratch/emscripten
# Emscripten's cache as its package ships it (prebuilt system libraries),
# without what builds have added since, as on a new machine.
shipped=/usr/share/emscripten/cache
mkdir -p "$EM_CACHE"
dpkg -L emscripten | sed -n "s#^$shipped/##p" | while read -r file; do
    if [ -d "$shipped/$file" ]; then mkdir -p "$EM_CACHE/$file"; else cp -p "$shipped/$file" "$EM_CACHE/$file"; fi
done

# This machine's CPU time so far, all and idle, in clock ticks.
cpu_ticks() {
    awk '/^cpu / { for (i = 2; i <= NF; i++) all += $i; print all, $5 + $6 }' /proc/stat
}
# Runs "$@" in the clone, its output in LOG; prints the seconds it took, and
# writes how busy the machine's cores were meanwhile, in percent, to LOG.busy:
# near 100, only less work makes the run shorter, not another order.
timed() { # LOG COMMAND...
    local log=$1 started=$SECONDS before after
    shift
    before=$(cpu_ticks)
    if ! (cd "$scratch/tree" && "$@") >"$log" 2>&1; then
        tail -n 40 "$log" >&2
        # The scratch folder goes at the exit: the log, and the proofs the
        # cache holds (one that says "differ" names what differed), stay.
        local kept
        kept=$(mktemp -d "${TMPDIR:-/tmp}/velmora6-budgets-failed.XXXXXX")
        cp "$log" "$kept/"
        cp "$VELMORA6_CACHE"/*.proof "$kept/" 2>/dev/null || true
        echo "budgets: \"$*\" failed; its log and the cache's proofs: $kept" >&2
        exit 1
    fi
    after=$(cpu_ticks)
    echo "$before $after" | awk '{ printf "%d\n", 100 - 100 * ($4 - $2) / ($3 - $1) + 0.5 }' >"$log.busy"
    echo $((SECONDS - started))
}
# The phases a test command's log marks ("== NAME (at N s)"), as
# "NAME N s, …".
phases() { # LOG TOTAL
    awk -v total="$2" '
        /^== .* \(at [0-9]+ s\)$/ {
            at = $(NF - 1); sub(/^\(at /, "", at); sub(/^== /, ""); sub(/ \(at [0-9]+ s\)$/, "")
            if (name != "") printf "%s%s %d s", sep, name, at - from
            if (name != "") sep = ", "
            name = $0; from = at
            # The marker of the end starts no phase.
            if (name == "all tests passed") name = ""
        }
        END { if (name != "") printf "%s%s %d s", sep, name, total - from }' "$1"
}

logs=$scratch/logs
mkdir -p "$logs"
echo "budgets: cold run" >&2
cold=$(timed "$logs/cold.log" env CI=true bash .ci/run)
echo "budgets: warm run" >&2
warm=$(timed "$logs/warm.log" env CI=true bash .ci/run)
echo "budgets: quick loop" >&2
quick=$(timed "$logs/quick.log" env CI=true bash scripts/test.sh --quick)
echo "budgets: a cold ARM sysroot" >&2
sysroot=$(timed "$logs/sysroot.log" env VELMORA6_CACHE="$scratch/sysroot-cache" \
    bash scripts/lib/sysroot.sh bookworm arm64 "$scratch/sysroot" libsdl2-dev libgtest-dev libgl1-mesa-dri)
echo "budgets: the clean arm64 root, warm" >&2
arm64=$(timed "$logs/arm64.log" ctest --preset release -R '^distros\.bookworm_arm64' --output-on-failure)

busy() { # RUN
    echo "$(cat "$logs/$1.log.busy") %"
}
mkdir -p "$(dirname "$table")"
{
    echo "# What the tests cost"
    echo
    echo "Measured by \`bash scripts/budgets.sh\` $([ "$(id -u)" -eq 0 ] && echo "as root" || echo "as a user"),"
    echo "on $(date -u +%Y-%m-%d), commit $commit,"
    echo "on $(nproc) cores with $(($(awk '/MemTotal/ {print $2}' /proc/meminfo) / 1024 / 1024)) GiB,"
    echo "Debian $(cat /etc/debian_version). Times are wall-clock seconds. \"Cores busy\" is the share"
    echo "of all cores' time that was not idle during the run."
    echo
    echo "| Run | Time | Cores busy | Phases |"
    echo "| --- | --- | --- | --- |"
    echo "| Debian's packages that the test command installs, on a new Debian 12 system | $packages s | | |"
    echo "| Cold: a fresh clone, every project cache empty, \`CI=true bash .ci/run\` | $cold s | $(busy cold) | $(phases "$logs/cold.log" "$cold") |"
    echo "| Warm: the same command again | $warm s | $(busy warm) | $(phases "$logs/warm.log" "$warm") |"
    echo "| The quick loop, \`bash scripts/test.sh --quick\`, its tree built | $quick s | $(busy quick) | |"
    echo "| An ARM build sysroot (arm64), cold | $sysroot s | $(busy sysroot) | |"
    echo "| The clean arm64 root's row of \`distros\`, warm | $arm64 s | $(busy arm64) | |"
} >"$table"
cat "$table"

# The README's summary of it, between its budgets markers.
# "6 minutes", "1 minute": whole minutes, rounded.
minutes() {
    local whole=$((($1 + 30) / 60))
    if [ "$whole" -eq 1 ]; then echo "1 minute"; else echo "$whole minutes"; fi
}
first="Measured on $(nproc) cores by \`scripts/budgets.sh\` on $(date -u +%Y-%m-%d): about"
second="$(minutes "$cold") on empty caches, after $(minutes "$packages") installing Debian's"
third="packages; $(minutes "$warm") warm ([docs/budgets.md](docs/budgets.md))."
marker="<!-- budgets: written by scripts/budgets.sh, measured at $commit on $(date -u +%Y-%m-%d) -->"
awk -v marker="$marker" -v first="$first" -v second="$second" -v third="$third" '
    /^<!-- budgets:/ { print marker; print first; print second; print third; skip = 1; next }
    /^<!-- \/budgets -->/ { skip = 0 }
    !skip' README.md >"$scratch/README.md"
cp "$scratch/README.md" README.md
