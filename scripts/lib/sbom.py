#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

"""Usage: sbom.py PACKAGE VERSION OUTPUT

Writes a CycloneDX 1.5 JSON bill of materials for one release file: the
Debian package (velmora6_VERSION_ARCH.deb, for amd64, arm64 or armhf), the
Windows zip (…-win64.zip) or the page's zip (…-web.zip). It lists every file the package holds with its
SHA-256, and under each program file what was built into it, or what it
needs, with versions and licences:

  .deb   the program, and the Debian packages its Depends field names;
  win64  velmora6.exe with the GCC and MinGW-w64 runtimes linked into it,
         and SDL2.dll;
  web    velmora6.wasm with SDL2 and Emscripten's C and C++ libraries
         compiled into it, velmora6.js with Emscripten's JavaScript runtime,
         and velmora6-offline.html holding both.

The versions are those of the Debian packages this machine built with; for a
package of another architecture, cross-built against a Debian root of that
architecture, those of the root's packages: DPKG_ADMINDIR names its package
database (ROOT/var/lib/dpkg), which dpkg-query reads. The
time is SOURCE_DATE_EPOCH and the serial number comes from the package's own
hash, so the same package always gets the same bill.
"""

import datetime
import hashlib
import io
import json
import os
import subprocess
import sys
import tarfile
import uuid
import zipfile

GCC_RUNTIME = "GPL-3.0-or-later WITH GCC-exception-3.1"
# The Debian packages a .deb may depend on, by licence. A new dependency must
# be added here by someone who has read its copyright file.
DEBIAN_LICENCES = {
    "libc6": "LGPL-2.1-or-later",
    "libgcc-s1": GCC_RUNTIME,
    # libglvnd's, both: its own code MIT, the dispatch code generated from
    # Khronos' registry Apache-2.0, the uthash header it builds in BSD-1-Clause.
    "libegl1": "MIT AND Apache-2.0 AND BSD-1-Clause",
    "libgl1": "MIT AND Apache-2.0 AND BSD-1-Clause",
    "libsdl2-2.0-0": "Zlib",
    "libstdc++6": GCC_RUNTIME,
}
PROJECT_LICENCE = "MIT"
LIB = os.path.dirname(os.path.abspath(__file__))


def fail(message):
    sys.exit(f"sbom.py: {message}")


def debian_version(package, arch=None):
    """The installed version of a Debian package; of its ARCH build, when given.

    A library's package can be installed for several architectures at once,
    and dpkg-query then prints every version, run together: one that is
    co-installable is asked for with its architecture."""
    name = f"{package}:{arch}" if arch else package
    try:
        version = subprocess.run(["dpkg-query", "-W", "-f=${Version}", name], check=True,
                                 capture_output=True, text=True).stdout
    except subprocess.CalledProcessError:
        version = ""
    # dpkg-query names a package it knows of but has not installed without a version.
    if not version:
        fail(f"the Debian package {name} is not installed")
    return version


def lib_script(script, *arguments):
    """What a shell script beside this one prints: scripts/lib/debian/debian.sh is the
    home of Debian's versions and fields, scripts/lib/sdl2.sh of the SDL2 this
    machine builds with."""
    try:
        return subprocess.run(["bash", os.path.join(LIB, script), *arguments], check=True,
                              capture_output=True, text=True).stdout
    except subprocess.CalledProcessError as error:
        fail(error.stderr.strip() or f"{script} {' '.join(arguments)} failed")


def upstream_version(version):
    """The upstream part of a Debian version: 2.26.5 from 2.26.5+dfsg-1."""
    return lib_script("debian/debian.sh", "upstream", version).strip()


def sha256(data):
    return [{"alg": "SHA-256", "content": hashlib.sha256(data).hexdigest()}]


def licence(expression):
    return [{"expression": expression}]


def library(name, version, expression, description, purl=None):
    component = {
        "type": "library",
        "bom-ref": f"{name}@{version}",
        "name": name,
        "version": version,
        "description": description,
        "licenses": licence(expression),
    }
    if purl:
        component["purl"] = purl
    return component


def sdl2():
    version = upstream_version(lib_script("sdl2.sh", "version"))
    return library("SDL2", version, "Zlib",
                   "Simple DirectMedia Layer, built from Debian's source package libsdl2",
                   f"pkg:generic/libsdl/SDL2@{version}")


def file_component(path, data, holds=()):
    component = {"type": "file", "bom-ref": f"file:{path}", "name": path, "hashes": sha256(data)}
    if holds:
        component["components"] = list(holds)
    return component


def own_code(version):
    return library("velmora6", version, PROJECT_LICENCE, "Velmora 6's own code")


def deb_members(package):
    """Path and bytes of each regular file in a .deb's data."""
    tar = subprocess.run(["dpkg-deb", "--fsys-tarfile", package], check=True,
                         capture_output=True).stdout
    members = {}
    with tarfile.open(fileobj=io.BytesIO(tar)) as archive:
        for member in archive:
            if member.isfile():
                members[member.name.removeprefix("./")] = archive.extractfile(member).read()
    return members


def zip_members(package):
    """Path below the zip's top folder and bytes of each file in a zip."""
    with zipfile.ZipFile(package) as archive:
        return {info.filename.split("/", 1)[1]: archive.read(info)
                for info in archive.infolist() if not info.is_dir()}


def deb_field(package, field):
    return subprocess.run(["dpkg-deb", "--field", package, field], check=True,
                          capture_output=True, text=True).stdout.strip()


