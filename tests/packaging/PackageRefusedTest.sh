#!/usr/bin/env bash
# Where a tool that names the package's library dependencies is missing, cpack
# must refuse to make the package and name the Debian package to install,
# rather than make one that depends on the fonts alone. Each tool is hidden in
# turn: cpack runs with a PATH of links to every other program, and without
# the system's own program folders, which it would search besides.
set -euo pipefail

build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

for tool_and_package in "dpkg-shlibdeps dpkg-dev" "file file"; do
    read -r tool package <<<"$tool_and_package"
    programs="$work/without-$tool"
    mkdir -p "$programs"
    IFS=: read -ra folders <<<"$PATH"
    for folder in "${folders[@]}"; do
        for program in "$folder"/*; do
            # An empty folder, or one that is not there, gives its pattern back.
            [ -e "$program" ] || continue
            name=${program##*/}
            [ "$name" = "$tool" ] || [ -e "$programs/$name" ] || ln -s "$program" "$programs/$name"
        done
    done
    out="$work/package-without-$tool"
    status=0
    PATH=$programs cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" \
        -D CMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF >"$work/cpack.log" 2>&1 || status=$?
    [ "$status" -ne 0 ] || fail "without $tool, cpack made a package: $(cat "$work/cpack.log")"
    ! ls "$out"/*.deb >/dev/null 2>&1 || fail "without $tool, cpack left $(ls "$out"/*.deb)"
    grep -q "apt-get install --no-install-recommends $package\$" "$work/cpack.log" ||
        fail "without $tool, cpack did not name $package: $(cat "$work/cpack.log")"
done
echo "package: refused without dpkg-shlibdeps and without file, each naming its Debian package"
