# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Sourced by the other scripts: installs the Debian/Ubuntu packages named in
# its arguments that are missing, with sudo when not root. On other systems it
# names what to install and stops.
#
# Tests install nothing: the test command installs TEST_PACKAGES before any
# test runs, and with VELMORA6_NO_INSTALL set (CTest sets it for every script
# test, see cmake/TestRegistration.cmake) install_missing fails naming what is
# missing, as require_packages always does.

source "$(dirname "${BASH_SOURCE[0]}")/debian.sh"

# Prints the packages of its arguments that dpkg does not have installed.
missing_packages() {
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            echo "$package"
        fi
    done
}

# Fails (returns 1) naming the packages of its arguments that are missing.
require_packages() {
    local missing
    missing=$(missing_packages "$@" | paste -sd' ' -)
    [ -z "$missing" ] && return 0
    echo "FAIL: missing Debian packages: $missing (bash scripts/test.sh installs them, from TEST_PACKAGES in scripts/lib/debian/deps.sh)" >&2
    return 1
}

install_missing() {
    if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
        echo "This is not a Debian or Ubuntu system. Install these (or your system's" >&2
        echo "equivalents) and run again: $*" >&2
        exit 1
    fi
    [ -z "${VELMORA6_NO_INSTALL:-}" ] || { require_packages "$@" || exit 1; return 0; }
    local missing
    mapfile -t missing < <(missing_packages "$@")
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    as_root apt-get update
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# Runs a command as root: itself when root already, else through sudo.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        sudo "$@"
    fi
}

# What building the program needs.
# shellcheck disable=SC2034 # read by the scripts that source this file
BUILD_PACKAGES=(g++ cmake make libsdl2-dev)

# What each other target's build needs (ARM's also the cross compiler of its
# triplet, g++-TRIPLET, debian.sh's debian_triplet, and what makes its
# sysroot, scripts/lib/debian/sysroot.sh).
# shellcheck disable=SC2034 # read by the scripts that source this file
WINDOWS_PACKAGES=("${BUILD_PACKAGES[@]}" dpkg-dev g++-mingw-w64-x86-64-win32 ninja-build zip)
# The browser build's SDL2 is keyed on clang, which emscripten runs but
# does not bring as a command; python3 unpacks the pinned Node.js.
# shellcheck disable=SC2034 # as above
WEB_PACKAGES=("${BUILD_PACKAGES[@]}" dpkg-dev emscripten clang ninja-build python3 ca-certificates)
SYSROOT_PACKAGES=(mmdebstrap uidmap debian-archive-keyring)
# shellcheck disable=SC2034 # as above
ARM_PACKAGES=("${BUILD_PACKAGES[@]}" dpkg-dev file librsvg2-bin "${SYSROOT_PACKAGES[@]}")

# What the quick loop (scripts/test.sh --quick) needs: the asan tree's build
# (clang++ and its sanitizer runtimes) and its tests, the scripts' tests
# among them (a stand-in mirror signed with gpg, asked with curl; the
# documents checked on trees made with git; cases run by bats).
# shellcheck disable=SC2034 # read by the scripts that source this file
QUICK_PACKAGES=("${BUILD_PACKAGES[@]}" clang libclang-rt-dev libgtest-dev libgmock-dev libx11-dev
    libpng-dev xvfb libgl1-mesa-dri python3 git curl ca-certificates gpg gpg-agent bats)

# What configuring and building the release tree (preset release) needs,
# which every run of the test command does before its tests.
RELEASE_TREE_PACKAGES=("${BUILD_PACKAGES[@]}" libgtest-dev libgmock-dev libbenchmark-dev libx11-dev libpng-dev bats
    xvfb libgl1-mesa-dri python3 git curl ca-certificates)

