#!/usr/bin/env bats
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# What scripts/lib/debian/debian-apt.sh makes of a mirror, on stand-ins: a local
# HTTP server with suites signed by a key of its own, a path it has not (a
# 404) and a closed port. Only a mirror that gives no answer is out of reach
# (DEBIAN_APT_UNREACHABLE, on which a caller uses its cache or skips), and
# DEBIAN_APT_UNREACHED names it; a mirror that answers with an error, and a
# download that fails from a mirror that answers, fail. The security suite
# alone out of reach is out of reach.
#
# The stand-ins and every call are made once, by setup_file; each case
# checks one thing of what a call left.

bats_require_minimum_version 1.5.0

source "$BATS_TEST_DIRNAME/../../scripts/lib/debian/debian-apt.sh"
# common.sh in a shell of its own: sourced here, it would replace bats's skip.
# shellcheck disable=SC2016 # the child's own arguments
limit=$(bash -c 'source "$0" && scaled 30' "$BATS_TEST_DIRNAME/../support/shell/common.sh")

# A suite of the stand-in mirror under MIRROR: a Packages index with
# PACKAGES, and an InRelease signed with the stand-in's key.
suite() { # MIRROR SUITE [PACKAGES]
    local dists=$1/dists/$2 index=main/binary-amd64/Packages
    mkdir -p "$dists/${index%/*}"
    printf '%s' "${3:-}" >"$dists/$index"
    cat >"$dists/Release" <<RELEASE
Suite: $2
Codename: $2
Date: $(LC_ALL=C date -u '+%a, %d %b %Y %H:%M:%S UTC')
Architectures: amd64
Components: main
SHA256:
 $(sha256sum <"$dists/$index" | cut -d' ' -f1) $(stat -c %s "$dists/$index") $index
RELEASE
    gpg --batch --quiet --yes --clearsign --digest-algo SHA256 -o "$dists/InRelease" "$dists/Release"
}

# Serves the stand-in mirror on a free port of the loopback: sets port, and
# server to its process id (also in ./servers), once it says it listens.
serve() {
    local fifo=$work/server-$RANDOM line listening
    mkfifo "$fifo"
    python3 -u -m http.server --bind 127.0.0.1 --directory "$work/www" 0 >"$fifo" 2>"$fifo.log" &
    server=$!
    echo "$server" >>"$work/servers"
    exec {listening}<"$fifo"
    read -r -t "$limit" line <&"$listening" || {
        echo "the HTTP server said nothing in $limit s: $(cat "$fifo.log")" >&2
        return 1
    }
    exec {listening}<&-
    port=$(sed -n 's/.* port \([0-9]*\) .*/\1/p' <<<"$line")
    [ -n "$port" ] || { echo "no port in the HTTP server's line: $line" >&2; return 1; }
}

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

