#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: debian_apt_mirror.sh SOURCE_DIR
# What scripts/lib/debian-apt.sh makes of a mirror, on stand-ins: a local
# HTTP server with suites signed by a key of its own, a path it has not (a
# 404) and a closed port. Only a mirror that gives no answer is out of reach
# (DEBIAN_APT_UNREACHABLE, on which a caller uses its cache or skips), and
# DEBIAN_APT_UNREACHED names it; a mirror that answers with an error, and a
# download that fails from a mirror that answers, fail. The security suite
# alone out of reach is out of reach.
set -euo pipefail
root=$1
source "$root/tests/support/common.sh"
source "$root/scripts/lib/debian-apt.sh"
work=$scratch
export GNUPGHOME=$work/gnupg
servers=()
# shellcheck disable=SC2317 # called by the trap
stop() {
    [ ${#servers[@]} -eq 0 ] || kill "${servers[@]}" 2>/dev/null || true
    gpgconf --kill all 2>/dev/null || true
    cleanup
}
trap stop EXIT
# apt and curl alike would ask a proxy instead of the stand-ins.
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY
limit=$((30 * ${VELMORA6_TIMEOUT_SCALE:-1}))

# The stand-in's key, and a stranger's that signed nothing.
mkdir -m 700 "$GNUPGHOME" "$work/stranger"
for home in "$GNUPGHOME" "$work/stranger"; do
    GNUPGHOME=$home gpg --batch --quiet --passphrase '' --quick-gen-key "Velmora 6 stand-in $home" ed25519 sign never
done
gpg --batch --export >"$work/key.gpg"
GNUPGHOME=$work/stranger gpg --batch --export >"$work/stranger.gpg"

# A suite of the stand-in mirror under MIRROR: a Packages index with
# PACKAGES, and an InRelease signed with the stand-in's key.
suite() { # MIRROR SUITE [PACKAGES]
    local dists=$1/dists/$2 index=main/binary-amd64/Packages
    mkdir -p "$dists/${index%/*}"
    printf '%s' "${3:-}" >"$dists/$index"
    cat >"$dists/Release" <<EOF
Suite: $2
Codename: $2
Date: $(LC_ALL=C date -u '+%a, %d %b %Y %H:%M:%S UTC')
Architectures: amd64
Components: main
SHA256:
 $(sha256sum <"$dists/$index" | cut -d' ' -f1) $(stat -c %s "$dists/$index") $index
EOF
    gpg --batch --quiet --yes --clearsign --digest-algo SHA256 -o "$dists/InRelease" "$dists/Release"
}
# A package that the index lists and the pool has not.
missing='Package: velmora6-stand-in
Version: 1.0
Architecture: amd64
Maintainer: Velmora 6 developers <developers@example.invalid>
Filename: pool/main/v/velmora6-stand-in_1.0_amd64.deb
Size: 1000
SHA256: 0000000000000000000000000000000000000000000000000000000000000000
Description: a package the pool has not
'
www=$work/www
suite "$www/debian" bookworm "$missing"
suite "$www/debian" bookworm-updates
suite "$www/debian-security" bookworm-security

# Serves WWW on a free port of the loopback: sets port, and server to its
# process id, once it says it listens.
serve() {
    local fifo=$work/server-${#servers[@]} line
    mkfifo "$fifo"
    python3 -u -m http.server --bind 127.0.0.1 --directory "$www" 0 >"$fifo" 2>"$fifo.log" &
    server=$!
    servers+=("$server")
    exec {listening}<"$fifo"
    read -r -t "$limit" line <&"$listening" ||
        fail "the HTTP server said nothing in $limit s: $(cat "$fifo.log")"
    port=$(sed -n 's/.* port \([0-9]*\) .*/\1/p' <<<"$line")
    [ -n "$port" ] || fail "no port in the HTTP server's line: $line"
}
serve
# A port that nothing listens on (its socket went with the process), on
# another loopback address: apt takes a host that refused it for down, port
# or not, and on one address a refused security mirror fails the other too.
closed=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.2", 0)); print(s.getsockname()[1])')

mirror() { # NAME
    case $1 in
    good) echo "http://127.0.0.1:$port/debian" ;;
    good-security) echo "http://127.0.0.1:$port/debian-security" ;;
    absent) echo "http://127.0.0.1:$port/absent/debian" ;;
    absent-security) echo "http://127.0.0.1:$port/absent/debian-security" ;;
    closed) echo "http://127.0.0.2:$closed/debian" ;;
    closed-security) echo "http://127.0.0.2:$closed/debian-security" ;;
    esac
}

