#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT
"""Usage: check_docs.py ROOT MARKDOWN...

Checks what the documents promise a reader who follows them, against the
tree at ROOT:
  - every relative link resolves to a file, and every #anchor to a heading of
    that file (GitHub's anchors: lower case, punctuation dropped, spaces as
    hyphens, a repeated heading suffixed -1, -2, ...);
  - in code (fenced blocks and inline spans):
      - every repository path exists: a token whose first part is one of
        ROOT's top-level entries followed by / (tests/support/figure/figure.bmp,
        .ci/run). An entry that .gitignore names (build/) holds build
        output, so its paths are not checked. {a,b} is expanded; a glob
        (tests/**/CMakeLists.txt) or a <placeholder>, read as *, must match
        a file; at ... or … only the part before it must exist;
      - every preset after --preset is a preset of CMakePresets.json, not a
        hidden one, and of the kind the command takes: a test preset after
        ctest, a build preset after cmake --build, a configure preset after
        any other cmake, a package preset after cpack;
      - every label after -L or -LE (a word, or a regex of words joined by |)
        is given to some test in a tests/**/CMakeLists.txt or tests/**/*.cmake;
      - every --option given to scripts/X.sh is one that the script's
        "# Usage:" lines at its top name (an upper-case part of an option
        there, as in --benchmark_FLAG, stands for any word);
  - in prose, a code span (or a list of them joined by commas, "and", "or")
    right before or after the word preset(s) or label(s) names a preset or
    a label ("the `asan` preset", "labels `unit`, `sdl` and `e2e`"), as does
    every code span in a table's column headed Label or Preset;
  - every VELMORA6_ name is defined by the build (option(), set(... CACHE),
    a compile definition, in a CMakeLists.txt, cmake/*.cmake or
    tests/**/*.cmake) or read from the environment by the tree's code
    ($NAME or ${NAME in a script, ENV{NAME}, getenv("NAME"), process.env.NAME);
  - every "commit HEX" names a commit of HEAD's history in ROOT, whole (a
    shallow clone's lack of it is said as such);
  - a block between <!-- NAME: written by SOURCE, HOW --> and <!-- /NAME -->
    says how it can be trusted: HOW is either "measured at COMMIT on
    YYYY-MM-DD", and COMMIT is in HEAD's history, made no later than that
    date; or "from the tree", SOURCE then a cheap command of the tree's own
    (scripts/..., bench/..., or python3 or bash and one) that prints, run
    from ROOT, exactly the block, which it is run to prove. Nothing else is
    ever run: a block that says neither is a finding;
  - every scripts/*.sh has a "# Usage:" line at its top;
  - a table under a heading "The source tree", its first column headed
    Folder, has a row for each folder of the tree that holds a file (git's
    files, tracked or not ignored, outside node_modules), and every folder
    that its first column names ({a,b} expanded, a trailing / dropped) is one.
Prints one line per finding, FILE:LINE: what; exits 1 if there is any.
"""

import datetime
import fnmatch
import glob
import json
import os
import pathlib
import re
import shlex
import subprocess
import sys

