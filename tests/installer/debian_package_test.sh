#!/bin/sh
# Builds the Debian package from a built tree into a temporary folder and checks what dpkg-deb
# shows: the package name and version, Depends computed from the shared libraries (plus python3 for
# the submit script and the fonts text needs), the program's files under /opt/Norvane Lumetra (but not /opt itself), the
# copyright, changelog and manual pages Debian asks for, a valid menu launcher, and lintian's
# verdict: an error fails the test, warnings are shown.
# Usage: debian_package_test.sh <build folder>
set -eu
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
set -- "$work"/lumetra_*_*.deb
[ -f "$1" ] || fail "no lumetra_<version>_<arch>.deb"
deb=$1

dpkg-deb --field "$deb" Package | grep -qx lumetra || fail "package name"
depends=$(dpkg-deb --field "$deb" Depends)
for package in libavcodec59 libavformat59 libswscale6 libsdl2-2.0-0 libqt6widgets6 libc6 python3 \
    fonts-noto-core fonts-noto-cjk fonts-noto-color-emoji; do
    echo "$depends" | grep -q "$package" || fail "Depends lacks $package: $depends"
done

dpkg-deb --contents "$deb" | awk '{ $1=$2=$3=$4=$5=""; sub(/^ +/, ""); print }' >"$work/contents"
for file in "./opt/Norvane Lumetra/Lumetra" "./opt/Norvane Lumetra/Data/liblumetra_media.so" \
    "./opt/Norvane Lumetra/Data/OldFilm.Dat" "./opt/Norvane Lumetra/Help.html" \
    "./opt/Norvane Lumetra/Complete.wav" "./opt/Norvane Lumetra/Setup.ini" \
    "./opt/Norvane Lumetra/Data/InstalledByPackage" "./usr/share/applications/lumetra.desktop" \
    "./usr/share/doc/lumetra/copyright" "./usr/share/doc/lumetra/changelog.gz" \
    "./usr/share/man/man1/lumetra-render.1.gz" "./usr/share/man/man1/lumetra-submit.1.gz"; do
    grep -qxF "$file" "$work/contents" || fail "missing $file"
done
# /opt belongs to the system: removing the package must never remove it.
! grep -qxF "./opt/" "$work/contents" || fail "the package owns /opt"
dpkg-deb --field "$deb" Description | sed -n 2p | grep -q . || fail "no extended description"
# The package manager updates the package: no updater, and the marker that tells the program so.
! grep -q "/Upgrade$" "$work/contents" || fail "the package carries the updater"

mkdir "$work/root"
dpkg-deb --extract "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/lumetra.desktop" || fail "launcher"
grep -qxF 'Exec="/opt/Norvane Lumetra/Lumetra"' "$work/root/usr/share/applications/lumetra.desktop" || fail "Exec line"
# The headless renderer and the submit script run from the path, by links to the installed files.
for command in lumetra-render lumetra-submit; do
    [ -x "$work/root/opt/Norvane Lumetra/$command" ] || fail "$command is not an executable"
    [ "$(readlink "$work/root/usr/bin/$command")" = "/opt/Norvane Lumetra/$command" ] || fail "$command link"
done
# The manual pages are valid troff.
for command in lumetra-render lumetra-submit; do
    zcat "$work/root/usr/share/man/man1/$command.1.gz" >"$work/$command.1"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l -Tutf8 "$work/$command.1" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$command.1: $warnings"
done

command -v lintian >/dev/null || fail "lintian is missing (scripts/setup installs it)"
if ! lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1; then
    cat "$work/lintian.log" >&2
    fail "lintian found errors"
fi
grep -E '^[WIP]: ' "$work/lintian.log" || true
echo "debian package: ok"
