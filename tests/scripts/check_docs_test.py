# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT
"""scripts/lib/check_docs.py on a tiny tree: a clean one passes, and each
kind of break it exists to catch is reported at its line."""

import json
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECKER = pathlib.Path(__file__).resolve().parents[2] / "scripts/lib/check_docs.py"

README = """# Tool

See [the guide](docs/guide.md#running-it), [again](docs/guide.md#running-it-1)
and [here](#tool).

```sh
bash scripts/run.sh
ctest --preset quick -L '^(unit|web)$'
```

Or `ctest --preset quick -L unit` alone.
"""

GUIDE = """# Guide

## Running it

## Running it
"""


class CheckDocsTest(unittest.TestCase):
    def make_tree(self, readme=README):
        root = pathlib.Path(self.enterContext(tempfile.TemporaryDirectory()))
        (root / "docs").mkdir()
        (root / "scripts").mkdir()
        (root / "tests").mkdir()
        (root / "README.md").write_text(readme)
        (root / "docs/guide.md").write_text(GUIDE)
        (root / "scripts/run.sh").write_text("")
        presets = {"configurePresets": [{"name": "quick"}, {"name": "base", "hidden": True}]}
        (root / "CMakePresets.json").write_text(json.dumps(presets))
        (root / "tests/CMakeLists.txt").write_text(
            '# LABEL nope\nvelmora6_add_gtest(t LABEL unit TIMEOUT 1)\n'
            'velmora6_test_properties(w LABEL "web;shipped" TIMEOUT 1)\n'
        )
        return root

    def check(self, root):
        run = subprocess.run(
            [sys.executable, CHECKER, root, "README.md"], capture_output=True, text=True
        )
        return run.returncode, run.stdout

    def test_clean_tree_passes(self):
        self.assertEqual(self.check(self.make_tree()), (0, ""))

    def test_each_break_is_reported_at_its_line(self):
        cases = [
            ("renamed heading", "#running-it-1", "#running-it-2", "README.md:3: docs/guide.md has no heading #running-it-2"),
            ("missing file", "docs/guide.md#running-it)", "docs/gone.md)", "README.md:3: the link docs/gone.md leads to no file"),
            ("missing script", "scripts/run.sh", "scripts/build.sh", "README.md:7: scripts/build.sh does not exist"),
            ("label in a regex", "unit|web", "unit|gone", "README.md:8: no test has the label gone"),
            ("label in a span", "-L unit`", "-L nope`", "README.md:11: no test has the label nope"),
            ("hidden preset", "--preset quick -L '", "--preset base -L '", "README.md:8: no preset named base"),
        ]
        for name, old, new, finding in cases:
            with self.subTest(name):
                self.assertIn(old, README)
                status, output = self.check(self.make_tree(README.replace(old, new, 1)))
                self.assertEqual(status, 1)
                self.assertIn(finding, output)


if __name__ == "__main__":
    unittest.main()