# A call in the cache CACHE (each case has one of its own: the lists of one
# never serve another), on MIRROR, SECURITY_MIRROR and KEYRING: leaves
# NAME.status, NAME.unreached and NAME.log.
call() { # NAME CACHE MIRROR SECURITY_MIRROR KEYRING COMMAND...
    local name=$1 status=0
    DEBIAN_APT_CACHE=$work/cache-$2
    DEBIAN_APT_MIRROR=$(mirror "$3")
    DEBIAN_APT_SECURITY_MIRROR=$(mirror "$4")
    DEBIAN_APT_KEYRING=$work/$5.gpg
    DEBIAN_APT_UNREACHED=
    shift 5
    "$@" >"$work/$name.log" 2>&1 || status=$?
    echo "$status" >"$work/$name.status"
    echo "$DEBIAN_APT_UNREACHED" >"$work/$name.unreached"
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

setup_file() {
    work=$BATS_FILE_TMPDIR
    export GNUPGHOME=$work/gnupg
    # apt and curl alike would ask a proxy instead of the stand-ins.
    unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY
    # The stand-in's key, and a stranger's that signed nothing.
    mkdir -m 700 "$GNUPGHOME" "$work/stranger"
    local home
    for home in "$GNUPGHOME" "$work/stranger"; do
        GNUPGHOME=$home gpg --batch --quiet --passphrase '' --quick-gen-key "Velmora 6 stand-in $home" ed25519 sign never
    done
    gpg --batch --export >"$work/key.gpg"
    GNUPGHOME=$work/stranger gpg --batch --export >"$work/stranger.gpg"
    # A package that the index lists and the pool has not.
    local missing='Package: velmora6-stand-in
Version: 1.0
Architecture: amd64
Maintainer: Velmora 6 developers <developers@example.invalid>
Filename: pool/main/v/velmora6-stand-in_1.0_amd64.deb
Size: 1000
SHA256: 0000000000000000000000000000000000000000000000000000000000000000
Description: a package the pool has not
'
    suite "$work/www/debian" bookworm "$missing"
    suite "$work/www/debian" bookworm-updates
    suite "$work/www/debian-security" bookworm-security
    serve
    # A port that nothing listens on (its socket went with the process), on
    # another loopback address: apt takes a host that refused it for down,
    # port or not, and on one address a refused security mirror fails the
    # other too.
    closed=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.2", 0)); print(s.getsockname()[1])')
    local row main security keyring i=0
    for row in "${updates[@]}"; do
        IFS='|' read -r _ main security keyring _ <<<"$row"
        call "update-$i" "update-$i" "$main" "$security" "$keyring" debian_apt_update bookworm amd64
        i=$((i + 1))
    done
    # Downloads after a good update: from the mirror that answers it with a
    # 404, and from a mirror gone since, a server of its own that then ends.
    call update-404 404 good good-security key debian_apt_update bookworm amd64
    call download-404 404 good good-security key debian_apt_download bookworm amd64 velmora6-stand-in
    echo "$port $closed" >"$work/ports"
    serve
    call update-gone gone good good-security key debian_apt_update bookworm amd64
    kill "$server"
    wait "$server" 2>/dev/null || true
    call download-gone gone good good-security key debian_apt_download bookworm amd64 velmora6-stand-in
    echo "$(mirror good) $(mirror good-security)" >"$work/gone"
}

teardown_file() {
    local server
    while read -r server; do kill "$server" 2>/dev/null || true; done <"$BATS_FILE_TMPDIR/servers"
    GNUPGHOME=$BATS_FILE_TMPDIR/gnupg gpgconf --kill all 2>/dev/null || true
}

# NAME's status is STATUS, else what debian-apt.sh said.
status_is() { # NAME STATUS
    local got
    got=$(cat "$BATS_FILE_TMPDIR/$1.status")
    [ "$got" -eq "$2" ] || { echo "status $got; what debian-apt.sh said:"; cat "$BATS_FILE_TMPDIR/$1.log"; false; }
}

# NAME's DEBIAN_APT_UNREACHED is TEXT, else what debian-apt.sh said.
unreached_is() { # NAME TEXT
    local got
    got=$(cat "$BATS_FILE_TMPDIR/$1.unreached")
    [ "$got" = "$2" ] || { echo "no answer from \"$got\"; what debian-apt.sh said:"; cat "$BATS_FILE_TMPDIR/$1.log"; false; }
}

# The update of row I of the table: its status.
update_status() { # I
    local expected
    IFS='|' read -r _ _ _ _ expected _ <<<"${updates[$1]}"
    status_is "update-$1" "$expected"
}

# The update of row I of the table: the mirrors it names out of reach.
update_unreached() { # I
    local unreached name names=
    IFS='|' read -r _ _ _ _ _ unreached <<<"${updates[$1]}"
    read -r port closed <"$BATS_FILE_TMPDIR/ports"
    for name in $unreached; do names+=${names:+ }$(mirror "$name"); done
    unreached_is "update-$1" "$names"
}

@test "update, every suite answers, signed: status 0" { update_status 0; }
@test "update, every suite answers, signed: no mirror out of reach" { update_unreached 0; }
@test "update, no mirror answers: status DEBIAN_APT_UNREACHABLE" { update_status 1; }
@test "update, no mirror answers: both named out of reach" { update_unreached 1; }
@test "update, the mirror answers 404: status 1" { update_status 2; }
@test "update, the mirror answers 404: no mirror out of reach" { update_unreached 2; }
@test "update, only the security suite gives no answer: status DEBIAN_APT_UNREACHABLE" { update_status 3; }
@test "update, only the security suite gives no answer: it is named out of reach" { update_unreached 3; }
@test "update, a 404 beside a security suite with no answer: status 1" { update_status 4; }
@test "update, a 404 beside a security suite with no answer: the security suite named out of reach" { update_unreached 4; }
@test "update, the suites are signed by another key: status 1" { update_status 5; }
@test "update, the suites are signed by another key: no mirror out of reach" { update_unreached 5; }

@test "download of a package the mirror answers 404 for: status 1" {
    status_is update-404 0
    status_is download-404 1
}

@test "download from a mirror gone since the update: status DEBIAN_APT_UNREACHABLE" {
    status_is update-gone 0
    status_is download-gone "$DEBIAN_APT_UNREACHABLE"
}

@test "download from a mirror gone since the update: no answer from it" {
    unreached_is download-gone "$(cat "$BATS_FILE_TMPDIR/gone")"
}