def deb_dependencies(package):
    """A component per package in the .deb's Depends, at the version installed
    for the .deb's architecture."""
    depends = deb_field(package, "Depends")
    arch = deb_field(package, "Architecture")
    components = []
    for line in lib_script("debian/debian.sh", "depends", depends).splitlines():
        names, entry = line.split("\t", 1)
        name = names.split(" ")[0]
        if name not in DEBIAN_LICENCES:
            fail(f"the package depends on {name}, whose licence sbom.py does not know")
        version = debian_version(name, arch)
        component = library(name, version, DEBIAN_LICENCES[name],
                            f"Debian package; Depends: {entry}",
                            f"pkg:deb/debian/{name}@{version}?arch={arch}")
        components.append(component)
    return components


def deb_bill(package, version):
    members = deb_members(package)
    program = "usr/bin/velmora6"
    if program not in members:
        fail(f"{package} holds no {program}")
    files = [file_component(path, data, [own_code(version)] if path == program else ())
             for path, data in sorted(members.items())]
    return files, {f"file:{program}": deb_dependencies(package)}


def win64_bill(package, version):
    members = zip_members(package)
    for needed in ("velmora6.exe", "SDL2.dll"):
        if needed not in members:
            fail(f"{package} holds no {needed}")
    gcc = upstream_version(debian_version("gcc-mingw-w64-x86-64-win32-runtime"))
    mingw = upstream_version(debian_version("mingw-w64-x86-64-dev"))
    linked_in = [
        own_code(version),
        library("libgcc", gcc, GCC_RUNTIME, "GCC's runtime library, linked in statically"),
        library("libstdc++", gcc, GCC_RUNTIME, "GCC's C++ library, linked in statically"),
        library("libssp", gcc, GCC_RUNTIME, "GCC's stack protector, linked in statically"),
        library("mingw-w64-crt", mingw, "ZPL-2.1",
                "MinGW-w64's start-up code and C runtime glue, linked in statically"),
    ]
    holds = {"velmora6.exe": linked_in, "SDL2.dll": [sdl2()]}
    files = [file_component(path, data, holds.get(path, ()))
             for path, data in sorted(members.items())]
    return files, {"file:velmora6.exe": ["file:SDL2.dll"]}


def web_bill(package, version):
    members = zip_members(package)
    for needed in ("index.html", "velmora6.js", "velmora6.wasm", "velmora6-offline.html"):
        if needed not in members:
            fail(f"{package} holds no {needed}")
    emscripten = upstream_version(debian_version("emscripten"))
    compiled_in = [
        own_code(version),
        sdl2(),
        library("emscripten-libc", emscripten, "MIT",
                "Emscripten's C library (from musl), compiled in"),
        library("emscripten-libcxx", emscripten, "Apache-2.0 WITH LLVM-exception",
                "Emscripten's C++ library (LLVM's libc++ and libc++abi), compiled in"),
        library("emscripten-compiler-rt", emscripten, "Apache-2.0 WITH LLVM-exception",
                "LLVM's compiler runtime as Emscripten ships it, compiled in"),
        library("emscripten-emmalloc", emscripten, "MIT OR NCSA",
                "Emscripten's small memory allocator (emmalloc), compiled in"),
    ]
    runtime = [library("emscripten-runtime", emscripten, "MIT OR NCSA",
                       "Emscripten's JavaScript runtime and SDL glue, minified by the "
                       "Closure Compiler")]
    # The one-file page holds the script and the WebAssembly again; its copies
    # of the components get references of their own, as each must be unique.
    offline = "velmora6-offline.html"
    holds = {
        "velmora6.wasm": compiled_in,
        "velmora6.js": runtime,
        offline: [dict(c, **{"bom-ref": f"{offline}:{c['bom-ref']}"})
                  for c in compiled_in + runtime],
    }
    files = [file_component(path, data, holds.get(path, ()))
             for path, data in sorted(members.items())]
    return files, {"file:index.html": ["file:velmora6.js"],
                   "file:velmora6.js": ["file:velmora6.wasm"]}


def main():
    if len(sys.argv) != 4:
        fail(__doc__.splitlines()[0])
    package, version, output = sys.argv[1:]
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if not epoch:
        fail("SOURCE_DATE_EPOCH is not set")
    name = os.path.basename(package)
    if name.endswith(".deb"):
        files, needs = deb_bill(package, version)
    elif name.endswith("-win64.zip"):
        files, needs = win64_bill(package, version)
    elif name.endswith("-web.zip"):
        files, needs = web_bill(package, version)
    else:
        fail(f"{name} is no release file sbom.py knows")

    with open(package, "rb") as stream:
        package_bytes = stream.read()
    top = "package:" + name
    dependencies = [{"ref": top, "dependsOn": [f["bom-ref"] for f in files]}]
    for ref, needed in needs.items():
        refs = [n["bom-ref"] if isinstance(n, dict) else n for n in needed]
        dependencies.append({"ref": ref, "dependsOn": refs})
    components = files + [n for needed in needs.values() for n in needed if isinstance(n, dict)]
    timestamp = datetime.datetime.fromtimestamp(int(epoch), datetime.timezone.utc)
    bill = {
        "bomFormat": "CycloneDX",
        "specVersion": "1.5",
        "serialNumber": uuid.uuid5(uuid.NAMESPACE_URL,
                                   "sha256:" + hashlib.sha256(package_bytes).hexdigest()).urn,
        "version": 1,
        "metadata": {
            "timestamp": timestamp.strftime("%Y-%m-%dT%H:%M:%SZ"),
            "component": {
                "type": "application",
                "bom-ref": top,
                "name": "velmora6",
                "version": version,
                "description": name,
                "licenses": licence(PROJECT_LICENCE),
                "hashes": sha256(package_bytes),
            },
        },
        "components": components,
        "dependencies": dependencies,
    }
    with open(output, "w", encoding="utf-8") as stream:
        json.dump(bill, stream, indent=2, ensure_ascii=False)
        stream.write("\n")


if __name__ == "__main__":
    main()