LINK = re.compile(r"(?<!!)\[(?:[^\]]*)\]\(([^)\s]+)\)|!\[[^\]]*\]\(([^)\s]+)\)")
FENCE = re.compile(r"^\s*(```|~~~)")
INLINE = re.compile(r"`([^`]+)`")
LABEL_FLAG = re.compile(r"(?:^|\s)-L(?:E)?\s+('[^']*'|\"[^\"]*\"|\S+)")
CMAKE_LABEL = re.compile(r"\bLABELS?\s+(\"[^\"]*\"|[\w;-]+)")
COMMAND_SPLIT = re.compile(r"&&|\|\||[;|()]")
PRESET_ARG = re.compile(r"^--preset(?:=(.*))?$")
SCRIPT_RUN = re.compile(r"(?<![\w./-])(scripts/[\w./-]+\.sh)((?:[ \t]+[^\s;&|()#]+)*)")
NAME_SPAN = r"`[\w-]+`"
SPAN_LIST = rf"{NAME_SPAN}(?:(?:,\s+|,?\s+and\s+|,?\s+or\s+){NAME_SPAN})*"
KIND_WORD = r"(preset|label)s?"
PROSE_NAMES = re.compile(rf"\b{KIND_WORD}\s+({SPAN_LIST})|({SPAN_LIST})\s+{KIND_WORD}\b")
BUILD_NAME = re.compile(
    r"\b(?:option|cmake_dependent_option)\(\s*(VELMORA6_\w+)"
    r"|\bset\(\s*(VELMORA6_\w+)\s[^)]*?\bCACHE\b"
    r"|compile_definitions\([^)]*?\b(VELMORA6_\w+)"
)
ENV_READ = re.compile(
    r"\$\{?(VELMORA6_\w+)|ENV\{(VELMORA6_\w+)\}|getenv\(\"(VELMORA6_\w+)\""
    r"|process\.env\.(VELMORA6_\w+)|environ(?:\.get\(|\[)[\"'](VELMORA6_\w+)"
)
CMAKE_NAME = re.compile(r"(?:(?<!\w)|(?<=-D))VELMORA6_\w+")
COMMIT = re.compile(r"\bcommit\s+([0-9a-f]{7,40})\b")
BLOCK_OPEN = re.compile(r"^<!--\s*([\w-]+):\s*written by\s+(.*?)\s*-->\s*$")
MEASURED = re.compile(r"^(.*?),\s*measured at\s+([0-9a-f]{7,40})\s+on\s+(\d{4}-\d{2}-\d{2})$")
GENERATED = re.compile(r"^(.*?),\s*from the tree$")
GENERATOR_SECONDS = 30


class Tree:
    def __init__(self, root):
        self.root = root
        self.labels = known_labels(root)
        self.presets = known_presets(root)
        ignored = ignored_entries(root)
        entries = [p.name for p in root.iterdir() if p.name != ".git"]
        self.path = re.compile(
            r"(?<![\w./~$-])((?:"
            + "|".join(re.escape(e) for e in sorted(entries, key=len, reverse=True) if e not in ignored)
            + r")/[^\s`'\"()|;&=]*)"
        ) if entries else None
        self.names = defined_names(root)
        self.usages = {}

    def usage(self, script):
        if script not in self.usages:
            self.usages[script] = usage_options(self.root / script)
        return self.usages[script]

    def git(self, *args):
        return subprocess.run(["git", "-C", self.root, *args], capture_output=True, text=True)

    def history_finding(self, commit):
        """None if COMMIT is in HEAD's history, else what to report. An object
        in the store is not enough: a commit that a rebase left out stays in
        this clone's store, and no other clone has it."""
        if self.git("merge-base", "--is-ancestor", f"{commit}^{{commit}}", "HEAD").returncode == 0:
            return None
        if self.git("rev-parse", "--is-shallow-repository").stdout.strip() == "true":
            return f"commit {commit} is not in this shallow clone's history: fetch it whole (git fetch --unshallow)"
        return f"commit {commit} is not in the history"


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


def tree_files(root, *patterns):
    """The files under ROOT that match a pattern, outside .git, node_modules
    and what .gitignore names at the top (build output)."""
    skip = {".git", "node_modules"} | ignored_entries(root)
    for folder, folders, files in os.walk(root):
        folders[:] = [name for name in folders if name not in skip]
        for name in files:
            relative = (pathlib.Path(folder) / name).relative_to(root)
            if any(fnmatch.fnmatch(str(relative), pattern) for pattern in patterns):
                yield root / relative


def known_labels(root):
    labels = set()
    for cmake in tree_files(root, "tests/*CMakeLists.txt", "tests/*.cmake"):
        # Comments and messages talk about labels; calls give them.
        code = re.sub(r"(?m)^\s*(#|message\().*$", "", cmake.read_text(encoding="utf-8"))
        for match in CMAKE_LABEL.finditer(code):
            value = match.group(1).strip('"')
            labels.update(part for part in value.split(";") if re.fullmatch(r"[\w-]+", part))
    return labels


