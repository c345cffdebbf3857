#!/usr/bin/env bash
# Builds the program and draws a sample wagon number into a BMP file.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
tools/deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target vagonum-cli
out=build/release/sample-2201234.bmp
build/release/src/cli/vagonum-cli draw 2201234 -o "$out"
echo "The picture of wagon number 220-1234 is in $(pwd)/$out"
