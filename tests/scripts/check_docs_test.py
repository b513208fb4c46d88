# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT
"""scripts/lib/check_docs.py on a tiny tree: a clean one passes, and each
kind of break it exists to catch is reported at its line."""

import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

CHECKER = pathlib.Path(__file__).resolve().parents[2] / "scripts/lib/check_docs.py"

README = """# Tool

See [the guide](docs/guide.md#running-it), [again](docs/guide.md#running-it-1)
and [here](#tool).

```sh
bash scripts/run.sh --fast
ctest --preset quick -L '^(unit|web)$'
cmake --preset full && cmake --build --preset quick
```

Or `ctest --preset quick -L unit` alone, on the `quick` preset: labels
`unit` and `web`. The figure is `tests/data/figure.bmp`, beside every
`tests/**/CMakeLists.txt`, `tests/{data,unit}/`, `tests/data/<name>.bmp` and
`tests/data/...`; `build/out/velmora6` is build output.
Set `VELMORA6_SCALE=2` or `-DVELMORA6_FAST=ON`, as commit COMMIT did.

| Label | What |
| --- | --- |
| `unit` | the unit tests |

<!-- data: written by python3 tests/list.py, from the tree -->
figure.bmp
<!-- /data -->

<!-- speed: written by scripts/run.sh, measured at COMMIT on 2026-01-02 -->
Fast.
<!-- /speed -->

## The source tree

| Folder | What |
| --- | --- |
| `docs/` | the guide |
| `scripts` | the tool |
| `tests`, `tests/{data,unit}` | the tests |
"""

GUIDE = """# Guide

## Running it

## Running it
"""

FILES = {
    "docs/guide.md": GUIDE,
    "scripts/run.sh": "# Usage: bash scripts/run.sh [--fast | --slow]\n"
    "#                        [--benchmark_FLAG=VALUE]\n"
    "#\n# --other is no option.\nexit ${VELMORA6_SCALE:-0}\n",
    "tests/list.py": "import os\nprint('\\n'.join(sorted(os.listdir('tests/data'))))\n",
    "tests/data/figure.bmp": "",
    "tests/unit/CMakeLists.txt": "",
    "tests/CMakeLists.txt": "# LABEL nope\nvelmora6_add_gtest(t LABEL unit TIMEOUT 1)\n"
    'velmora6_test_properties(w LABEL "web;shipped" TIMEOUT 1)\n',
    # In a comment, a name is not defined.
    "CMakeLists.txt": 'option(VELMORA6_FAST "fast" OFF)\n# option(VELMORA6_SLOW "slow" OFF)\n',
    "CMakePresets.json": json.dumps(
        {
            "configurePresets": [{"name": "quick"}, {"name": "full"}, {"name": "base", "hidden": True}],
            "buildPresets": [{"name": "quick"}],
            "testPresets": [{"name": "quick"}],
        }
    ),
    ".gitignore": "build/\n",
    "build/.keep": "",
}

# The commit that COMMIT stands for is made on this day.
GIT_DATE = {"GIT_AUTHOR_DATE": "2026-01-02T12:00:00+00:00", "GIT_COMMITTER_DATE": "2026-01-02T12:00:00+00:00"}


