# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Sourced by the script tests: failure reporting, skips, scaled waits, a
# scratch directory that goes away on exit, `cmake --install` into a fresh
# prefix, a desktop entry checked as a desktop checks it, the Debian package
# made by CPack, and a released package unpacked.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# CI services set CI (to true, or to their name); unset, empty, 0, false, no
# or off is a run of one's own. Read when the test runs: a tree configured
# once may be run both ways.
under_ci() {
    local ci=${CI:-}
    case ${ci,,} in "" | 0 | false | no | off) return 1 ;; esac
}

# A test that cannot run for want of what it needs (the Debian mirror, with
# nothing cached) exits 77, CTest's skip (SKIP_RETURN_CODE 77), the cause on
# one line; under CI, where every test must run, it fails with that cause.
skip() { # CAUSE
    under_ci && fail "$* (no test may skip under CI=$CI)"
    echo "SKIP: $*"
    exit 77
}

# Prints SECONDS, a wait that an ordinary machine never gets near, times the
# whole number in VELMORA6_TIMEOUT_SCALE (1 when unset or empty), which CTest
# sets on every test as it scales its own timeouts; fails the test for a
# scale out of the bounds of tests/support/process/timeout-scale.txt, every reader's.
# In a command substitution its failure ends the substitution alone:
# `bound=$(scaled 10) || exit 1`.
scaled() { # SECONDS
    local text=${VELMORA6_TIMEOUT_SCALE:-1} timeout_scale_min timeout_scale_max
    source "$(dirname "${BASH_SOURCE[0]}")/../process/timeout-scale.txt"
    if ! [[ $text =~ ^[1-9][0-9]{0,17}$ ]] || ((text < timeout_scale_min || text > timeout_scale_max)); then
        fail "VELMORA6_TIMEOUT_SCALE is \"$text\", not a whole number from $timeout_scale_min to $timeout_scale_max (tests/support/process/timeout-scale.txt)"
    fi
    echo $(($1 * text))
}

need_tool() { # TOOL PACKAGE
    command -v "$1" >/dev/null 2>&1 || fail "$1 not found: install the Debian package $2"
}

# Fails, naming each fault, unless every test of the GoogleTest program
# BINARY is selected by one of the FILTERs (--gtest_filter patterns) and each
# ':'-separated pattern of each selects one test at least: a group renamed or
# gone selects none, and GoogleTest passes a run of none. The rule is
# tests/support/gtest/check_filters.cmake's, which CMake's registrations run too.
gtest_selections() { # BINARY FILTER...
    need_tool cmake cmake
    local binary=$1 filters
    shift
    filters=$(IFS=';' && echo "$*")
    cmake -DBINARY="$binary" -DFILTERS="$filters" -P "$(dirname "${BASH_SOURCE[0]}")/../gtest/check_filters.cmake" 2>&1
}

# Reads the report of a GoogleTest run (--gtest_output=xml:FILE) and prints
# how many tests ran; fails, saying why, unless every test in it ran to the
# end and none failed. That its filter selects a test is gtest_selections'.
gtest_report() { # XML
    [ -s "$1" ] || { echo "no report in $1: the test program ended before it wrote one"; return 1; }
    python3 - "$1" <<'EOF'
import sys
import xml.etree.ElementTree as ElementTree

report = ElementTree.parse(sys.argv[1]).getroot()
cases = list(report.iter("testcase"))
ran = [c for c in cases if c.get("status") == "run" and c.get("result", "completed") == "completed"]
failed = [c.get("classname") + "." + c.get("name") for c in cases
          if c.find("failure") is not None or c.find("error") is not None]
failures = int(report.get("failures", "0")) + int(report.get("errors", "0"))
if failed or failures:
    print(f"{max(len(failed), failures)} failed of {len(ran)} run: {', '.join(failed)}")
    sys.exit(1)
unfinished = [c.get("classname") + "." + c.get("name") for c in cases if c not in ran]
if unfinished:
    print(f"{len(unfinished)} of {len(cases)} in the report did not run to the end: {', '.join(unfinished)}")
    sys.exit(1)
print(f"tests run: {len(ran)}, none failed")
EOF
}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/velmora6-release.XXXXXX")
# A script that starts a process puts its id in cleanup_pid, so that a failed
# check never leaves it running.
cleanup_pid=
cleanup() {
    if [ -n "$cleanup_pid" ]; then
        kill -KILL "$cleanup_pid" 2>/dev/null || true
        wait "$cleanup_pid" 2>/dev/null || true
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT

install_into() { # CMAKE BUILD_DIR PREFIX
    "$1" --install "$2" --prefix "$3" >"$scratch/install.log" 2>&1 ||
        { cat "$scratch/install.log" >&2; fail "cmake --install $2 --prefix $3 failed"; }
    [ -x "$3/bin/velmora6" ] || fail "no executable bin/velmora6 under the prefix"
}

validate_desktop_entry() { # ENTRY
    # It prints errors, warnings and hints alike; any of them is a fault here.
    need_tool desktop-file-validate desktop-file-utils
    local report
    report=$(desktop-file-validate "$1" 2>&1) || fail "desktop-file-validate rejected the entry: $report"
    [ -z "$report" ] || fail "desktop-file-validate complained: $report"
}

make_deb() { # CPACK CPACK_CONFIG; sets deb to the package's path
    need_tool dpkg-deb dpkg
    need_tool dpkg-shlibdeps dpkg-dev
    "$1" -G DEB --config "$2" -B "$scratch" >"$scratch/cpack.log" 2>&1 ||
        { cat "$scratch/cpack.log" >&2; fail "cpack -G DEB failed"; }
    local debs
    shopt -s nullglob
    debs=("$scratch"/*.deb)
    shopt -u nullglob
    [ ${#debs[@]} -eq 1 ] || fail "expected one .deb, cpack made ${#debs[@]}"
    # shellcheck disable=SC2034 # read by the script that called make_deb
    deb=${debs[0]}
}

# Unpacks a released package (a .deb's files, or a zip) into DIR with its own
# tool, and sets unpacked to the folder its files are below: the .deb's root,
# or the zip's one top folder.
unpack_package() { # PACKAGE DIR
    need_tool dpkg-deb dpkg
    need_tool unzip unzip
    mkdir -p "$2"
    case $1 in
    *.deb) dpkg-deb --extract "$1" "$2" ;;
    *.zip) unzip -q "$1" -d "$2" ;;
    *) fail "$1 is no package" ;;
    esac
    local root=$2
    if [[ $1 == *.zip ]]; then
        local folders=("$2"/*)
        if [ ${#folders[@]} -ne 1 ] || [ ! -d "${folders[0]}" ]; then
            fail "$(basename "$1") does not unpack to one folder"
        fi
        root=${folders[0]}
    fi
    # shellcheck disable=SC2034 # read by the script that called unpack_package
    unpacked=$root
}
