#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: SYSROOT=ROOT sysroot-dpkg-query.sh ARGUMENT...
#
# dpkg-query, as scripts/lib/sysroot.sh puts it first on PATH for
# dpkg-shlibdeps (sysroot_shlibdeps): `--search` of a path inside the sysroot
# ROOT is asked as the same path on the target system (without ROOT), of the
# sysroot's database (DPKG_ADMINDIR), and answered with ROOT put back, so
# that a library that dpkg-shlibdeps finds in the sysroot (its -l folders)
# has the package that ships it. Everything else goes to dpkg-query as it is.
set -uo pipefail
real=/usr/bin/dpkg-query
root=${SYSROOT:?the sysroot}
root=${root%/}
[ "${1:-}" = --search ] || [ "${1:-}" = -S ] || exec "$real" "$@"
shift
paths=()
for path in "$@"; do
    case $path in
    --) ;;
    "$root"/*) paths+=("${path#"$root"}") ;;
    *) paths+=("$path") ;;
    esac
done
# The answers are "PACKAGE[, PACKAGE...]: PATH"; the paths asked with ROOT get it back.
"$real" --search -- "${paths[@]}" | awk -v root="$root" -v asked="$(printf '%s\n' "$@")" '
    BEGIN { n = split(asked, list, "\n"); for (i = 1; i <= n; i++) if (index(list[i], root "/") == 1) rooted[substr(list[i], length(root) + 1)] = 1 }
    { i = index($0, ": /"); path = substr($0, i + 2)
      if (i > 0 && (path in rooted)) print substr($0, 1, i + 1) root path; else print }'
exit "${PIPESTATUS[0]}"
