#!/usr/bin/env bash
# Cross-builds the core and vagonum-cli for 64-bit Windows, runs their tests under wine and makes
# the ZIP of the command line: build/windows-cross/vagonum-<version>-windows-x64.zip.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
tools/deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset windows-cross
cmake --build --preset windows-cross -j "$jobs"
# Each test waits on the wine server more than it computes, so twice as many run as there are
# cores.
ctest --preset windows-cross -j "$((jobs * 2))"
cpack --preset windows-cross
