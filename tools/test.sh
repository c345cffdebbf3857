#!/usr/bin/env bash
# Builds everything with the dev preset and runs every test.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
tools/deps.sh
# The page and what its tests in Chromium need, before the dev build is configured: only then
# does it register them.
tools/web.sh browser
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset dev
cmake --build --preset dev -j "$jobs"
ctest --preset dev -j "$jobs"
