#!/usr/bin/env bash
# Installs the build tree into an empty prefix and checks that the two programs, the desktop
# entry and the AppStream metainfo land where desktops look for them, and that the last two pass
# their validators.
# usage: install_check.sh CMAKE BUILD_DIR PREFIX
set -euo pipefail
cmake=$1 build=$2 prefix=$3

fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf -- "$prefix"
"$cmake" --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"

for program in vagonum vagonum-cli; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program is not installed"
done
# The program loads its print commands from beside its libraries when a sheet is first printed.
[ -n "$(find "$prefix/lib" -path '*/vagonum/vagonum-print.so' 2>/dev/null)" ] ||
    fail "the print module vagonum/vagonum-print.so is not installed under lib"
desktop=$prefix/share/applications/org.vagonum.Vagonum.desktop
metainfo=$prefix/share/metainfo/org.vagonum.Vagonum.metainfo.xml
[ -f "$desktop" ] || fail "share/applications/org.vagonum.Vagonum.desktop is not installed"
for doc in README.md LICENSE; do
    [ -f "$prefix/share/doc/vagonum/$doc" ] || fail "share/doc/vagonum/$doc is not installed"
done
[ -f "$metainfo" ] || fail "share/metainfo/org.vagonum.Vagonum.metainfo.xml is not installed"

grep -qx 'Exec=vagonum' "$desktop" || fail "the desktop entry does not start vagonum"
command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is missing: run tools/deps.sh"
command -v appstreamcli >/dev/null || fail "appstreamcli is missing: run tools/deps.sh"
desktop-file-validate "$desktop" || fail "the desktop entry does not validate"
appstreamcli validate --no-net "$metainfo" || fail "the metainfo does not validate"
echo "PASS: installed tree complete and valid"
