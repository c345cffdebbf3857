#!/usr/bin/env bash
# Builds the page: build/web/vagonum.html, one file with the core compiled to WebAssembly inside,
# that works opened from the disk. Installs Debian's emscripten first when it is missing.
#
#   tools/web.sh           builds the page
#   tools/web.sh browser   builds the page and installs what its tests need: Chromium and the
#                          tests' node modules; the dev build's browser tests run then
#   tools/web.sh test      all that, then runs the page's tests in Chromium against the dev
#                          build's command line
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

case "${1:-}" in
"" | browser | test) ;;
*)
    echo "usage: tools/web.sh [browser|test]" >&2
    exit 2
    ;;
esac

# Installs the Debian packages named that are not installed yet, as root or through sudo.
install_packages() {
    local missing=()
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    # A fresh machine's package lists may not know the packages yet.
    if ! apt-cache show "${missing[@]}" >/dev/null 2>&1; then
        "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    fi
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
}

install_packages emscripten
# Debian's emscripten runs its JavaScript tools with whichever node comes first on the PATH, which
# finds Debian's node modules (acorn) only through this.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

jobs=$(nproc 2>/dev/null || echo 2)
build=build/web
emcmake cmake -S src/web -B "$build/cmake" -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
cmake --build "$build/cmake" -j "$jobs"
python3 src/web/inline.py src/web/page.html src/web/page.css "$build/cmake/vagonum_core.js" \
    "$build/cmake/vagonum_core.wasm" src/web/page.js "$build/vagonum.html"
echo "$build/vagonum.html: $(stat -c %s "$build/vagonum.html") bytes"

if [ -n "${1:-}" ]; then
    install_packages chromium
    # npm records what it installed; a lock file no newer than that needs no new install.
    if [ ! tests/web/node_modules/.package-lock.json -nt tests/web/package-lock.json ]; then
        (cd tests/web && npm ci --no-audit --no-fund)
    fi
fi
if [ "${1:-}" = test ]; then
    # The dev build's browser tests say what they lack and are skipped until all of it is there.
    tools/deps.sh
    cmake --preset dev
    cmake --build --preset dev -j "$jobs" --target vagonum-cli
    ctest --preset dev -L web -j "$jobs"
fi
