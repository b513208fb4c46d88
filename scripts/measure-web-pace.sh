#!/usr/bin/env bash
# How long the browser program's animation takes in headless Chromium: from
# the start of the page's navigation until the canvas first shows the finished
# figure, over RUNS runs (default 3). Builds the page first if build/web/dist
# lacks it. Each run is described on standard error; the last line on
# standard output is the median in seconds, to set beside the 7.2 s of pure
# delay that the 360 frames wait.
#
#   scripts/measure-web-pace.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
install_missing chromium >&2
[ -f build/web/dist/index.html ] || bash scripts/build-web.sh >&2
(cd tests/web && npm ci --no-audit --no-fund >&2)
node tests/web/measure-pace.mjs build/web/dist "${1:-3}"
