# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Sourced by the other scripts: installs the Debian/Ubuntu packages named in
# its arguments that are missing, with sudo when not root. On other systems it
# names what to install and stops.
#
# Tests install nothing: the test command installs TEST_PACKAGES before any
# test runs, and with VELMORA6_NO_INSTALL set (CTest sets it for every script
# test, see tests/CMakeLists.txt) install_missing fails naming what is
# missing, as require_packages always does.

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
    echo "FAIL: missing Debian packages: $missing (bash scripts/test.sh installs them, from TEST_PACKAGES in scripts/lib/deps.sh)" >&2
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
# triplet, g++-TRIPLET, debian.sh's debian_triplet).
# shellcheck disable=SC2034 # read by the scripts that source this file
WINDOWS_PACKAGES=("${BUILD_PACKAGES[@]}" dpkg-dev g++-mingw-w64-x86-64-win32 ninja-build zip)
# The browser build's SDL2 is keyed on clang, which emscripten runs but
# does not bring as a command; python3 unpacks the pinned Node.js.
# shellcheck disable=SC2034 # as above
WEB_PACKAGES=("${BUILD_PACKAGES[@]}" dpkg-dev emscripten clang ninja-build python3 ca-certificates)
# shellcheck disable=SC2034 # as above
ARM_PACKAGES=("${BUILD_PACKAGES[@]}" dpkg-dev file librsvg2-bin)

# What the quick loop (scripts/test.sh --quick) needs: the asan tree's build
# (clang++ and its sanitizer runtimes) and its tests, the scripts' tests
# among them (a stand-in mirror signed with gpg, asked with curl; the
# documents checked on trees made with git).
# shellcheck disable=SC2034 # read by the scripts that source this file
QUICK_PACKAGES=("${BUILD_PACKAGES[@]}" clang libclang-rt-dev libgtest-dev libgmock-dev libx11-dev
    libpng-dev xvfb libgl1-mesa-dri python3 git curl ca-certificates gpg gpg-agent)

# What the test command needs, linters included: installed in one call, so
# that a new machine updates its package lists once.
# shellcheck disable=SC2034 # read by the scripts that source this file
TEST_PACKAGES=("${QUICK_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}" "${WEB_PACKAGES[@]}" "${ARM_PACKAGES[@]}"
    clang-format shellcheck reuse libbenchmark-dev valgrind binutils desktop-file-utils lintian appstream
    g++-mingw-w64-x86-64-posix unzip wine wine64 chromium firefox-esr webkit2gtk-driver strip-nondeterminism
    diffoscope-minimal g++-aarch64-linux-gnu g++-arm-linux-gnueabihf mmdebstrap arch-test weston
    debian-archive-keyring qemu-user-static reprotest disorderfs faketime locales)

install_test_packages() {
    install_missing "${TEST_PACKAGES[@]}"
}
