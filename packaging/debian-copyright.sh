#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: debian-copyright.sh LICENSE NAME CONTACT OUTPUT
# Writes Debian's machine-readable copyright file (format 1.0) for the whole
# source from the project's MIT LICENSE: the holders from its "Copyright (c)"
# line, the text after that line as the license, under the name Debian gives
# the MIT license, Expat.
set -euo pipefail
[ $# -eq 4 ] || { echo "usage: $0 LICENSE NAME CONTACT OUTPUT" >&2; exit 2; }
[ "$(head -n 1 "$1")" = "MIT License" ] || { echo "$1: not the MIT license" >&2; exit 1; }

awk -v name="$2" -v contact="$3" '
holders == "" && sub(/^Copyright \([cC]\) /, "") { holders = $0; next }
holders == "" { next }
# Blank lines before the text are dropped, those inside it kept for later.
/^[[:space:]]*$/ { if (lines > 0) blanks++; next }
{
    for (; blanks > 0; blanks--)
        text[++lines] = " ."
    text[++lines] = " " $0
}
END {
    if (holders == "" || lines == 0) {
        print FILENAME ": no \"Copyright (c)\" line followed by the license text" > "/dev/stderr"
        exit 1
    }
    print "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
    print "Upstream-Name: " name
    print "Upstream-Contact: " contact
    print ""
    print "Files: *"
    print "Copyright: " holders
    print "License: Expat"
    for (i = 1; i <= lines; i++)
        print text[i]
}
' "$1" >"$4"
