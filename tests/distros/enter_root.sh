#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: enter_root.sh PROGRAM [ARG...]
# The one launcher into a Debian root, the folder that VELMORA6_DISTRO_ROOT
# names (distro_run.sh makes it), of this machine's architecture or another,
# whose programs then run under qemu through binfmt_misc: runs PROGRAM
# there with the environment given, in the same working directory and, when
# XDG_RUNTIME_DIR is set, with the same runtime folder, both bound into the
# root at their own paths, so that what a run leaves (saved frames, a
# compositor's socket, a screenshot) is where the test looks for it, and
# beside what IN_ROOT_BIND names already (scripts/lib/debian/debian-root.sh). Every
# step execs the next, so the process the test started becomes the program
# and the test's signals reach it.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
source "$top/scripts/lib/debian/debian-root.sh"
root=${VELMORA6_DISTRO_ROOT:?"names no Debian root to enter"}

IN_ROOT_BIND="${IN_ROOT_BIND:+$IN_ROOT_BIND }$PWD:$PWD${XDG_RUNTIME_DIR:+ $XDG_RUNTIME_DIR:$XDG_RUNTIME_DIR}"
export IN_ROOT_BIND
# shellcheck disable=SC2016 # expanded by the shell inside the root
IN_ROOT_EXEC=1 in_root "$root" /bin/sh -c 'cd "$1" && shift && exec "$@"' sh "$PWD" "$@"
