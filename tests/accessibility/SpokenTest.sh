#!/usr/bin/env bash
# Starts the real screen reader, Orca, on the real program and lets
# SpokenWalk.py work every window from the keyboard and compare what Orca says
# with what a learner who cannot see the screen must hear.
#
# Everything runs apart from the rest of the machine: an X server, a window
# manager, a session bus with the assistive technology bus, a speech server
# and Orca of the test's own, with a home, settings and runtime folder of its
# own, all stopped when the test ends. Orca's log of its speech is what is
# compared; the speech server writes each utterance it receives to a file.
# Exits 77 (skipped) where Orca cannot start here.
set -euo pipefail

skip() {
    echo "skipped: $*"
    exit 77
}

if [ -z "${QUELVANA_OWN_BUS:-}" ]; then
    for command in orca speech-dispatcher dbus-run-session xdotool openbox Xvfb; do
        command -v "$command" >/dev/null || skip "$command is not installed (tools/install-deps.sh test)"
    done
    /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip "python3-pyatspi is not installed"
    # Orca refuses to start beside another Orca of the same user, and the test
    # leaves every Orca it did not start alone.
    pgrep -u "$(id -u)" -x orca >/dev/null && skip "another Orca of this user is running"
    home=$(mktemp -d)
    mkdir -m 700 "$home/runtime"
    # The bus and what it starts for Orca read these: set before the bus starts.
    status=0
    QUELVANA_OWN_BUS=1 HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
        XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime" \
        dbus-run-session -- bash "$0" "$@" || status=$?
    rm -rf "$home"
    exit "$status"
fi

program=$(realpath "$1")
data=$(realpath "$2")
qt_version=$3
walk=$(realpath "$(dirname "$0")/SpokenWalk.py")
source "$(dirname "$0")/../e2e/XSession.sh"

# Started in the background and stopped with the X server at the end.
in_background() {
    "$@" &
    programs+=("$!")
}
waits_for() {
    local seconds=$1
    shift
    for _ in $(seq $((seconds * 10))); do "$@" && return 0; sleep 0.1; done
    return 1
}

in_background openbox >"$work/openbox.log" 2>&1
# What the bus starts (the accessibility bus, and Orca's own helpers) is to
# reach this X server; the bus was started before it was there.
dbus-update-activation-environment DISPLAY ${XAUTHORITY:+XAUTHORITY}
# Asking for the bus's address starts it; a program finds it only when it is
# already there as the program starts.
dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus org.a11y.Bus.GetAddress \
    >/dev/null

# The speech server: one module, which appends each utterance to a file, and
# a sound output that plays nothing.
mkdir -p "$work/speech/modules"
cat >"$work/speech/modules/to-file.conf" <<EOF
GenericExecuteSynth "printf '%s\\\\n' \'\$DATA\' >> $work/heard.txt"
GenericLanguage "en" "en" "utf-8"
AddVoice "en" "MALE1" "to-file"
EOF
cat >"$work/speech/speechd.conf" <<EOF
AddModule "to-file" "sd_generic" "to-file.conf"
DefaultModule to-file
DefaultLanguage "en"
AudioOutputMethod "alsa"
AudioALSADevice "null"
EOF
export SPEECHD_ADDRESS="unix_socket:$XDG_RUNTIME_DIR/speech.sock"
in_background speech-dispatcher --run-single --timeout 0 --config-dir "$work/speech" \
    --socket-path "$XDG_RUNTIME_DIR/speech.sock" --log-dir "$work/speech" \
    --pid-file "$work/speech/pid" >"$work/speech/out.log" 2>&1
waits_for 10 test -S "$XDG_RUNTIME_DIR/speech.sock" ||
    skip "the speech server did not start: $(tail -n 3 "$work/speech/out.log")"

# Orca's settings for the test: its log written line by line as it speaks, and
# no echo of each key typed, which would only lengthen what is compared.
mkdir -p "$work/orca"
cat >"$work/orca/orca-customizations.py" <<EOF
from orca import debug, settings
debug.debugFile.reconfigure(line_buffering=True)
settings.enableKeyEcho = False
EOF
in_background orca --user-prefs "$work/orca" --debug-file "$work/orca.log" >"$work/orca.out" 2>&1
orca_process=$!
# Orca takes a moment to end; the next Orca of this user refuses to start
# while it has not.
stop_orca() {
    kill "$orca_process" 2>/dev/null || return 0
    waits_for 10 eval '! kill -0 "$orca_process" 2>/dev/null' || kill -KILL "$orca_process" 2>/dev/null || true
}
trap 'stop_orca; cleanup' EXIT
started_orca() {
    grep -q "SPEECH OUTPUT: 'Screen reader on.'" "$work/orca.log" 2>/dev/null
}
waits_for 30 started_orca || skip "Orca did not start: $(tail -n 3 "$work/orca.out")"

cp "$data/data.txt" "$data/help.txt" "$data/reference.txt" "$work/"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_program "$work" "$program"
status=0
# What Orca says differs a little between its versions.
orca_version=$(orca --version 2>/dev/null | grep -oE '[0-9]+\.[0-9]+' | head -n 1)
/usr/bin/python3 "$walk" "$work/orca.log" "$work/data.txt" "$orca_version" "$qt_version" || status=$?
if [ "$status" -ne 0 ]; then
    echo "What the speech server received:"
    sed 's/^/  /' "$work/heard.txt" 2>/dev/null || true
    # Orca's whole log, which says why it spoke as it did, where it is asked for.
    if [ -n "${QUELVANA_ORCA_LOG:-}" ]; then
        cp "$work/orca.log" "$QUELVANA_ORCA_LOG"
        echo "Orca's log: $QUELVANA_ORCA_LOG"
    fi
fi
exit "$status"
