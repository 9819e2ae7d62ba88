# Shared by the tests that start the real program under a real X server and
# work it from outside as a user would. Source it; it starts Xvfb in a fresh
# folder $work and removes both when the test ends.
#
# Each step waits for what it needs (a window shown, a menu open, a line in
# data.txt), never for a set time, and gives up only after $patience seconds:
# on a busy machine, or in the sanitizer build, the program may be many times
# slower than on a quiet one, while a step that is met goes on at once. A step
# that is not met fails with what the test saw last.

# xdotool reads the text it is to type in the locale's encoding, and stops at
# the first accented letter in a shell without a locale (LANG=C). Everything the
# tests start runs in one UTF-8 locale, whatever the shell's.
export LC_ALL=C.UTF-8
patience=60

work=$(mktemp -d)
# The data.txt the test watches, and shows the end of when it fails.
word_file="$work/data.txt"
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
    describe_session >&2
    exit 1
}

# What the test saw last: the windows on the screen and a screenshot of it, the
# last lines of data.txt and the programs' output.
describe_session() {
    if [ -n "${DISPLAY:-}" ]; then
        echo "windows shown:"
        list_windows | sed 's/^/  /'
        save_screenshot
    fi
    if [ -f "$word_file" ]; then
        echo "the last lines of $word_file:"
        LC_ALL=C tail -n 5 "$word_file" | cat -v | sed 's/^/  /'
    fi
    if [ -s "$work/program.log" ]; then
        echo "the programs' last output:"
        tail -n 20 "$work/program.log" | sed 's/^/  /'
    fi
}
list_windows() {
    local id pid
    for id in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
        pid=$(xdotool getwindowpid "$id" 2>/dev/null) || pid="-"
        printf '%s, process %s%s: "%s"\n' "$id" "$pid" "$(is_popup "$id" && echo ", a popup")" \
            "$(xdotool getwindowname "$id" 2>/dev/null)"
    done
}
# The screenshot outlives the work folder, for the one who reads the failure.
save_screenshot() {
    if ! command -v import >/dev/null; then
        echo "no screenshot: ImageMagick's import is not installed"
        return
    fi
    local shot
    shot=$(mktemp --tmpdir --suffix=.png "quelvana-$(basename "$0" .sh)-XXXXXX")
    if import -window root "$shot" 2>/dev/null; then
        echo "screenshot: $shot"
    else
        rm -f "$shot"
        echo "no screenshot: import could not read the screen"
    fi
}

# Waits for the command to succeed, for $patience seconds at most.
until_true() {
    local deadline=$((SECONDS + patience))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# Xvfb picks a free display itself and writes its number.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
server=$!
until_true test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"
takes_clients() {
    xprop -root >/dev/null 2>&1
}
until_true takes_clients || fail "Xvfb on $DISPLAY takes no clients"

# Starts the program in the folder and notes its process in $started; any
# further arguments go before it, as in "start_program dir bash -c 'ulimit ...'".
start_program() {
    local folder=$1
    shift
    (cd "$folder" && exec env QT_QPA_PLATFORM=xcb "$@") >>"$work/program.log" 2>&1 &
    started=$!
    programs+=("$started")
}

# Whether data.txt holds the line (a pattern in the C locale, where "." stands
# for one byte of Windows-1252): the watched data.txt, or the file named.
holds() {
    LC_ALL=C grep -q "^$1"$'\r$' "${2:-$word_file}"
}

# A menu or other popup that the program opened: a window that no window
# manager would place. It bears the program's name as its title, as a message
# box does.
is_popup() {
    [[ $(xwininfo -id "$1" 2>/dev/null) == *"Override Redirect State: yes"* ]]
}
menu_open() {
    local id
    for id in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
        is_popup "$id" && return 0
    done
    return 1
}
# The windows shown whose titles begin with the text, of the given process when
# one is named; popups left out.
windows_named() {
    local id
    for id in $(xdotool search --onlyvisible ${2:+--all --pid "$2"} --name "^$1" 2>/dev/null); do
        is_popup "$id" || echo "$id"
    done
}
visible() {
    [ -n "$(windows_named "$@")" ]
}
gone() {
    ! visible "$@"
}
ended() {
    ! kill -0 "$1" 2>/dev/null
}
# The first window whose title begins with the text, of the given process when
# one is named, once one is shown; nothing when none came up.
window_named() {
    until_true visible "$@" && windows_named "$@" | head -n 1
    return 0
}
# Gives the window the keyboard; the keys sent after it reach that window.
focus() {
    timeout "$patience" xdotool windowfocus --sync "$1" ||
        fail "window $1 did not take the keyboard focus"
}
# Opens a menu from the keyboard and, once it is open, picks an item by its
# underlined letter.
menu() {
    xdotool key "alt+$1"
    [ -n "${2:-}" ] || return 0
    until_true menu_open || fail "alt+$1 opened no menu"
    xdotool key "$2"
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
