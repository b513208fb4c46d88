# shellcheck shell=bash
# SPDX-FileCopyrightText: 2027 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Sourced by scripts/test.sh, before it installs anything: what the run needs
# of the machine that no Debian package brings, checked at once, so that no
# test finds it out later.
#
#   machine_check [NEED...]
#
# always checks that this is Debian (or Ubuntu), and that an ordinary user
# has sudo for the packages phase; each NEED adds one check:
#   amd64   the machine is amd64, the architecture the release is made on
#   userns  the user may make user namespaces (the clean roots, the proofs)
#   subids  subordinate user and group ids for the user, which
#           machine_give_subids adds where missing (as adduser does)
#   fuse    /dev/fuse readable and writable by the user, as udev leaves it
#           on Debian (the proofs' disorderfs)
# With anything missing it prints one message that names each, with how to
# get it, and fails.
#
#   machine_give_subids
#
# gives the user 65,536 subordinate user and group ids where it has none, as
# Debian's adduser does for a new user, through sudo when not root; the
# packages phase runs it.

machine_check() { # [NEED...]
    local user missing=()
    user=$(id -un)
    local debian=1
    if ! command -v dpkg >/dev/null || ! command -v apt-get >/dev/null; then
        missing+=("Debian or Ubuntu: there is no dpkg or apt-get here")
        debian=
    fi
    if [ "$(id -u)" -ne 0 ] && ! command -v sudo >/dev/null; then
        missing+=("sudo, for installing Debian's packages: as root, apt-get install sudo, then adduser $user sudo")
    fi
    local need
    for need in "$@"; do
        case $need in
        amd64)
            [ -z "$debian" ] || [ "$(dpkg --print-architecture)" = amd64 ] ||
                missing+=("an amd64 machine: this one is $(dpkg --print-architecture)")
            ;;
        userns)
            unshare --user --map-root-user true 2>/dev/null ||
                missing+=("user namespaces for $user: unshare --user fails here (Debian allows them by default; see sysctl user.max_user_namespaces and kernel.apparmor_restrict_unprivileged_userns)")
            ;;
        subids) ;; # machine_give_subids adds them
        fuse)
            [ -r /dev/fuse ] && [ -w /dev/fuse ] ||
                missing+=("/dev/fuse readable and writable by $user: Debian's udev makes it 0666 (sudo chmod 0666 /dev/fuse, where no udev runs)")
            ;;
        binfmt) ;; # registered by the packages phase
        *)
            echo "machine_check: no such need: $need" >&2
            return 2
            ;;
        esac
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    {
        echo "This machine lacks what the tests need, which no package brings:"
        printf '  - %s\n' "${missing[@]}"
    } >&2
    return 1
}

machine_give_subids() {
    local user
    user=$(id -un)
    if grep -q "^$user:" /etc/subuid 2>/dev/null && grep -q "^$user:" /etc/subgid 2>/dev/null; then
        return 0
    fi
    # The first range of 65,536 above every range given so far, as adduser
    # picks one.
    local first
    first=$(cat /etc/subuid /etc/subgid 2>/dev/null |
        awk -F: 'BEGIN { top = 100000 } NF == 3 && $2 + $3 > top { top = $2 + $3 } END { print top }')
    echo "Giving $user the subordinate ids $first-$((first + 65535)) (usermod), as adduser does for a new user"
    as_root usermod --add-subuids "$first-$((first + 65535))" --add-subgids "$first-$((first + 65535))" "$user"
}
