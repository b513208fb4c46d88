#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT
"""Usage: check_docs.py ROOT MARKDOWN...

Checks what the documents promise a reader who follows them, against the
tree at ROOT:
  - every relative link resolves to a file, and every #anchor to a heading of
    that file (GitHub's anchors: lower case, punctuation dropped, spaces as
    hyphens, a repeated heading suffixed -1, -2, ...);
  - in code (fenced blocks and inline spans), every scripts/... path exists,
    every preset that --preset names is in CMakePresets.json, and every CTest
    label that -L or -LE names (a word, or a regex of words joined by |) is
    given to some test in a tests/**/CMakeLists.txt.
Prints one line per finding, FILE:LINE: what; exits 1 if there is any.
"""

import json
import pathlib
import re
import sys

LINK = re.compile(r"(?<!!)\[(?:[^\]]*)\]\(([^)\s]+)\)|!\[[^\]]*\]\(([^)\s]+)\)")
FENCE = re.compile(r"^\s*(```|~~~)")
INLINE = re.compile(r"`([^`]+)`")
SCRIPT = re.compile(r"(?<![\w./-])(scripts/[\w./-]*\w)")
PRESET = re.compile(r"--preset[ =]([\w-]+)")
LABEL_FLAG = re.compile(r"(?:^|\s)-L(?:E)?\s+('[^']*'|\"[^\"]*\"|\S+)")
CMAKE_LABEL = re.compile(r"\bLABELS?\s+(\"[^\"]*\"|[\w;-]+)")


def anchor(heading):
    text = re.sub(r"`|\*\*|__", "", heading.strip()).lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors(path):
    seen, result, in_fence = {}, set(), False
    for line in path.read_text(encoding="utf-8").splitlines():
        if FENCE.match(line):
            in_fence = not in_fence
            continue
        match = None if in_fence else re.match(r"^#{1,6}\s+(.*?)\s*#*\s*$", line)
        if match:
            base = anchor(match.group(1))
            count = seen.get(base, 0)
            seen[base] = count + 1
            result.add(base if count == 0 else f"{base}-{count}")
    return result


def known_labels(root):
    labels = set()
    for cmake in (root / "tests").rglob("CMakeLists.txt"):
        if "node_modules" in cmake.parts:
            continue
        # Comments and messages talk about labels; calls give them.
        code = re.sub(r"(?m)^\s*(#|message\().*$", "", cmake.read_text(encoding="utf-8"))
        for match in CMAKE_LABEL.finditer(code):
            value = match.group(1).strip('"')
            labels.update(part for part in value.split(";") if re.fullmatch(r"[\w-]+", part))
    return labels


def known_presets(root):
    data = json.loads((root / "CMakePresets.json").read_text(encoding="utf-8"))
    return {
        preset["name"]
        for kind, presets in data.items()
        if kind.endswith("Presets")
        for preset in presets
        if not preset.get("hidden")
    }


def label_words(argument):
    regex = argument.strip("'\"").strip("^$")
    regex = regex.strip("()")
    return [word for word in regex.split("|") if word]


def check_code(text, where, root, labels, presets, findings):
    for path in SCRIPT.findall(text):
        if not (root / path).exists():
            findings.append(f"{where}: {path} does not exist")
    for name in PRESET.findall(text):
        if name not in presets:
            findings.append(f"{where}: no preset named {name} in CMakePresets.json")
    for argument in LABEL_FLAG.findall(text):
        for word in label_words(argument):
            if word not in labels:
                findings.append(f"{where}: no test has the label {word}")


def check_file(path, root, labels, presets, findings):
    in_fence = False
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        where = f"{path.relative_to(root)}:{number}"
        if FENCE.match(line):
            in_fence = not in_fence
            continue
        if in_fence:
            check_code(line, where, root, labels, presets, findings)
            continue
        for span in INLINE.findall(line):
            check_code(span, where, root, labels, presets, findings)
        for match in LINK.finditer(INLINE.sub("", line)):
            target = match.group(1) or match.group(2)
            if re.match(r"^[a-z][a-z0-9+.-]*:", target):
                continue
            file_part, _, fragment = target.partition("#")
            linked = (path.parent / file_part).resolve() if file_part else path
            if not linked.exists():
                findings.append(f"{where}: the link {target} leads to no file")
            elif fragment and linked.suffix == ".md" and fragment not in anchors(linked):
                findings.append(f"{where}: {linked.relative_to(root)} has no heading #{fragment}")


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    root = pathlib.Path(argv[1]).resolve()
    labels, presets = known_labels(root), known_presets(root)
    findings = []
    for name in argv[2:]:
        check_file((root / name).resolve(), root, labels, presets, findings)
    for finding in findings:
        print(finding)
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
