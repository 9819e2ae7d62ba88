# Shared by the tests that start the real program under a real X server and
# work it from outside as a user would. Source it; it starts Xvfb in a fresh
# folder $work and removes both when the test ends.

work=$(mktemp -d)
# What the program remembers for merging sync conflicts stays with the test.
export XDG_STATE_HOME="$work/state"
server=""
programs=()

cleanup() {
    for pid in "${programs[@]}"; do kill "$pid" 2>/dev/null || true; done
    [ -n "$server" ] && kill "$server" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Xvfb picks a free display itself and writes its number.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
server=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"

# Starts the program in the folder and notes its process in $started; any
# further arguments go before it, as in "start_program dir bash -c 'ulimit ...'".
start_program() {
    local folder=$1
    shift
    (cd "$folder" && exec env QT_QPA_PLATFORM=xcb "$@") >>"$work/program.log" 2>&1 &
    started=$!
    programs+=("$started")
}

# Whether data.txt in the work folder holds the line (a pattern in the C locale,
# where "." stands for one byte of Windows-1252).
holds() {
    LC_ALL=C grep -q "^$1"$'\r$' "$work/data.txt"
}
# Waits up to ten seconds for the command to succeed.
until_true() {
    for _ in $(seq 100); do "$@" && return 0; sleep 0.1; done
    return 1
}
visible() {
    xdotool search --onlyvisible --name "^$1" >/dev/null 2>&1
}
gone() {
    ! visible "$1"
}
ended() {
    ! kill -0 "$1" 2>/dev/null
}
# The first visible window whose title begins with the text, of the given
# process when one is named.
window_named() {
    local pid=${2:-}
    timeout 20 xdotool search --sync --onlyvisible ${pid:+--all --pid "$pid"} --name "^$1" |
        head -n 1 || true
}
focus() {
    xdotool windowfocus --sync "$1"
    sleep 0.3
}
# Opens a menu from the keyboard and picks an item by its underlined letter.
menu() {
    xdotool key "alt+$1"
    sleep 0.5
    [ -n "${2:-}" ] && xdotool key "$2"
    return 0
}
# In the focused main window of the process: File > Add, with the dialog that
# opens noted in $dialog and focused.
open_add_dialog() {
    menu f a
    dialog=$(window_named "Add a term" "$1")
    [ -n "$dialog" ] || fail "File > Add did not open the dialog"
    focus "$dialog"
}
# In the focused main window: File > Add, the four fields from the keyboard,
# and "Add definition".
add_term() {
    local pid=$1 english=$2 spanish=$3 note=$4
    open_add_dialog "$pid"
    xdotool type --delay 20 "$english"
    xdotool key Tab Tab
    xdotool type --delay 20 "$spanish"
    xdotool key Tab
    xdotool type --delay 20 "$note"
    xdotool key Tab space
}