def known_presets(root):
    """{kind: names}, kind "configure", "build", "test", ... as CMakePresets.json
    spells them, and None: every kind's."""
    data = json.loads((root / "CMakePresets.json").read_text(encoding="utf-8"))
    presets = {None: set()}
    for kind, entries in data.items():
        if kind.endswith("Presets"):
            names = {entry["name"] for entry in entries if not entry.get("hidden")}
            presets[kind[: -len("Presets")]] = names
            presets[None] |= names
    return presets


def ignored_entries(root):
    gitignore = root / ".gitignore"
    if not gitignore.exists():
        return set()
    lines = gitignore.read_text(encoding="utf-8").splitlines()
    return {line.strip("/") for line in lines if re.fullmatch(r"/?[\w.-]+/?", line)}


def defined_names(root):
    names = set()
    for path in tree_files(root, "CMakeLists.txt", "*/CMakeLists.txt", "cmake/*.cmake", "tests/*.cmake"):
        code = re.sub(r"(?m)#.*$", "", path.read_text(encoding="utf-8"))
        names.update(name for match in BUILD_NAME.finditer(code) for name in match.groups() if name)
    for path in tree_files(root, *(f"{top}/*" for top in ("scripts", "tests", "bench", ".ci", ".github"))):
        try:
            text = path.read_text(encoding="utf-8")
        except UnicodeDecodeError:
            continue
        names.update(name for match in ENV_READ.finditer(text) for name in match.groups() if name)
    return names


def usage_options(script):
    """The option patterns of a script's "# Usage:" lines, or None without them."""
    if not script.is_file():
        return None
    lines = script.read_text(encoding="utf-8").splitlines()[:40]
    for number, line in enumerate(lines):
        if re.match(r"^#\s*Usage:", line):
            block = [line]
            for more in lines[number + 1 :]:
                if not re.match(r"^#\s{2,}\S", more):
                    break
                block.append(more)
            options = re.findall(r"--[\w-]+", "\n".join(block))
            return [re.sub(r"[A-Z][A-Z0-9]*", "[a-z0-9]+", re.escape(option)) for option in options]
    return None


def label_words(argument):
    regex = argument.strip("'\"").strip("^$")
    regex = regex.strip("()")
    return [word for word in regex.split("|") if word]


def preset_kind(words):
    while words and (re.fullmatch(r"\w+=\S*", words[0]) or words[0] in ("sudo", "time")):
        words = words[1:]
    if not words:
        return None
    if words[0] == "ctest":
        return "test"
    if words[0] == "cpack":
        return "package"
    if words[0] == "cmake":
        for word, kind in (("--build", "build"), ("--workflow", "workflow")):
            if word in words:
                return kind
        return "configure"
    return None


def check_presets(text, tree, report):
    for command in COMMAND_SPLIT.split(text):
        words = command.split()
        kind = preset_kind(words)
        for number, word in enumerate(words):
            match = PRESET_ARG.match(word)
            if not match:
                continue
            name = match.group(1) or (words[number + 1] if number + 1 < len(words) else "")
            if not re.fullmatch(r"[\w-]+", name):
                continue
            if name not in tree.presets[None]:
                report(f"no preset named {name} in CMakePresets.json")
            elif kind in tree.presets and name not in tree.presets[kind]:
                report(f"{name} is no {kind} preset in CMakePresets.json ({' '.join(words[:2])})")


def check_path(token, tree, report):
    token = token.rstrip(".,:")
    cut = re.search(r"\.\.\.|…", token)
    if cut:
        token = token[: cut.start()]
    for path in expand_braces(token):
        pattern = re.sub(r"<[^>/]*>", "*", path)
        if re.search(r"[*?\[]", pattern):
            if not glob.glob(pattern, root_dir=tree.root, recursive=True, include_hidden=True):
                report(f"{token} matches no file")
        elif not (tree.root / pattern).exists():
            report(f"{token} does not exist")


def expand_braces(token):
    match = re.search(r"\{([^{}]*)\}", token)
    if not match:
        return [token]
    return [
        expanded
        for part in match.group(1).split(",")
        for expanded in expand_braces(token[: match.start()] + part + token[match.end() :])
    ]


