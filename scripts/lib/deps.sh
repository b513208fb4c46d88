# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Sourced by the other scripts: installs the Debian/Ubuntu packages named in
# its arguments that are missing, with sudo when not root. On other systems it
# names what to install and stops.

install_missing() {
    if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
        echo "This is not a Debian or Ubuntu system. Install these (or your system's" >&2
        echo "equivalents) and run again: $*" >&2
        exit 1
    fi
    local missing=() package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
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
# shellcheck disable=SC2034 # as above
WEB_PACKAGES=("${BUILD_PACKAGES[@]}" dpkg-dev emscripten ninja-build)
# shellcheck disable=SC2034 # as above
ARM_PACKAGES=("${BUILD_PACKAGES[@]}" dpkg-dev file librsvg2-bin)

# What the test command needs, linters included: installed in one call, so
# that a new machine updates its package lists once.
# shellcheck disable=SC2034 # read by the scripts that source this file
TEST_PACKAGES=("${BUILD_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}" "${WEB_PACKAGES[@]}" "${ARM_PACKAGES[@]}"
    git clang-format shellcheck reuse libgtest-dev libgmock-dev libbenchmark-dev
    libx11-dev xvfb libgl1-mesa-dri valgrind binutils desktop-file-utils lintian appstream clang
    g++-mingw-w64-x86-64-posix unzip wine wine64 chromium python3 strip-nondeterminism
    diffoscope-minimal g++-aarch64-linux-gnu g++-arm-linux-gnueabihf mmdebstrap arch-test weston
    libpng-dev curl ca-certificates qemu-user-static)

# Installs TEST_PACKAGES, and npm where the machine has no npm of its own.
install_test_packages() {
    install_missing "${TEST_PACKAGES[@]}"
    command -v npm >/dev/null || install_missing npm
}
