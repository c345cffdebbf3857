#!/usr/bin/env bash
# Builds the page: build/web/vagonum.html, one file with the core compiled to WebAssembly inside,
# that works opened from the disk. Installs Debian's emscripten first when it is missing.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

if ! command -v emcmake >/dev/null 2>&1; then
    if [ "$(id -u)" -eq 0 ]; then
        sudo=()
    else
        sudo=(sudo)
    fi
    if ! apt-cache show emscripten >/dev/null 2>&1; then
        "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    fi
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends emscripten
fi
# Debian's emscripten runs its JavaScript tools with whichever node comes first on the PATH, which
# finds Debian's node modules (acorn) only through this.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

jobs=$(nproc 2>/dev/null || echo 2)
build=build/web
emcmake cmake -S src/web -B "$build/cmake" -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
cmake --build "$build/cmake" -j "$jobs"
python3 src/web/inline.py src/web/page.html src/web/page.css "$build/cmake/vagonum_core.js" \
    src/web/page.js "$build/vagonum.html"
echo "$build/vagonum.html: $(stat -c %s "$build/vagonum.html") bytes"
