#!/usr/bin/env bash
# The program as users get it.
#
#   install_check.sh tree CMAKE BUILD_DIR PREFIX
#       installs the build tree into an empty prefix and checks that the two programs, the
#       desktop entry, the AppStream metainfo and the icon land where desktops look for them, and
#       that the entry and the metainfo pass their validators.
#   install_check.sh package CPACK BUILD_DIR WORK VERSION PYTHON
#       makes the Debian package of the build, checks it with lintian, installs it on this
#       machine, runs the installed command line and the installed program on a virtual display
#       (its main window must open), and removes the package again, whatever happened. It needs
#       root and dpkg: without them it is skipped (status 77), and so it is when a package of the
#       program is installed already that this test did not install, which it leaves alone.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
skip() {
    echo "SKIP: $*"
    exit 77
}

icon_sizes=(16 24 32 48 64 128 256)
icon=org.vagonum.Vagonum

# The files every installed tree holds, relative to its prefix.
expected_files() {
    echo bin/vagonum
    echo bin/vagonum-cli
    echo share/applications/$icon.desktop
    echo share/metainfo/$icon.metainfo.xml
    echo share/icons/hicolor/scalable/apps/$icon.svg
    for size in "${icon_sizes[@]}"; do
        echo "share/icons/hicolor/${size}x$size/apps/$icon.png"
    done
    echo share/doc/vagonum/README.md
    echo share/doc/vagonum/copyright
    echo share/doc/vagonum/changelog.gz
    echo share/man/man1/vagonum.1.gz
    echo share/man/man1/vagonum-cli.1.gz
}

check_tree() {
    local cmake=$1 build=$2 prefix=$3
    rm -rf -- "$prefix"
    "$cmake" --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
    local file
    while read -r file; do
        [ -f "$prefix/$file" ] || fail "$file is not installed"
    done < <(expected_files)
    [ -f "$prefix/share/doc/vagonum/LICENSE" ] || fail "share/doc/vagonum/LICENSE is not installed"
    # The program loads its print commands from beside its libraries when a sheet is first printed.
    [ -f "$prefix/libexec/vagonum/vagonum-print.so" ] ||
        fail "the print module libexec/vagonum/vagonum-print.so is not installed"
    for program in vagonum vagonum-cli; do
        [ -x "$prefix/bin/$program" ] || fail "bin/$program is not executable"
    done
    # Each PNG must be the SVG drawn at its size: one left over from an older drawing would show
    # another icon in the menu than in the title bar. A little fuzz lets another librsvg's
    # smoothing of the edges pass.
    command -v rsvg-convert >/dev/null || fail "rsvg-convert is missing: run tools/deps.sh"
    local icons=$prefix/share/icons/hicolor size png differing
    for size in "${icon_sizes[@]}"; do
        png=$icons/${size}x$size/apps/$icon.png
        [ "$(identify -format '%wx%h' "$png")" = "${size}x$size" ] ||
            fail "the ${size}x$size icon is not of that size"
        rsvg-convert -w "$size" -h "$size" "$icons/scalable/apps/$icon.svg" -o "$prefix/drawn.png"
        differing=$(compare -metric AE -fuzz 5% "$png" "$prefix/drawn.png" null: 2>&1) || true
        [ "$differing" = 0 ] ||
            fail "the ${size}x$size icon is not the SVG drawn at that size ($differing pixels differ): run data/icons/render.sh"
    done
    rm -f "$prefix/drawn.png"

    local desktop=$prefix/share/applications/$icon.desktop
    grep -qx 'Exec=vagonum' "$desktop" || fail "the desktop entry does not start vagonum"
    grep -qx "Icon=$icon" "$desktop" || fail "the desktop entry does not show the program's icon"
    command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is missing: run tools/deps.sh"
    command -v appstreamcli >/dev/null || fail "appstreamcli is missing: run tools/deps.sh"
    desktop-file-validate "$desktop" || fail "the desktop entry does not validate"
    appstreamcli validate --no-net "$prefix/share/metainfo/$icon.metainfo.xml" ||
        fail "the metainfo does not validate"
    echo "PASS: installed tree complete and valid"
}

installed() {
    dpkg-query -W -f='${Status}' vagonum 2>/dev/null | grep -q 'install ok installed'
}

# apt waits a while for another package operation on the machine to end, instead of failing.
apt=(env DEBIAN_FRONTEND=noninteractive timeout 180 apt-get -y -qq -o DPkg::Lock::Timeout=120)

remove_package() {
    "${apt[@]}" purge vagonum >/dev/null 2>&1 || timeout 60 dpkg --purge vagonum >/dev/null 2>&1 ||
        true
}