failures=0
check() { # WHAT LOG CONDITION...
    local what=$1 log=$2
    shift 2
    if "$@"; then
        echo "ok: $what"
    else
        echo "FAILED: $what; what debian-apt.sh said:" >&2
        cat "$log" >&2
        failures=$((failures + 1))
    fi
}

# Each case in a cache of its own: the lists of one never serve another.
cases=0
use() { # MIRROR SECURITY_MIRROR KEYRING
    cases=$((cases + 1))
    DEBIAN_APT_CACHE=$work/cache-$cases
    DEBIAN_APT_MIRROR=$(mirror "$1")
    DEBIAN_APT_SECURITY_MIRROR=$(mirror "$2")
    DEBIAN_APT_KEYRING=$work/$3.gpg
    log=$work/case-$cases.log
}

# WHAT | MIRROR | SECURITY MIRROR | KEYRING | STATUS | UNREACHED
updates=(
    "every suite answers, signed|good|good-security|key|0|"
    "no mirror answers|closed|closed-security|key|$DEBIAN_APT_UNREACHABLE|closed closed-security"
    "the mirror answers 404|absent|absent-security|key|1|"
    "only the security suite gives no answer|good|closed-security|key|$DEBIAN_APT_UNREACHABLE|closed-security"
    "a 404 beside a security suite with no answer|absent|closed-security|key|1|closed-security"
    "the suites are signed by another key|good|good-security|stranger|1|"
)
for row in "${updates[@]}"; do
    IFS='|' read -r what main security keyring expected unreached <<<"$row"
    use "$main" "$security" "$keyring"
    status=0
    DEBIAN_APT_UNREACHED=
    debian_apt_update bookworm amd64 >"$log" 2>&1 || status=$?
    names=
    for name in $unreached; do names+=${names:+ }$(mirror "$name"); done
    check "update, $what: status $expected" "$log" [ "$status" -eq "$expected" ]
    check "update, $what: no answer from \"$names\"" "$log" [ "$DEBIAN_APT_UNREACHED" = "$names" ]
done

# A download after a good update: from the mirror that answers it with a 404,
# and from a mirror gone since, a server of its own that then ends.
use good good-security key
debian_apt_update bookworm amd64 >"$log" 2>&1 || fail "the update for the downloads failed: $(cat "$log")"
status=0
debian_apt_download bookworm amd64 velmora6-stand-in >"$log" 2>&1 || status=$?
check "download of a package the mirror answers 404 for: status 1" "$log" [ "$status" -eq 1 ]

serve
use good good-security key
debian_apt_update bookworm amd64 >"$log" 2>&1 || fail "the update for the downloads failed: $(cat "$log")"
kill "$server"
wait "$server" 2>/dev/null || true
status=0
debian_apt_download bookworm amd64 velmora6-stand-in >"$log" 2>&1 || status=$?
check "download from a mirror gone since the update: status $DEBIAN_APT_UNREACHABLE" "$log" \
    [ "$status" -eq "$DEBIAN_APT_UNREACHABLE" ]
check "download from a mirror gone since the update: no answer from it" "$log" \
    [ "$DEBIAN_APT_UNREACHED" = "$(mirror good) $(mirror good-security)" ]

exit $((failures > 0))
