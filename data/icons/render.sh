#!/usr/bin/env bash
# Renders the application icon's PNGs, one for each size a desktop asks for, from the SVG beside
# this script. Run it after changing the SVG and commit what it writes: builds on machines without
# rsvg-convert (a Windows one) take the PNGs as they are.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
for size in 16 24 32 48 64 128 256; do
    mkdir -p "$size"
    rsvg-convert -w "$size" -h "$size" org.vagonum.Vagonum.svg -o "$size/org.vagonum.Vagonum.png"
done
