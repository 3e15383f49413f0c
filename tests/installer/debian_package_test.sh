#!/bin/sh
# Builds the Debian package from a built tree into a temporary folder and checks what dpkg-deb
# shows: the package name and version, Depends computed from the shared libraries plus the fonts
# text needs, the program's files under /opt/Norvane Lumetra and a valid menu launcher.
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
for package in libavcodec59 libavformat59 libswscale6 libsdl2-2.0-0 libqt6widgets6 libc6 \
    fonts-noto-core fonts-noto-cjk fonts-noto-color-emoji; do
    echo "$depends" | grep -q "$package" || fail "Depends lacks $package: $depends"
done

dpkg-deb --contents "$deb" | awk '{ $1=$2=$3=$4=$5=""; sub(/^ +/, ""); print }' >"$work/contents"
for file in "./opt/Norvane Lumetra/Lumetra" "./opt/Norvane Lumetra/Data/liblumetra_media.so" \
    "./opt/Norvane Lumetra/Data/OldFilm.Dat" "./opt/Norvane Lumetra/Help.html" \
    "./opt/Norvane Lumetra/Complete.wav" "./opt/Norvane Lumetra/Setup.ini" \
    "./opt/Norvane Lumetra/Data/InstalledByPackage" "./usr/share/applications/lumetra.desktop"; do
    grep -qxF "$file" "$work/contents" || fail "missing $file"
done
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
echo "debian package: ok"
