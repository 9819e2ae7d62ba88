#!/usr/bin/env bash
# Checks the installed menu entry and AppStream metadata with the desktop's own
# validators, and that the entry's command and icon are installed beside them.
set -euo pipefail

prefix=$(realpath "$1")
id=example.quelvana.Quelvana
entry="$prefix/share/applications/$id.desktop"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate warns: $report"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"

key() {
    sed -n "s/^$1=//p" "$entry"
}
[ -x "$prefix/bin/$(key Exec)" ] || fail "the entry starts $(key Exec), which is not installed"
for icon in "scalable/apps/$(key Icon).svg" "48x48/apps/$(key Icon).png"; do
    [ -f "$prefix/share/icons/hicolor/$icon" ] || fail "the entry's icon $icon is not installed"
done
echo "desktop files: the menu entry and the metadata are valid, with their command and icon"
