#!/usr/bin/env bash
# Starts the real program with accessibility on, on a session bus of its own
# with the assistive technology bus beside it, and lets an AT-SPI client read
# its windows as a screen reader would.
set -euo pipefail

if [ -z "${QUELVANA_OWN_BUS:-}" ]; then
    QUELVANA_OWN_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi

program=$(realpath "$1")
data=$(realpath "$2")
reader=$(realpath "$(dirname "$0")/AccessibilityTree.py")
source "$(dirname "$0")/../e2e/XSession.sh"

# Asking for the bus's address starts it. A program finds it only when it is
# already there as the program starts.
dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus org.a11y.Bus.GetAddress \
    >/dev/null || fail "the accessibility bus did not start"

cp "$data/data.txt" "$data/help.txt" "$data/reference.txt" "$work/"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_program "$work" "$program"
/usr/bin/python3 "$reader" "$work/data.txt" || fail "a screen reader does not read the windows as it should"
