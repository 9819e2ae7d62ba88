#!/usr/bin/env bash
# Builds the Debian package from the build folder and checks it with lintian:
# an error fails the test, warnings are shown.
set -euo pipefail

build=$(realpath "$1")
version=$2
out=$3

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

rm -rf "$out"
mkdir -p "$out"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 ||
    fail "cpack: $(cat "$out/cpack.log")"
deb="$out/quelvana_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "cpack made no $(basename "$deb"): $(ls "$out")"

depends=$(dpkg-deb --field "$deb" Depends)
for package in fonts-liberation fonts-symbola libqt6widgets6; do
    [[ $depends == *"$package"* ]] || fail "the package does not depend on $package: $depends"
done

# In /usr the menu entry names the command alone, as the system's PATH has it.
entry=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/applications/example.quelvana.Quelvana.desktop)
grep -qx 'Exec=quelvana' <<<"$entry" || fail "the package's menu entry starts $(grep '^Exec=' <<<"$entry")"

# Lintian does not want root, but reads a package just as well.
lintian --fail-on error "$deb" 2> >(grep -v 'root privileges' >&2) || fail "lintian found errors"
echo "package: $(basename "$deb") built, lintian found no error"
