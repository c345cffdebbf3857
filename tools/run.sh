#!/usr/bin/env bash
# Builds the desktop program and starts it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
tools/deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target vagonum vagonum-cli
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Built $(pwd)/build/release/src/app/vagonum, but there is no display to show it on." >&2
    echo "Run it from a desktop session, or under xvfb-run." >&2
    exit 1
fi
exec build/release/src/app/vagonum