def check_script_options(text, tree, report):
    for match in SCRIPT_RUN.finditer(text):
        script = match.group(1)
        options = [word.strip("[]").split("=")[0] for word in match.group(2).split()]
        options = [option for option in options if option.startswith("--")]
        if not options or not (tree.root / script).is_file():
            continue
        accepted = tree.usage(script)
        if accepted is None:
            report(f"{script} has no # Usage: line to take {options[0]}")
            continue
        for option in options:
            if not any(re.fullmatch(pattern, option) for pattern in accepted):
                report(f"{script} takes no {option} (its # Usage: line)")


def check_code(text, tree, report):
    if tree.path:
        for token in tree.path.findall(text):
            check_path(token, tree, report)
    check_presets(text, tree, report)
    check_script_options(text, tree, report)
    for argument in LABEL_FLAG.findall(text):
        for word in label_words(argument):
            if word not in tree.labels:
                report(f"no test has the label {word}")


def check_named(kind, names, tree, report):
    for name in names:
        if kind == "label" and name not in tree.labels:
            report(f"no test has the label {name}")
        if kind == "preset" and name not in tree.presets[None]:
            report(f"no preset named {name} in CMakePresets.json")


def check_prose(prose, tree, report_at):
    """prose: the document with its fenced blocks blanked, line breaks kept."""
    for match in PROSE_NAMES.finditer(prose):
        kind = match.group(1) or match.group(4)
        group = 2 if match.group(1) else 3
        for span in re.finditer(r"`([\w-]+)`", match.group(group)):
            line = prose.count("\n", 0, match.start(group) + span.start()) + 1
            check_named(kind, [span.group(1)], tree, lambda what, n=line: report_at(n, what))
    columns = {}
    for number, line in enumerate(prose.split("\n"), 1):
        if not line.startswith("|"):
            columns = {}
            continue
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if not columns:
            columns = {
                column: header.lower().rstrip("s")
                for column, header in enumerate(cells)
                if header.lower().rstrip("s") in ("label", "preset")
            }
            columns = columns or {-1: None}
            continue
        for column, kind in columns.items():
            if kind and column < len(cells):
                names = re.findall(r"`([\w-]+)`", cells[column])
                check_named(kind, names, tree, lambda what, n=number: report_at(n, what))


def check_blocks(lines, tree, report_at):
    number = 0
    while number < len(lines):
        opened = BLOCK_OPEN.match(lines[number])
        number += 1
        if not opened:
            continue
        name, source, start = opened.group(1), opened.group(2), number
        close = re.compile(rf"^<!--\s*/{re.escape(name)}\s*-->\s*$")
        while number < len(lines) and not close.match(lines[number]):
            number += 1
        if number == len(lines):
            report_at(start, f"the block {name} has no <!-- /{name} -->")
            return
        body = "\n".join(lines[start:number]).strip()
        report = lambda what, line=start: report_at(line, what)
        measured, generated = MEASURED.match(source), GENERATED.match(source)
        if measured:
            check_measured(measured.group(2), measured.group(3), tree, report)
        elif generated:
            check_generated(name, generated.group(1), body, tree, report)
        else:
            report(f"the block {name} says neither \"measured at COMMIT on DATE\" nor \"from the tree\"")
        number += 1


def check_measured(commit, date, tree, report):
    try:
        day = datetime.date.fromisoformat(date)
    except ValueError:
        report(f"{date} is no date")
        return
    if finding := tree.history_finding(commit):
        report(finding)
        return
    shown = tree.git("show", "-s", "--format=%cs", f"{commit}^{{commit}}", "--")
    if datetime.date.fromisoformat(shown.stdout.split()[0]) > day:
        report(f"commit {commit} was made after {date}, when it is said to have been measured")