# On the way out of a failed run: the package goes, and if it cannot, the run fails saying so.
cleanup_package() {
    remove_package
    if installed; then
        echo "FAIL: the package cannot be removed; remove it with: apt-get purge vagonum" >&2
        exit 1
    fi
    rm -f "$1"
}

check_package() {
    local cpack=$1 build=$2 work=$3 version=$4 python=$5
    [ "$(id -u)" -eq 0 ] || skip "installing a package needs root"
    if ! command -v dpkg >/dev/null || ! command -v apt-get >/dev/null; then
        skip "no dpkg or apt-get here"
    fi
    command -v lintian >/dev/null || fail "lintian is missing: run tools/deps.sh"

    # One run at a time on this machine, whichever build or worktree it comes from: they would
    # install and remove the same package under each other.
    local locks=/run/lock
    [ -d "$locks" ] || locks=/tmp
    exec 9>"$locks/vagonum-package-check.lock"
    flock -w 240 9 || fail "another run of this check held the machine's lock for 240 s"
    # Written before the package goes in and removed once it is out: a run killed in between
    # (which no trap survives) leaves it behind, and the next run removes what that one installed.
    local marker=/var/tmp/vagonum-package-check.installed
    if [ -e "$marker" ]; then
        echo "removing the package an interrupted run left installed"
        remove_package
        rm -f "$marker"
    fi
    installed && skip "a vagonum package is installed on this machine already; it is left alone"

    rm -rf -- "$work"
    mkdir -p "$work"
    timeout 120 "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" \
        >"$work/cpack.log" 2>&1 || fail "cpack failed: $(tail -n 20 "$work/cpack.log")"
    local deb
    deb=$work/package/vagonum_${version}_$(dpkg --print-architecture).deb
    [ -f "$deb" ] || fail "cpack wrote no $(basename "$deb")"
    timeout 120 lintian --fail-on error,warning "$deb" 2>/dev/null ||
        fail "lintian finds errors or warnings in the package"

    trap 'cleanup_package "$marker"' EXIT
    trap 'exit 1' INT TERM HUP
    touch "$marker"
    "${apt[@]}" --no-install-recommends install "$deb" >"$work/apt.log" 2>&1 ||
        fail "the package does not install: $(tail -n 20 "$work/apt.log")"
    installed || fail "apt-get installed no vagonum package"

    local listed
    listed=$(dpkg -L vagonum)
    local file
    while read -r file; do
        grep -qx "/usr/$file" <<<"$listed" || fail "the package holds no /usr/$file"
        [ -f "/usr/$file" ] || fail "/usr/$file is not installed"
    done < <(expected_files)
    grep -qx /usr/share/doc/vagonum/LICENSE <<<"$listed" &&
        fail "the package holds the licence twice: LICENSE beside the copyright file"
    grep -qx /usr/libexec/vagonum/vagonum-print.so <<<"$listed" ||
        fail "the package holds no print module /usr/libexec/vagonum/vagonum-print.so"
    dpkg-query -W -f='${Depends}' vagonum | grep -q libqt6widgets6 ||
        fail "the package does not depend on Qt's widgets library"

    # From the installed paths only, as a user's shell finds them.
    local said
    said=$(env -i PATH=/usr/bin:/bin vagonum-cli --version) || fail "vagonum-cli --version failed"
    [ "$said" = "vagonum-cli $version" ] || fail "vagonum-cli --version says \"$said\""
    [ "$(env -i PATH=/usr/bin:/bin sh -c 'command -v vagonum')" = /usr/bin/vagonum ] ||
        fail "vagonum is not found on the PATH as /usr/bin/vagonum"
    timeout 90 bash "$here/on_display.sh" 1024x768x24 "$python" "$here/installed_window.py" \
        --app /usr/bin/vagonum --cli /usr/bin/vagonum-cli --work "$work/display" ||
        fail "the installed program on the display"

    remove_package
    installed && fail "the package cannot be removed"
    for file in /usr/bin/vagonum /usr/bin/vagonum-cli; do
        [ ! -e "$file" ] || fail "$file is left after the package is removed"
    done
    rm -f "$marker"
    trap - EXIT
    echo "PASS: the package installs, runs and goes again"
}

case "${1:-}" in
tree)
    shift
    check_tree "$@"
    ;;
package)
    shift
    check_package "$@"
    ;;
*)
    echo "usage: install_check.sh tree CMAKE BUILD_DIR PREFIX | package CPACK BUILD_DIR WORK VERSION PYTHON" >&2
    exit 2
    ;;
esac
