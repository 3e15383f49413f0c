#!/bin/sh
# Prints "soname package" for every shared library the given programs name directly (their NEEDED
# entries), with the Debian package that ships it on the build machine. The installer checks these
# libraries before it copies anything and names the packages of those missing.
set -eu
for program in "$@"; do
    objdump -p "$program" | awk '$1 == "NEEDED" { print $2 }'
done | sort -u | while read -r soname; do
    path=$(ldd "$@" | awk -v name="$soname" '$1 == name { print $3; exit }')
    [ -n "$path" ] || continue
    package=""
    for candidate in "$path" "$(readlink -f "$path")" "/usr$path" "${path#/usr}"; do
        package=$(dpkg-query -S "$candidate" 2>/dev/null | head -n1 | cut -d: -f1) && [ -n "$package" ] && break
    done
    if [ -n "$package" ]; then echo "$soname $package"; fi
done
