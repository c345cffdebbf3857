#!/usr/bin/env bash
# Makes the release folder dist/:
#   vagonum_<version>_<arch>.deb         the Debian package of the optimised build, checked
#                                        by lintian
#   vagonum-<version>-windows-x64.zip    the Windows command line (tools/windows.sh, its tests
#                                        run under wine) with the page beside it
#   vagonum-<version>.html               the page alone (tools/web.sh)
#   SHA256SUMS                           their checksums
# Installs what is missing first, as the other tools do. dist/ is replaced only once every part
# is made: a failed run leaves the last one as it was.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
tools/deps.sh
jobs=$(nproc 2>/dev/null || echo 2)

cmake --preset release
cmake --build --preset release -j "$jobs"
version=$(build/release/src/cli/vagonum-cli --version)
version=${version#vagonum-cli }

stage=build/dist
rm -rf "$stage"
mkdir -p "$stage"

cpack --config build/release/CPackConfig.cmake -G DEB -B build/release/package
deb=vagonum_${version}_$(dpkg --print-architecture).deb
# Run as root, lintian says it would rather not be; that line is no finding.
lintian --fail-on error,warning "build/release/package/$deb" 2> >(grep -v 'root privileges' >&2)
cp "build/release/package/$deb" "$stage/"

tools/web.sh
cp build/web/vagonum.html "$stage/vagonum-$version.html"

tools/windows.sh
zip=vagonum-$version-windows-x64.zip
# The command line's ZIP as cpack made it, with the page put into its folder.
python3 - "build/windows-cross/$zip" build/web/vagonum.html "$stage/$zip" <<'EOF'
import sys
import zipfile

source, page, target = sys.argv[1:]
with zipfile.ZipFile(source) as old, zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as new:
    folders = {name.split("/", 1)[0] for name in old.namelist()}
    if len(folders) != 1:
        sys.exit(f"{source} holds {len(folders)} top-level folders instead of one")
    for item in old.infolist():
        new.writestr(item, old.read(item))
    new.write(page, folders.pop() + "/vagonum.html")
EOF

(cd "$stage" && sha256sum -- *.deb *.zip *.html >SHA256SUMS)
rm -rf dist
mv "$stage" dist
ls -l dist