def check_generated(name, source, body, tree, report):
    words = shlex.split(source)
    program = words[1] if words and words[0] in ("python3", "bash") and len(words) > 1 else words[0]
    if not re.match(r"^(scripts|bench|tests|packaging|cmake)/", program) or not (tree.root / program).is_file():
        report(f"the block {name} is written by {source}: no program of the tree")
        return
    if words[0] == program:
        words = [sys.executable if program.endswith(".py") else "bash", *words]
    try:
        run = subprocess.run(words, cwd=tree.root, capture_output=True, text=True, timeout=GENERATOR_SECONDS)
    except subprocess.TimeoutExpired:
        report(f"{source} did not finish in {GENERATOR_SECONDS} s: not cheap enough to write a block")
        return
    if run.returncode != 0:
        report(f"{source} failed ({run.returncode}): {run.stderr.strip()[-200:]}")
    elif run.stdout.strip() != body:
        printed, held = run.stdout.strip().splitlines(), body.splitlines()
        differs = next((i for i, pair in enumerate(zip(printed, held)) if pair[0] != pair[1]), min(len(printed), len(held)))
        report(f"the block {name} is stale: {source} prints, at its line {differs + 1}: "
               f"{printed[differs] if differs < len(printed) else '(nothing)'!r}")


def check_file(path, tree, findings):
    relative = path.relative_to(tree.root)
    lines = path.read_text(encoding="utf-8").splitlines()
    report_at = lambda number, what: findings.append(f"{relative}:{number}: {what}")
    prose, in_fence = [], False
    for number, line in enumerate(lines, 1):
        report = lambda what, n=number: report_at(n, what)
        for name in CMAKE_NAME.findall(line):
            if name not in tree.names:
                report(f"{name} is neither defined by the build nor read from the environment")
        for commit in COMMIT.findall(line):
            if finding := tree.history_finding(commit):
                report(finding)
        if FENCE.match(line):
            in_fence = not in_fence
            prose.append("")
            continue
        if in_fence:
            check_code(line, tree, report)
            prose.append("")
            continue
        prose.append(line)
        for span in INLINE.findall(line):
            check_code(span, tree, report)
        for match in LINK.finditer(INLINE.sub("", line)):
            target = match.group(1) or match.group(2)
            if re.match(r"^[a-z][a-z0-9+.-]*:", target):
                continue
            file_part, _, fragment = target.partition("#")
            linked = (path.parent / file_part).resolve() if file_part else path
            if not linked.exists():
                report(f"the link {target} leads to no file")
            elif fragment and linked.suffix == ".md" and fragment not in anchors(linked):
                report(f"{linked.relative_to(tree.root)} has no heading #{fragment}")
    check_prose("\n".join(prose), tree, report_at)
    check_blocks(lines, tree, report_at)
    check_tree_table(lines, tree, report_at)


TREE_HEADING = re.compile(r"^#+\s+The source tree\s*$")


def tree_folders(tree):
    listed = tree.git("ls-files", "--cached", "--others", "--exclude-standard", "-z").stdout.split("\0")
    return {
        str(pathlib.PurePosixPath(name).parent)
        for name in listed
        if name and "node_modules" not in pathlib.PurePosixPath(name).parts
    } - {"."}


def check_tree_table(lines, tree, report_at):
    heading = next((n for n, line in enumerate(lines, 1) if TREE_HEADING.match(line)), None)
    if heading is None:
        return
    rows, in_table = {}, False
    for number, line in enumerate(lines[heading:], heading + 1):
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if not line.startswith("|"):
            if in_table:
                break
            continue
        if not in_table:
            in_table = cells[0] == "Folder"
            if not in_table:
                return
            continue
        for span in INLINE.findall(cells[0]):
            for folder in expand_braces(span):
                rows.setdefault(folder.rstrip("/"), number)
    if not in_table:
        return
    folders = tree_folders(tree)
    for folder, number in rows.items():
        if folder not in folders:
            report_at(number, f"{folder} is no folder of the tree that holds a file")
    for folder in sorted(folders - rows.keys()):
        report_at(heading, f"the folder {folder} has no row in the table of the source tree")


def check_scripts(tree, findings):
    for script in sorted((tree.root / "scripts").glob("*.sh")):
        if tree.usage(script.relative_to(tree.root)) is None:
            findings.append(f"{script.relative_to(tree.root)}:1: no # Usage: line at its top")


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    tree = Tree(pathlib.Path(argv[1]).resolve())
    findings = []
    check_scripts(tree, findings)
    for name in argv[2:]:
        check_file((tree.root / name).resolve(), tree, findings)
    for finding in dict.fromkeys(findings):
        print(finding)
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
