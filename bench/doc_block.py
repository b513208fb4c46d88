#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT
"""Usage: doc_block.py DOCUMENT NAME SOURCE < TEXT

Puts TEXT between DOCUMENT's <!-- NAME: written by ... --> and <!-- /NAME -->
lines, the opening line made anew as <!-- NAME: written by SOURCE -->, as
scripts/lib/check_docs.py reads them. A document without that block is an
error: the block's place in the prose is chosen by hand, once.
"""

import pathlib
import re
import sys


def main(argv):
    if len(argv) != 4:
        sys.exit(__doc__)
    document, name, source = pathlib.Path(argv[1]), argv[2], argv[3]
    lines = document.read_text(encoding="utf-8").splitlines()
    opening = [i for i, line in enumerate(lines) if re.match(rf"^<!--\s*{re.escape(name)}:", line)]
    closing = [i for i, line in enumerate(lines) if re.match(rf"^<!--\s*/{re.escape(name)}\s*-->", line)]
    if len(opening) != 1 or len(closing) != 1 or closing[0] < opening[0]:
        sys.exit(f"{document}: no single block {name} to write")
    text = sys.stdin.read().strip().splitlines()
    lines[opening[0] : closing[0]] = [f"<!-- {name}: written by {source} -->", *text]
    document.write_text("\n".join(lines) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main(sys.argv)