# What scripts/release.sh needs to make the release files of PARTs (deb,
# arm64, armhf, windows, web; all of them when none is named): printed one a
# line.
release_packages() { # [PART...]
    local release_wanted=("$@")
    [ ${#release_wanted[@]} -gt 0 ] || release_wanted=(deb arm64 armhf windows web)
    printf '%s\n' git python3 strip-nondeterminism
    local part
    for part in "${release_wanted[@]}"; do
        case $part in
        deb) printf '%s\n' "${BUILD_PACKAGES[@]}" dpkg-dev file librsvg2-bin ;;
        arm64 | armhf) printf '%s\n' "${ARM_PACKAGES[@]}" "g++-$(debian_triplet "$part")" ;;
        windows) printf '%s\n' "${WINDOWS_PACKAGES[@]}" ;;
        web) printf '%s\n' "${WEB_PACKAGES[@]}" ;;
        *) return 1 ;;
        esac
    done
}

# The labels that `bash scripts/test.sh -L LABEL` runs alone, one a row: the
# label | the Debian packages its tests need beside the release tree's | the
# release files it makes first (release_packages' PARTs; "all" for every
# one) | what of the machine it needs that no package brings
# (scripts/lib/debian/machine.sh). The full command needs every row's.
LABELS='
unit     | gpg gpg-agent                                                             | |
sdl      |                                                                           | |
e2e      |                                                                           | |
valgrind | valgrind                                                                  | |
soak     |                                                                           | |
asan     | clang libclang-rt-dev gpg gpg-agent bats                                  | |
windows  | g++-mingw-w64-x86-64-posix googletest wine wine64 unzip                   | windows |
web      | chromium firefox-esr webkit2gtk-driver xvfb unzip                         | web |
arm      | g++-aarch64-linux-gnu g++-arm-linux-gnueabihf qemu-user-static binutils unzip | arm64 armhf | userns subids
distros  | mmdebstrap uidmap arch-test debian-archive-keyring qemu-user-static weston | deb arm64 | userns subids binfmt
release  | binutils desktop-file-utils lintian appstream                               | |
shipped  | binutils desktop-file-utils lintian appstream unzip reprotest disorderfs faketime diffoscope-minimal locales uidmap | all | userns subids fuse
'

# Prints field FIELD (2 packages, 3 release files, 4 machine) of LABEL's row;
# fails for a label with no row.
label_field() { # LABEL FIELD
    awk -F'|' -v label="$1" -v field="$2" '
        { name = $1; gsub(/[[:space:]]/, "", name) }
        name == label { found = 1; n = split($field, words, /[[:space:]]+/)
            for (i = 1; i <= n; i++) if (words[i] != "") print words[i] }
        END { exit !found }' <<<"$LABELS"
}

# The labels of the table, one a line.
labels() {
    awk -F'|' 'NF == 4 { name = $1; gsub(/[[:space:]]/, "", name); print name }' <<<"$LABELS"
}

# What LABEL's run installs: the release tree's packages, the row's, and
# those of its release files.
label_packages() { # LABEL
    local label_files
    mapfile -t label_files < <(label_field "$1" 3) && label_field "$1" 3 >/dev/null || return 1
    printf '%s\n' "${RELEASE_TREE_PACKAGES[@]}"
    label_field "$1" 2
    case ${label_files[*]} in
    "") ;;
    all) release_packages ;;
    *) release_packages "${label_files[@]}" ;;
    esac
}

# What the linters (scripts/lint.sh) need from Debian; their npm tools are
# pinned apart (tools/lint/package-lock.json).
# shellcheck disable=SC2034 # read by the scripts that source this file
LINT_PACKAGES=(git clang-format shellcheck reuse python3 ca-certificates)

# What the test command needs, linters included: installed in one call, so
# that a new machine updates its package lists once.
test_packages() {
    printf '%s\n' "${QUICK_PACKAGES[@]}" "${LINT_PACKAGES[@]}"
    local label
    for label in $(labels); do label_packages "$label"; done
}

install_test_packages() {
    local all
    mapfile -t all < <(test_packages | LC_ALL=C sort -u)
    install_missing "${all[@]}"
}
