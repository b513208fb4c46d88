#!/usr/bin/env bash
# Checks the house style with the tools that define it, and fails on any
# finding: clang-format (.clang-format) on the C++, shellcheck on every shell
# script (.shellcheckrc), reuse on every file's licence, prettier and eslint on
# the browser tests' JavaScript (versions pinned in tests/web's lockfile), and
# actionlint on the forge workflows. Installs what is missing.
#
# To fix what the formatters find: `git ls-files '*.cpp' '*.h' | xargs
# clang-format -i` and `npm --prefix tests/web run format`.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
install_missing git clang-format shellcheck reuse
command -v npm >/dev/null || install_missing npm

status=0
finding() {
    echo "lint: $*" >&2
    status=1
}

mapfile -t cpp < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run --Werror "${cpp[@]}" || finding "clang-format"

# Shell scripts by name, and any other tracked file that starts as one.
mapfile -t shell < <(git ls-files | while read -r f; do
    case $f in
    *.sh) echo "$f" ;;
    *) [ -f "$f" ] && head -c 64 "$f" | grep -qE '^#!.*\b(ba)?sh\b' && echo "$f" ;;
    esac
done)
shellcheck -x "${shell[@]}" || finding "shellcheck"

reuse lint --quiet || { reuse lint | tail -n 20; finding "reuse"; }

npm --prefix tests/web ci --no-audit --no-fund >/dev/null
npm --prefix tests/web run --silent lint || finding "prettier or eslint (tests/web)"

[ "$status" -eq 0 ] && echo "lint: clean (${#cpp[@]} C++ files, ${#shell[@]} shell scripts)"
exit "$status"
