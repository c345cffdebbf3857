#!/usr/bin/env bash
# Cross-builds the core and vagonum-cli for 64-bit Windows, runs their tests under wine and makes
# the ZIP of the command line: build/windows-cross/vagonum-<version>-windows-x64.zip.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
tools/deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset windows-cross
cmake --build --preset windows-cross -j "$jobs"
# Wine keeps quiet but for its own errors of loading, starting and crashing a program, so that a
# test whose program fails before it prints anything still says why.
# The wine server, and the system processes the first program starts beside it, inherit that
# program's output pipes and hold them open until the server quits, so that CTest would wait for
# it after every test listing. They are started here instead, apart from CTest, serve every test,
# and are stopped when the tests are done.
export WINEPREFIX=$PWD/build/windows-cross/wine WINEDEBUG=-all,err+module,err+process,err+seh
wineserver=/usr/lib/wine/wineserver
"$wineserver" -w # the one the build's wineboot started, if it is still there
"$wineserver" -p
trap '"$wineserver" -k 2>/dev/null || true' EXIT
/usr/lib/wine/wine64 cmd /c exit </dev/null >/dev/null 2>&1
# Each test waits on the wine server more than it computes, so more run than there are cores.
ctest --preset windows-cross -j "$((jobs * 4 < 16 ? jobs * 4 : 16))" --output-on-failure
cpack --preset windows-cross