class CheckDocsTest(unittest.TestCase):
    def make_tree(self, readme=README, changes=()):
        root = pathlib.Path(self.enterContext(tempfile.TemporaryDirectory()))
        for name, text in FILES.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        git = ["git", "-C", root, "-c", "user.name=t", "-c", "user.email=t@t"]
        env = {**os.environ, **GIT_DATE}
        subprocess.run([*git, "init", "-q"], check=True)
        subprocess.run([*git, "commit", "-q", "--allow-empty", "-m", "t"], check=True, env=env)
        commit = subprocess.run([*git, "rev-parse", "--short", "HEAD"], check=True, capture_output=True, text=True)
        (root / "README.md").write_text(readme.replace("COMMIT", commit.stdout.strip()))
        for name, old, new in changes:
            text = (root / name).read_text()
            self.assertIn(old, text)
            (root / name).write_text(text.replace(old, new, 1))
        return root

    def check(self, root):
        run = subprocess.run([sys.executable, CHECKER, root, "README.md"], capture_output=True, text=True)
        return run.returncode, run.stdout

    def assert_found(self, root, finding):
        status, output = self.check(root)
        self.assertEqual(status, 1, output)
        commit = subprocess.run(["git", "-C", root, "rev-parse", "--short", "HEAD"], capture_output=True, text=True)
        self.assertIn(finding.replace("COMMIT", commit.stdout.strip()), output)

    def test_clean_tree_passes(self):
        self.assertEqual(self.check(self.make_tree()), (0, ""))

    def test_each_break_is_reported_at_its_line(self):
        cases = [
            ("renamed heading", "#running-it-1", "#running-it-2", "README.md:3: docs/guide.md has no heading #running-it-2"),
            ("missing file", "docs/guide.md#running-it)", "docs/gone.md)", "README.md:3: the link docs/gone.md leads to no file"),
            ("missing script", "scripts/run.sh", "scripts/build.sh", "README.md:7: scripts/build.sh does not exist"),
            ("label in a regex", "unit|web", "unit|gone", "README.md:8: no test has the label gone"),
            ("label in a span", "-L unit`", "-L nope`", "README.md:12: no test has the label nope"),
            ("hidden preset", "--preset quick -L '", "--preset base -L '", "README.md:8: no preset named base"),
            ("configure preset after ctest", "ctest --preset quick -L '", "ctest --preset full -L '",
             "README.md:8: full is no test preset"),
            ("configure preset after cmake --build", "--build --preset quick", "--build --preset full",
             "README.md:9: full is no build preset"),
            ("build preset for cmake to configure", "cmake --preset full", "cmake --preset gone",
             "README.md:9: no preset named gone"),
            ("preset in prose", "the `quick` preset", "the `slow` preset", "README.md:12: no preset named slow"),
            ("label in a prose list", "`unit` and `web`.", "`unit` and `gone`.", "README.md:13: no test has the label gone"),
            ("label in a table's Label column", "| `unit` | the", "| `gone` | the", "README.md:20: no test has the label gone"),
            ("missing path", "tests/data/figure.bmp`", "tests/data/figure.png`", "README.md:13: tests/data/figure.png does not exist"),
            ("glob matching nothing", "tests/**/CMakeLists.txt", "tests/**/Makefile", "README.md:14: tests/**/Makefile matches no file"),
            ("one of a brace's paths missing", "{data,unit}", "{data,gone}", "README.md:14: tests/{data,gone}/ does not exist"),
            ("placeholder matching nothing", "data/<name>.bmp", "data/<name>.png", "README.md:14: tests/data/<name>.png matches no file"),
            ("folder before an ellipsis missing", "tests/data/...", "tests/gone/...", "README.md:15: tests/gone/ does not exist"),
            ("unknown script option", "run.sh --fast", "run.sh --quick", "README.md:7: scripts/run.sh takes no --quick"),
            ("option only in the script's other comments", "run.sh --fast", "run.sh --other", "README.md:7: scripts/run.sh takes no --other"),
            ("option pattern's fixed part", "run.sh --fast", "run.sh --bench_filter=x", "README.md:7: scripts/run.sh takes no --bench_filter"),
            ("unknown environment variable", "VELMORA6_SCALE=2", "VELMORA6_SCALES=2", "README.md:16: VELMORA6_SCALES is neither defined"),
            ("option only in a CMake comment", "VELMORA6_FAST", "VELMORA6_SLOW", "README.md:16: VELMORA6_SLOW is neither defined"),
            ("unknown commit in prose", "as commit COMMIT", "as commit 0badc0de", "README.md:16: commit 0badc0de is not in the history"),
            ("stale generated block", "figure.bmp\n<!--", "figure.png\n<!--", "README.md:22: the block data is stale"),
            ("block without its end", "<!-- /data -->", "<!-- data end -->", "README.md:22: the block data has no <!-- /data -->"),
            ("measured at an unknown commit", "measured at COMMIT", "measured at 1234567", "README.md:26: commit 1234567 is not in the history"),
            ("measured before its commit was made", "on 2026-01-02", "on 2026-01-01",
             "README.md:26: commit COMMIT was made after 2026-01-01"),
            ("block that says neither", ", from the tree -->", " -->", "README.md:22: the block data says neither"),
            ("source tree's row for no folder", "`tests/{data,unit}`", "`tests/{data,gone}`",
             "README.md:36: tests/gone is no folder of the tree that holds a file"),
            ("folder without a row in the source tree", "| `scripts` | the tool |\n", "",
             "README.md:30: the folder scripts has no row in the table of the source tree"),
            ("generator outside the tree", "python3 tests/list.py", "python3 /bin/list.py", "README.md:22: the block data is written by python3 /bin/list.py: no program of the tree"),
        ]
        for name, old, new, finding in cases:
            with self.subTest(name):
                self.assertIn(old, README)
                self.assert_found(self.make_tree(README.replace(old, new, 1)), finding)

    def test_commit_off_the_history_is_reported(self):
        # What a rebase leaves behind: in this clone's store, in no other clone.
        root = self.make_tree()
        git = ["git", "-C", root, "-c", "user.name=t", "-c", "user.email=t@t"]
        made = subprocess.run([*git, "commit-tree", "HEAD^{tree}", "-m", "rebased away"], check=True,
                              capture_output=True, text=True, env={**os.environ, **GIT_DATE})
        head = subprocess.run([*git, "rev-parse", "--short", "HEAD"], check=True, capture_output=True, text=True)
        readme = root / "README.md"
        readme.write_text(readme.read_text().replace(head.stdout.strip(), made.stdout.strip()[:7]))
        status, output = self.check(root)
        self.assertEqual(status, 1, output)
        for line in (16, 26):
            self.assertIn(f"README.md:{line}: commit {made.stdout.strip()[:7]} is not in the history", output)

    def test_shallow_clone_says_so(self):
        # A forge's checkout is shallow unless told otherwise: the first commit is not in it.
        root = self.make_tree()
        git = ["git", "-C", root, "-c", "user.name=t", "-c", "user.email=t@t"]
        subprocess.run([*git, "add", "-A"], check=True)
        subprocess.run([*git, "commit", "-q", "-m", "second"], check=True)
        clone = root / "shallow"
        subprocess.run(["git", "clone", "-q", "--depth", "1", f"file://{root}", clone], check=True)
        shutil.copytree(root, clone, dirs_exist_ok=True, ignore=lambda folder, names: {".git", "shallow"})
        status, output = self.check(clone)
        self.assertEqual(status, 1, output)
        self.assertIn("is not in this shallow clone's history: fetch it whole (git fetch --unshallow)", output)

    def test_breaks_in_the_tree_are_reported(self):
        cases = [
            ("script without a usage line", "scripts/run.sh", "# Usage:", "# Use:", "scripts/run.sh:1: no # Usage: line at its top"),
            ("generated block's source changed", "tests/list.py", "'tests/data'", "'tests'",
             "README.md:22: the block data is stale"),
            ("environment variable no longer read", "scripts/run.sh", "${VELMORA6_SCALE:-0}", "0",
             "README.md:16: VELMORA6_SCALE is neither defined"),
        ]
        for name, path, old, new, finding in cases:
            with self.subTest(name):
                self.assert_found(self.make_tree(changes=[(path, old, new)]), finding)


if __name__ == "__main__":
    unittest.main()
