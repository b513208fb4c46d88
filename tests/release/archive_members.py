#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

"""Usage: archive_members.py RELEASE_DIR

Every archive in the release folder stamps each of its members with the
commit's time (SOURCE_DATE_EPOCH: the time of the commit that the folder's
source archive records): the source archive's members, each .deb's own
members and those of its control and data archives, and each zip's. A zip
also holds its members sorted by name, with Unix modes that depend on nothing
but the member's kind: 0755 for folders and for the Windows binaries (.exe,
.dll), 0644 for every other file.

A zip keeps a member's time twice: as a DOS date and time, local time at a
two-second step (the release is made with TZ=UTC, so it is the UTC time), and
in Info-ZIP's extended timestamp field, seconds since 1970, where present.
Both are checked. A build on another file system lists the files in another
order, so the order is checked as such, not only by building twice.
"""

import glob
import gzip
import io
import os
import stat
import struct
import subprocess
import sys
import tarfile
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


def tar_faults(data, epoch, where):
    """The members of the tar archive DATA (compressed or not) at another time."""
    with tarfile.open(fileobj=io.BytesIO(data)) as archive:
        return [f"{where}{member.name}: time {member.mtime}, not {epoch}"
                for member in archive if member.mtime != epoch]


def ar_times(data):
    """Name and time of each member of the ar archive DATA (a .deb)."""
    pos = 8  # after "!<arch>\n"
    while pos + 60 <= len(data):
        header = data[pos:pos + 60]
        size = int(header[48:58])
        yield header[0:16].decode().strip().rstrip("/"), int(header[16:28])
        pos += 60 + size + size % 2


def deb_faults(path, epoch):
    """What is wrong with the times in the .deb at PATH, in words."""
    with open(path, "rb") as stream:
        data = stream.read()
    found = [f"{name}: time {mtime}, not {epoch}"
             for name, mtime in ar_times(data) if mtime != epoch]
    for part in ("--ctrl-tarfile", "--fsys-tarfile"):
        tar = subprocess.run(["dpkg-deb", part, path], check=True, capture_output=True).stdout
        found += tar_faults(tar, epoch, f"dpkg-deb {part}: ")
    return found


def zip_faults(path, epoch):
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
    return found


def faults(path, epoch):
    """What is wrong with the archive at PATH, in words."""
    if path.endswith(".zip"):
        return zip_faults(path, epoch)
    if path.endswith(".deb"):
        return deb_faults(path, epoch)
    with open(path, "rb") as stream:
        return tar_faults(stream.read(), epoch, "")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.splitlines()[0])
    folder = sys.argv[1]
    commit, epoch = release_time(folder)
    archives = sorted(path for pattern in ("*.zip", "*.deb", "*.tar.gz")
                      for path in glob.glob(os.path.join(folder, pattern)))
    if not archives:
        sys.exit(f"FAIL: no archive in {folder}")
    failed = False
    for path in archives:
        found = faults(path, epoch)
        for fault in found:
            print(f"FAIL: {os.path.basename(path)}: {fault}", file=sys.stderr)
        failed = failed or bool(found)
        if not found:
            held = "sorted, with modes 0755 and 0644, " if path.endswith(".zip") else ""
            print(f"ok      {os.path.basename(path)}: members {held}at {epoch}, "
                  f"the time of {commit[:12]}")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
