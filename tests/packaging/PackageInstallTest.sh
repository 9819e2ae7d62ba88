#!/usr/bin/env bash
# Installs the Debian package for real, starts the program from its menu entry
# with a home folder of its own, and removes the package again. Needs root; it
# stands aside, skipped, without root or where the package is installed already.
set -euo pipefail

deb=$(realpath "$1")
skip=77

if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: installing a package needs root"
    exit $skip
fi
installed() {
    dpkg-query -W -f='${Status}' quelvana 2>/dev/null | grep -q 'install ok installed'
}
if installed; then
    echo "skipped: quelvana is installed on this machine already, and stays as it is"
    exit $skip
fi

source "$(dirname "$0")/../e2e/XSession.sh"
source "$(dirname "$0")/../e2e/WindowSteps.sh"
remove() {
    DEBIAN_FRONTEND=noninteractive apt-get remove --purge -y -qq -o DPkg::Lock::Timeout=120 \
        quelvana >/dev/null
}
trap 'if installed; then remove || true; fi; cleanup' EXIT

DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    -o DPkg::Lock::Timeout=120 "$deb" >"$work/apt.log" 2>&1 || fail "apt-get install: $(cat "$work/apt.log")"
[ "$(command -v quelvana)" = /usr/bin/quelvana ] || fail "the package put no quelvana command on the path"

export HOME="$work/home"
mkdir -p "$HOME"
QT_QPA_PLATFORM=xcb gio launch /usr/share/applications/example.quelvana.Quelvana.desktop \
    >"$work/program.log" 2>&1 || fail "the menu entry did not start: $(cat "$work/program.log")"
main=$(window_named "Quelvana")
[ -n "$main" ] || fail "the menu entry opened no main window: $(cat "$work/program.log")"
app=$(xdotool getwindowpid "$main")
programs+=("$app")
cmp -s /usr/share/quelvana/shipped/data.txt "$HOME/.local/share/quelvana/data.txt" ||
    fail "the program started from the menu did not fill the learner's folder"
quit_program "$main" "$app"

remove || fail "apt-get remove failed"
! installed || fail "the package is still installed"
for path in /usr/bin/quelvana /usr/libexec/quelvana /usr/share/quelvana \
    /usr/share/applications/example.quelvana.Quelvana.desktop; do
    [ ! -e "$path" ] || fail "$path is left after the package was removed"
done
echo "package: installed, started from its menu entry and removed cleanly"
