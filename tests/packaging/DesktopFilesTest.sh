#!/usr/bin/env bash
# Checks the installed menu entry and AppStream metadata with the desktop's own
# validators, and that the entry names the command and icon installed beside
# them.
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
# Outside /usr the entry names the installed command by its full path, quoted
# where the path holds a space.
command="$prefix/bin/quelvana"
[ "$(key Exec)" = "$command" ] || [ "$(key Exec)" = "\"$command\"" ] ||
    fail "the entry starts $(key Exec), not the installed $command"
[ -x "$command" ] || fail "the entry's command $command is not installed"
for icon in "scalable/apps/$(key Icon).svg" "48x48/apps/$(key Icon).png"; do
    [ -f "$prefix/share/icons/hicolor/$icon" ] || fail "the entry's icon $icon is not installed"
done
echo "desktop files: the menu entry and the metadata are valid, with their command and icon"
