# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# The one home of what the scripts and CMake need to know of Debian's names:
# an architecture's GNU triplet (also its multiarch folder, and the prefix of
# its cross compiler) and the CPU name of the qemu that emulates it, the
# upstream part of a Debian version, and the packages a Depends field names.
# Sourced by the scripts; CMake and scripts/lib/sbom.py run it:
#
#   bash scripts/lib/debian/debian.sh triplet ARCH    aarch64-linux-gnu for arm64
#   bash scripts/lib/debian/debian.sh qemu ARCH       aarch64 for arm64 (qemu-aarch64-static)
#   bash scripts/lib/debian/debian.sh upstream VERSION  2.26.5 for 2.26.5+dfsg-1
#   bash scripts/lib/debian/debian.sh depends FIELD   a line an entry of the field
#
# Sourced, the same as functions: debian_triplet ARCH, debian_qemu_cpu ARCH,
# debian_upstream_version VERSION, debian_depends FIELD. An architecture it
# does not know is an error, said on one line.

debian_triplet() { # ARCH
    case $1 in
    amd64) echo x86_64-linux-gnu ;;
    arm64) echo aarch64-linux-gnu ;;
    armhf) echo arm-linux-gnueabihf ;;
    armel) echo arm-linux-gnueabi ;;
    i386) echo i386-linux-gnu ;;
    *)
        echo "debian.sh: no GNU triplet known for the Debian architecture '$1'" >&2
        return 1
        ;;
    esac
}

debian_qemu_cpu() { # ARCH
    case $1 in
    amd64) echo x86_64 ;;
    arm64) echo aarch64 ;;
    armhf | armel) echo arm ;;
    i386) echo i386 ;;
    *)
        echo "debian.sh: no qemu CPU known for the Debian architecture '$1'" >&2
        return 1
        ;;
    esac
}

# The upstream version in a Debian version [EPOCH:]UPSTREAM[-REVISION], cut
# at the first + or ~ (Debian's repacks and pre-releases): 2.26.5 from
# 2.26.5+dfsg-1, 2.3 from 1:2.3-4, 3.1.6 from 3.1.6~dfsg-5, 12.2.0 from
# 12.2.0-14+deb12u1.
debian_upstream_version() { # VERSION
    local version=${1#*:}
    case $version in *-*) version=${version%-*} ;; esac
    echo "${version%%[+~]*}"
}

# The entries of a Depends (or Recommends) field, one a line: the package
# names of its alternatives, without version or architecture, a space
# between, then a tab and the entry as the field writes it. For
# "libc6 (>= 2.34), a | b:any" that is "libc6<TAB>libc6 (>= 2.34)" and
# "a b<TAB>a | b:any". An alternative without a name fails it.
debian_depends() { # FIELD
    awk -v RS=, '
        { gsub(/^[ \t\n]+|[ \t\n]+$/, "") }
        $0 == "" { next }
        {
            count = split($0, alternatives, "|")
            names = ""
            for (i = 1; i <= count; i++) {
                sub(/^[ \t\n]+/, "", alternatives[i])
                if (!match(alternatives[i], /^[a-z0-9][a-z0-9+.-]*/)) {
                    print "debian.sh: no package name in the entry \"" $0 "\"" >"/dev/stderr"
                    failed = 1
                    exit
                }
                names = names (i > 1 ? " " : "") substr(alternatives[i], RSTART, RLENGTH)
            }
            print names "\t" $0
        }
        END { exit failed }' <<<"$1"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -euo pipefail
    case ${1:-}:$# in
    triplet:2) debian_triplet "$2" ;;
    qemu:2) debian_qemu_cpu "$2" ;;
    upstream:2) debian_upstream_version "$2" ;;
    depends:2) debian_depends "$2" ;;
    *)
        echo "usage: $0 triplet ARCH | qemu ARCH | upstream VERSION | depends FIELD" >&2
        exit 2
        ;;
    esac
fi
