#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Usage: chromium.sh ARGUMENT...
# The system's Chromium (VELMORA6_CHROMIUM, else Debian's), killed when the
# test that started it dies, however it dies: a test killed by its timeout
# gets no chance to close it, and its own processes end with it.
set -euo pipefail
exec setpriv --pdeathsig KILL -- "${VELMORA6_CHROMIUM:-/usr/lib/chromium/chromium}" "$@"
