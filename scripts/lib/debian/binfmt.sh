# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Sourced, after deps.sh, by the test command and scripts/lib/debian/debian-root.sh:
# the kernel's binfmt_misc, which runs a foreign Debian root's programs under
# qemu, the one place that registers, reads or checks qemu's entries.
#
#   binfmt_register_qemu
#
# registers each entry of qemu-user-static (/usr/lib/binfmt.d/qemu-*.conf)
# that binfmt_misc lacks, through as_root, as the package itself registers
# them on a Debian machine: by systemd-binfmt where systemd runs, else by
# writing the conf's line into binfmt_misc's register, mounted at
# /proc/sys/fs/binfmt_misc first if it is not. Their F flag opens the
# emulator once, here, so that it runs in a chroot and in a user namespace
# too. An entry that is there is left as it is. Tests register nothing.
#
#   binfmt_state
#
# prints what binfmt_misc holds, readable without root: "unmounted", or its
# status and each entry with what it says (interpreter, flags, magic), so
# that the test command can tell what its tests changed. In a user namespace
# that mounts binfmt_misc itself (Linux 6.7 and newer) that instance is a
# new, empty one: this reads the folder as the caller's own mount table
# shows it, and a new /proc (a PID namespace's) hides the machine's.
#
#   binfmt_unchanged STATE
#
# fails, naming the difference, when binfmt_misc is not as binfmt_state
# printed STATE.
#
#   binfmt_runs ARCH
#
# whether this machine runs the Debian architecture ARCH's programs, as a
# root's chroot will: through qemu's entry, tried with arch-test's small
# program of ARCH, which works wherever the entry is seen (a new /proc hides
# binfmt_misc's folder, not its entries). Fails, saying on one line what is
# missing and what brings it, when it does not; it registers nothing.

# shellcheck source=scripts/lib/debian/debian.sh
source "$(dirname "${BASH_SOURCE[0]}")/debian.sh"
binfmt_dir=/proc/sys/fs/binfmt_misc

# The entry a conf file registers: the name between its line's first two
# delimiters (":qemu-aarch64:M::…" is qemu-aarch64).
binfmt_conf_line() { # CONF
    grep -v '^[#;]' "$1" | grep -m 1 .
}

binfmt_conf_entry() { # CONF
    local line delimiter
    line=$(binfmt_conf_line "$1")
    delimiter=${line:0:1} line=${line:1}
    echo "${line%%"$delimiter"*}"
}

binfmt_register_qemu() {
    local conf missing=()
    shopt -s nullglob
    for conf in /usr/lib/binfmt.d/qemu-*.conf; do
        [ -e "$binfmt_dir/$(binfmt_conf_entry "$conf")" ] || missing+=("$conf")
    done
    shopt -u nullglob
    [ ${#missing[@]} -gt 0 ] || return 0
    echo "Registering qemu-user-static's binfmt_misc entries: ${missing[*]##*/}"
    if [ -d /run/systemd/system ]; then
        # Given files, systemd-binfmt registers those alone (given none, it
        # would take every other entry away first).
        as_root /usr/lib/systemd/systemd-binfmt "${missing[@]}"
        return
    fi
    [ -e "$binfmt_dir/register" ] || as_root mount -t binfmt_misc binfmt_misc "$binfmt_dir" || return 1
    for conf in "${missing[@]}"; do
        # Mounted just now, it may show entries that lived on unmounted.
        [ -e "$binfmt_dir/$(binfmt_conf_entry "$conf")" ] && continue
        binfmt_conf_line "$conf" | as_root tee "$binfmt_dir/register" >/dev/null || return 1
    done
}

binfmt_state() {
    if [ ! -e "$binfmt_dir/register" ]; then
        echo unmounted
        return
    fi
    local file
    for file in "$binfmt_dir"/*; do
        [ "${file##*/}" = register ] || echo "${file##*/}: $(tr '\n' ' ' <"$file")"
    done
}

binfmt_unchanged() { # STATE
    local now
    now=$(binfmt_state)
    [ "$now" != "$1" ] || return 0
    echo "binfmt_misc is not as the packages phase left it: the tests changed it" >&2
    diff <(echo "$1") <(echo "$now") | sed -n 's/^< /was: /p; s/^> /now: /p' >&2
    return 1
}

binfmt_runs() { # ARCH
    local qemu
    qemu=$(debian_qemu_cpu "$1") || return 1
    if ! command -v "qemu-$qemu-static" >/dev/null; then
        echo "binfmt: no qemu-$qemu-static to run $1 programs: install the Debian package qemu-user-static" >&2
        return 1
    fi
    arch-test "$1" >/dev/null 2>&1 && return 0
    echo "binfmt: $1 programs do not run here: binfmt_misc has no qemu-$qemu entry, which the test command's packages phase registers (binfmt_register_qemu, scripts/lib/debian/binfmt.sh), as Debian's qemu-user-static does with systemd-binfmt" >&2
    return 1
}
