#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: debian-changelog.sh CHANGELOG.md PACKAGE MAINTAINER OUTPUT
# Writes CHANGELOG.md as the Debian changelog of a native package, which is
# what Debian's tools parse usr/share/doc/PACKAGE/changelog.gz as: one entry
# per "## [VERSION] - YYYY-MM-DD" heading (Keep a Changelog's), newest first
# as in the file, each list item or paragraph of it one "*" item rewrapped to
# 78 columns, its "### Added"-style headings dropped, signed by MAINTAINER at
# midnight UTC of the release date. What is no release is left out: the
# "## [Unreleased]" section that may head the file, and the link definitions
# ("[1.0.0]: URL") that make the headings links.
set -euo pipefail
[ $# -eq 4 ] || { echo "usage: $0 CHANGELOG.md PACKAGE MAINTAINER OUTPUT" >&2; exit 2; }

awk -v package="$2" -v maintainer="$3" '
function flush_item(   n, words, line, i) {
    if (item == "")
        return
    n = split(item, words, " ")
    line = "  *"
    for (i = 1; i <= n; i++) {
        if (length(line) + 1 + length(words[i]) > 78 && line != "  *") {
            print line
            line = "   "
        }
        line = line " " words[i]
    }
    print line
    item = ""
}
function flush_entry() {
    flush_item()
    if (version != "")
        print "\n -- " maintainer "  " date
}
$0 == "## [Unreleased]" && version == "" && !unreleased { unreleased = 1; next }
/^## / {
    flush_entry()
    if (NF != 4 || $2 !~ /^\[.+\]$/ || $3 != "-" || $4 !~ /^[0-9]+-[0-9]+-[0-9]+$/) {
        print FILENAME ":" FNR ": not \"## [VERSION] - YYYY-MM-DD\": " $0 > "/dev/stderr"
        failed = 1
        exit 1
    }
    if (version != "")
        print ""
    version = substr($2, 2, length($2) - 2)
    command = "date -u -R -d " $4
    command | getline date
    close(command)
    print package " (" version ") unstable; urgency=medium\n"
    next
}
version == "" { next }
/^\[[^]]+\]: / { next }
/^### / { flush_item(); next }
/^- / { flush_item(); item = substr($0, 3); next }
/^[[:space:]]*$/ { flush_item(); next }
{ sub(/^[[:space:]]+/, ""); item = (item == "" ? $0 : item " " $0) }
END {
    if (failed)
        exit 1
    flush_entry()
    if (version == "") {
        print FILENAME ": no \"## [VERSION] - YYYY-MM-DD\" entry" > "/dev/stderr"
        exit 1
    }
}
' "$1" >"$4"
