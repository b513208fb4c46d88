#!/bin/sh
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Installed as `sudo` first on reprotest's PATH by sdl2_proof.sh, which runs
# reprotest as root of a user namespace of its own. reprotest 0.7.23 runs `sudo -h localhost [-E] [-u USER]
# [-g GROUP] COMMAND...`, which Debian 12's sudo refuses (-h names a host only
# when listing). This takes only those options and runs COMMAND as USER:GROUP
# with setpriv, the environment kept whole as -E asks; without -u, as root.
# Two commands of the user change stay root's: disorderfs, which reprotest
# would run as USER, mounts as that root with --multi-user=yes, so that every
# access to the shuffled tree is still made with the accessing user's own
# ids; fusermount then unmounts root's mount.
user="" group=""
while [ $# -gt 0 ]; do
    case $1 in
    -h)
        [ "${2-}" = localhost ] || { echo "sudo (reprotest's): -h ${2-} is not reprotest's" >&2; exit 1; }
        shift 2
        ;;
    -E) shift ;;
    -u) user=$2 group=${group:-$2} && shift 2 ;;
    -g) group=$2 && shift 2 ;;
    -*) echo "sudo (reprotest's): $1 is not an option reprotest gives" >&2 && exit 1 ;;
    *) break ;;
    esac
done
[ $# -gt 0 ] || { echo "sudo (reprotest's): no command" >&2; exit 1; }
# reprotest puts its mkdir wrapper, itself a `sudo -u USER`, on the build's
# PATH too: from USER, that is no change at all.
if [ -z "$user" ] || [ "$(id -u)" = "$user" ]; then
    exec "$@"
fi
[ "$(id -u)" = 0 ] || { echo "sudo (reprotest's): only root changes user" >&2; exit 1; }
# The command after reprotest's `env -u VAR...`.
command=
skip=
for arg; do
    if [ -n "$skip" ]; then
        skip=
        continue
    fi
    case $arg in
    env) ;;
    -u) skip=yes ;;
    *)
        command=$arg
        break
        ;;
    esac
done
case $command in
*/disorderfs) exec "$@" --multi-user=yes -o allow_other ;;
*/fusermount) exec "$@" ;;
esac
exec setpriv --reuid="$user" --regid="$group" --clear-groups -- "$@"
