#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

"""Usage: zip_members.py RELEASE_DIR

Every zip in the release folder holds its members as the same commit gives
them on any machine: sorted by name, each stamped with the commit's time
(SOURCE_DATE_EPOCH: the time of the commit that the folder's source archive
records), and with Unix modes that depend on nothing but the member's kind:
0755 for folders and for the Windows binaries (.exe, .dll), 0644 for every
other file.

A zip keeps a member's time twice: as a DOS date and time, local time at a
two-second step (the release is made with TZ=UTC, so it is the UTC time), and
in Info-ZIP's extended timestamp field, seconds since 1970, where present.
Both are checked. A build on another file system lists the files in another
order, so the order is checked as such, not only by building twice.
"""

import glob
import gzip
import os
import stat
import struct
import subprocess
import sys
import time
import zipfile

EXTENDED_TIMESTAMP = 0x5455
UNIX = 3  # ZipInfo.create_system: the modes are Unix modes
PROGRAM_SUFFIXES = (".exe", ".dll")


def release_time(folder):
    """The time of the commit that the folder's source archive records."""
    archives = glob.glob(os.path.join(folder, "velmora6-*.tar.gz"))
    if len(archives) != 1:
        sys.exit(f"FAIL: expected one source archive in {folder}, found {archives}")
    with gzip.open(archives[0]) as stream:
        tar = stream.read()
    here = os.path.dirname(os.path.abspath(__file__))
    commit = subprocess.run(["git", "get-tar-commit-id"], input=tar, check=True,
                            capture_output=True, cwd=here).stdout.decode().strip()
    epoch = subprocess.run(["git", "log", "-1", "--format=%ct", commit], check=True,
                           capture_output=True, text=True, cwd=here).stdout.strip()
    return commit, int(epoch)


def extended_mtime(extra):
    """The modification time in an extended timestamp field, or None."""
    pos = 0
    while pos + 4 <= len(extra):
        field, size = struct.unpack_from("<HH", extra, pos)
        if field == EXTENDED_TIMESTAMP and size >= 5 and extra[pos + 4] & 1:
            return struct.unpack_from("<I", extra, pos + 5)[0]
        pos += 4 + size
    return None


def faults(path, epoch):
    """What is wrong with the zip's members, in words."""
    dos_time = time.gmtime(epoch - epoch % 2)[:6]
    found = []
    with zipfile.ZipFile(path) as archive:
        members = archive.infolist()
    names = [member.filename for member in members]
    if names != sorted(names):
        before, after = next((a, b) for a, b in zip(names, names[1:]) if a > b)
        found.append(f"members not sorted: {before} comes before {after}")
    for member in members:
        name = member.filename
        if member.date_time != dos_time:
            found.append(f"{name}: DOS time {member.date_time}, not {dos_time}")
        unix_time = extended_mtime(member.extra)
        if unix_time is not None and unix_time != epoch:
            found.append(f"{name}: extended timestamp {unix_time}, not {epoch}")
        if member.create_system != UNIX:
            found.append(f"{name}: made on system {member.create_system}, without Unix modes")
            continue
        mode = member.external_attr >> 16
        kind = stat.S_IFDIR if member.is_dir() else stat.S_IFREG
        executable = member.is_dir() or name.endswith(PROGRAM_SUFFIXES)
        expected = kind | (0o755 if executable else 0o644)
        if mode != expected:
            found.append(f"{name}: mode {mode:o}, not {expected:o}")
    return names, found


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.splitlines()[0])
    folder = sys.argv[1]
    commit, epoch = release_time(folder)
    zips = sorted(glob.glob(os.path.join(folder, "*.zip")))
    if not zips:
        sys.exit(f"FAIL: no zip in {folder}")
    failed = False
    for path in zips:
        names, found = faults(path, epoch)
        for fault in found:
            print(f"FAIL: {os.path.basename(path)}: {fault}", file=sys.stderr)
        failed = failed or bool(found)
        if not found:
            print(f"ok      {os.path.basename(path)}: {len(names)} members sorted, "
                  f"at {epoch} (commit {commit[:12]}), modes 0755 and 0644")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
