# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Sourced by the test command, whose foreign Debian roots register qemu with
# the kernel's binfmt_misc (scripts/lib/debian-root.sh): the machine's
# binfmt_misc as it was, put back at the end. Needs root to put back.
#
#   binfmt_record >FILE      whether it is mounted, and each entry's state
#   binfmt_restore FILE      entries that were not there go, those that were
#                            get their enabled/disabled state back, and it is
#                            unmounted again if it was not mounted
#
# BINFMT_MISC names its folder (/proc/sys/fs/binfmt_misc). An entry that was
# there is left as it was, not registered anew. One that went is named, and
# binfmt_restore returns 1.

binfmt_dir() {
    echo "${BINFMT_MISC:-/proc/sys/fs/binfmt_misc}"
}

# Mounted where DIR shows it, not where the mount table lists it: a new /proc
# (a PID namespace's) hides the mount below it, still listed.
binfmt_mounted() { # DIR
    [ -e "$1/register" ]
}

# "status STATE" and "entry NAME STATE", STATE being enabled or disabled.
binfmt_entries() { # DIR
    local file
    for file in "$1"/*; do
        [ -e "$file" ] || continue
        case ${file##*/} in
        register) ;;
        status) echo "status $(head -n 1 "$file")" ;;
        *) echo "entry ${file##*/} $(head -n 1 "$file")" ;;
        esac
    done
}

binfmt_record() {
    local dir
    dir=$(binfmt_dir)
    if binfmt_mounted "$dir"; then
        echo mounted
        binfmt_entries "$dir"
    else
        echo unmounted
        # Entries live on while nothing shows them: a private mount reads them.
        # shellcheck disable=SC2016 # the inner shell's
        unshare --mount --propagation private bash -c 'source "$0" && mount -t binfmt_misc binfmt_misc "$1" &&
            binfmt_entries "$1"' "${BASH_SOURCE[0]}" "$dir"
    fi
}

binfmt_restore() { # FILE
    local dir
    dir=$(binfmt_dir)
    local mounted
    mounted=$(head -n 1 "$1")
    if [ "$mounted" = unmounted ] && binfmt_mounted "$dir"; then
        umount "$dir" || echo "binfmt: cannot unmount $dir, which was not mounted" >&2
    fi
    # shellcheck disable=SC2016 # the inner shell's
    unshare --mount --propagation private bash -c 'source "$0" && binfmt_put_back "$1" "$2"' \
        "${BASH_SOURCE[0]}" "$dir" "$1"
}

# In a mount namespace of its own, so that the host's mounts stay as they are.
binfmt_put_back() { # DIR FILE
    local dir=$1 record=$2
    binfmt_mounted "$dir" || mount -t binfmt_misc binfmt_misc "$dir" || return 1
    local status=0 kind name state was
    while read -r kind name state; do
        [ "$kind" = entry ] || continue
        was=$(awk -v name="$name" '$1 == "entry" && $2 == name { print $3 }' "$record")
        if [ -z "$was" ]; then
            echo -1 >"$dir/$name"
        elif [ "$state" != "$was" ]; then
            binfmt_set "$dir/$name" "$was"
        fi
    done < <(binfmt_entries "$dir")
    was=$(awk '$1 == "status" { print $2 }' "$record")
    [ "$(head -n 1 "$dir/status")" = "$was" ] || binfmt_set "$dir/status" "$was"
    while read -r kind name state; do
        [ "$kind" != entry ] || [ -e "$dir/$name" ] ||
            { echo "binfmt: the entry $name went, and cannot be put back" >&2; status=1; }
    done <"$record"
    # Whatever the kernel refused above shows here: the entries as recorded.
    if [ "$status" -eq 0 ] && [ "$(binfmt_entries "$dir")" != "$(sed 1d "$record")" ]; then
        echo "binfmt: not as recorded: $(binfmt_entries "$dir" | tr '\n' ';'), not $(sed 1d "$record" | tr '\n' ';')" >&2
        status=1
    fi
    return "$status"
}

binfmt_set() { # FILE enabled|disabled
    if [ "$2" = enabled ]; then echo 1 >"$1"; else echo 0 >"$1"; fi
}
