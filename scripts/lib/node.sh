# shellcheck shell=bash
# SPDX-FileCopyrightText: 2027 the Velmora 6 developers
# SPDX-License-Identifier: MIT

# Sourced by the scripts that run the JavaScript tools: the linters, the
# Closure Compiler, the browser tests and the bills of materials' validator.
#
#   use_pinned_node
#
# puts the Node.js and npm that tools/node/package-lock.json pins first on
# PATH, unpacked into build/node of the work tree by node.py beside this file
# (from the cache folder's node/, fetched from npm's registry the first
# time). Whatever Node.js the machine has, Debian 12's 18 or none, is left
# alone and not used. Needs python3 and, the first time, the registry; with
# VELMORA6_NO_INSTALL set (inside the tests) it only unpacks what is cached.

node_lib=$(dirname "${BASH_SOURCE[0]}")
source "$node_lib/cache.sh"

use_pinned_node() {
    local top dest
    top=$(cd "$node_lib/../.." && pwd)
    dest=$top/build/node
    python3 "$node_lib/node.py" "$top/tools/node/package-lock.json" "$CACHE_NODE" "$dest" || {
        echo "FAIL: the pinned Node.js could not be unpacked into $dest (above)" >&2
        return 1
    }
    PATH=$dest/bin:$PATH
    export PATH
}
