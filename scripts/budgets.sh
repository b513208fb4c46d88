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
#   cold and warm again on two cores (taskset, the first two this process
#           may run on), in a fresh clone of their own with caches of their
#           own, empty at the start: what a small runner or laptop pays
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
source scripts/lib/debian/deps.sh
install_test_packages
scratch=$(mktemp -d "${TMPDIR:-/tmp}/velmora6-budgets.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

echo "budgets: Debian's packages, on a new Debian 12 system" >&2
new=$scratch/new-system
mmdebstrap --quiet --mode=unshare --variant=debootstrap --format=tar bookworm "$new.tar" >&2
# Unpacked, entered and removed in a user namespace where the caller is root
# and its subordinate ids the system's other users, as the distros rows do
# (scripts/lib/debian/debian-root.sh). No device node can be made there, so /dev is
# bound, in a mount namespace of its own that is gone before the system is
# removed. Prints the install's seconds.
cat >"$scratch/new-system.sh" <<'EOF'
set -euo pipefail
# The caller's TMPDIR is no folder of the new system, whose packages' scripts
# would fail to make their temporary files there.
unset TMPDIR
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
source scripts/lib/debian/pid-namespace.sh
uids=$(subordinate_ids -u)
gids=$(subordinate_ids -g)
mapfile -t all_packages < <(test_packages | LC_ALL=C sort -u)
packages=$(unshare --map-root-user --map-users="$uids" --map-groups="$gids" --mount --pid --fork --kill-child \
    --mount-proc -- bash "$scratch/new-system.sh" "$new" "${all_packages[@]}") ||
    { tail -n 40 "$scratch/packages.log" >&2; echo "budgets: the packages did not install on a new system" >&2; exit 1; }
# A fresh clone in DIR/tree, with every project cache in DIR, empty:
# VELMORA6_CACHE, npm's, and Emscripten's as its package ships it (prebuilt
# system libraries), without what builds have added since, as on a new
# machine. Sets the caches' variables for the runs that follow.
fresh_clone() { # DIR
    git clone --quiet . "$1/tree"
    export VELMORA6_CACHE=$1/cache npm_config_cache=$1/npm EM_CACHE=$1/emscripten
    local shipped=/usr/share/emscripten/cache
    mkdir -p "$EM_CACHE"
    dpkg -L emscripten | sed -n "s#^$shipped/##p" | while read -r file; do
        if [ -d "$shipped/$file" ]; then mkdir -p "$EM_CACHE/$file"; else cp -p "$shipped/$file" "$EM_CACHE/$file"; fi
    done
}

# The two cores of the two-core runs, and the cores the runs use (all of
# this process's, unless taskset below holds a run to those two).
two_cores=$(python3 -c 'import os; print(",".join(map(str, sorted(os.sched_getaffinity(0))[:2])))')
all_cores=$(python3 -c 'import os; print(",".join(map(str, sorted(os.sched_getaffinity(0)))))')
# The CPU time so far of the CORES (a list, 0,1), all and idle, in clock
# ticks.
cpu_ticks() { # CORES
    awk -v cores=",$1," '$1 ~ /^cpu[0-9]+$/ && index(cores, "," substr($1, 4) ",") {
        for (i = 2; i <= NF; i++) all += $i
        idle += $5 + $6
    } END { print all, idle }' /proc/stat
}
# Runs "$@" in TREE, its output in LOG, on the CORES; prints the seconds it
# took, and writes how busy those cores were meanwhile, in percent, to
# LOG.busy: near 100, only less work makes the run shorter, not another order.
timed() { # TREE CORES LOG COMMAND...
    local tree=$1 cores=$2 log=$3 started=$SECONDS before after
    shift 3
    before=$(cpu_ticks "$cores")
    if ! (cd "$tree" && taskset -c "$cores" "$@") >"$log" 2>&1; then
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
    after=$(cpu_ticks "$cores")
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
# The two-core runs first, in a clone with caches of their own, removed
# after them; then the runs on all cores in another, whose warm caches the
# runs after them use.
mkdir "$scratch/two" "$scratch/all"
fresh_clone "$scratch/two"
echo "budgets: cold run on two cores ($two_cores)" >&2
cold2=$(timed "$scratch/two/tree" "$two_cores" "$logs/cold2.log" env CI=true bash .ci/run)
echo "budgets: warm run on two cores" >&2
warm2=$(timed "$scratch/two/tree" "$two_cores" "$logs/warm2.log" env CI=true bash .ci/run)
rm -rf "$scratch/two"
fresh_clone "$scratch/all"
tree=$scratch/all/tree
echo "budgets: cold run" >&2
cold=$(timed "$tree" "$all_cores" "$logs/cold.log" env CI=true bash .ci/run)
echo "budgets: warm run" >&2
warm=$(timed "$tree" "$all_cores" "$logs/warm.log" env CI=true bash .ci/run)
echo "budgets: quick loop" >&2
quick=$(timed "$tree" "$all_cores" "$logs/quick.log" env CI=true bash scripts/test.sh --quick)
echo "budgets: a cold ARM sysroot" >&2
sysroot=$(timed "$tree" "$all_cores" "$logs/sysroot.log" env VELMORA6_CACHE="$scratch/sysroot-cache" \
    bash scripts/lib/debian/sysroot.sh bookworm arm64 "$scratch/sysroot" libsdl2-dev libgtest-dev libgl1-mesa-dri)
echo "budgets: the clean arm64 root, warm" >&2
arm64=$(timed "$tree" "$all_cores" "$logs/arm64.log" ctest --preset release -R '^distros\.bookworm_arm64' --output-on-failure)

busy() { # RUN
    echo "$(cat "$logs/$1.log.busy") %"
}
mkdir -p "$(dirname "$table")"
# The limits measured by hand, which follow the table, are kept as they are.
kept=$(sed -n '/^## Limits measured by hand/,$p' "$table" 2>/dev/null || true)
{
    echo "# What the tests cost"
    echo
    echo "Measured by \`bash scripts/budgets.sh\` $([ "$(id -u)" -eq 0 ] && echo "as root" || echo "as a user"),"
    echo "on $(date -u +%Y-%m-%d), commit $commit,"
    echo "on $(nproc) cores with $(($(awk '/MemTotal/ {print $2}' /proc/meminfo) / 1024 / 1024)) GiB,"
    echo "Debian $(cat /etc/debian_version). Times are wall-clock seconds. \"Cores busy\" is the share"
    echo "of the run's cores' time (all of them, or the two it was held to) that was"
    echo "not idle during the run."
    echo
    echo "| Run | Time | Cores busy | Phases |"
    echo "| --- | --- | --- | --- |"
    echo "| Debian's packages that the test command installs, on a new Debian 12 system | $packages s | | |"
    echo "| Cold: a fresh clone, every project cache empty, \`CI=true bash .ci/run\` | $cold s | $(busy cold) | $(phases "$logs/cold.log" "$cold") |"
    echo "| Warm: the same command again | $warm s | $(busy warm) | $(phases "$logs/warm.log" "$warm") |"
    echo "| Cold on two cores (\`taskset -c $two_cores\`), in a fresh clone of its own | $cold2 s | $(busy cold2) | $(phases "$logs/cold2.log" "$cold2") |"
    echo "| Warm on two cores: the same command again there | $warm2 s | $(busy warm2) | $(phases "$logs/warm2.log" "$warm2") |"
    echo "| The quick loop, \`bash scripts/test.sh --quick\`, its tree built | $quick s | $(busy quick) | |"
    echo "| An ARM build sysroot (arm64), cold | $sysroot s | $(busy sysroot) | |"
    echo "| The clean arm64 root's row of \`distros\`, warm | $arm64 s | $(busy arm64) | |"
    [ -z "$kept" ] || printf '\n%s\n' "$kept"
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
third="packages; $(minutes "$warm") warm. On two cores, $(minutes "$cold2") on empty caches"
fourth="and $(minutes "$warm2") warm ([docs/budgets.md](docs/budgets.md))."
marker="<!-- budgets: written by scripts/budgets.sh, measured at $commit on $(date -u +%Y-%m-%d) -->"
awk -v marker="$marker" -v first="$first" -v second="$second" -v third="$third" -v fourth="$fourth" '
    /^<!-- budgets:/ { print marker; print first; print second; print third; print fourth; skip = 1; next }
    /^<!-- \/budgets -->/ { skip = 0 }
    !skip' README.md >"$scratch/README.md"
cp "$scratch/README.md" README.md
