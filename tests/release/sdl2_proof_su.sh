#!/bin/sh
# SPDX-FileCopyrightText: 2027 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Installed as `su` first on reprotest's PATH by sdl2_proof.sh, beside its
# sudo. reprotest, run as root (of the proof's user namespace), runs each
# build as `su -p -s SHELL USER -c SCRIPT`, USER root here. The real su asks
# PAM, which on a Debian 12 with its current security updates answers
# "Authentication failure" to root of a user namespace. From root to root
# with the environment kept (-p) there is nothing to change: this takes only
# that call and runs SCRIPT with SHELL.
shell=/bin/sh
[ "${1-}" = -p ] || { echo "su (reprotest's): -p expected, not ${1-nothing}" >&2; exit 1; }
shift
if [ "${1-}" = -s ]; then
    shell=$2
    shift 2
fi
if [ "${1-}" != root ] || [ "$(id -u)" != 0 ]; then
    echo "su (reprotest's): only root to root, not $(id -un) to ${1-nobody}" >&2
    exit 1
fi
if [ "${2-}" != -c ] || [ $# -ne 3 ]; then
    echo "su (reprotest's): USER -c SCRIPT expected" >&2
    exit 1
fi
exec "$shell" -c "$3"
