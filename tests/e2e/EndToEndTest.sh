#!/usr/bin/env bash
# Starts the real program under a real X server, in a folder of its own, and
# works it from outside as a user would: adds a term from the keyboard, clicks
# the hidden export in the help window, quits; then checks the files the
# program wrote.
set -euo pipefail

program=$(realpath "$1")
data=$(realpath "$2")
work=$(mktemp -d)
display_file="$work/display"
server=""
app=""

cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null || true
    [ -n "$server" ] && kill "$server" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Xvfb picks a free display itself and writes its number.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
server=$!
for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
[ -s "$display_file" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$display_file")"

cp "$data/data.txt" "$data/help.txt" "$data/reference.txt" "$work/"
(cd "$work" && exec env QT_QPA_PLATFORM=xcb "$program") >"$work/program.log" 2>&1 &
app=$!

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
holds_new_term() {
    grep -q $'^zebra crossing = paso de cebra(el)\r$' "$work/data.txt"
}
# Opens a menu from the keyboard and picks an item by its underlined letter.
menu() {
    xdotool key "alt+$1"
    sleep 0.5
    [ -n "${2:-}" ] && xdotool key "$2"
    return 0
}

window_named() {
    timeout 20 xdotool search --sync --onlyvisible --name "^$1" | head -n 1 || true
}
focus() {
    xdotool windowfocus --sync "$1"
    sleep 0.3
}

main=$(window_named "Quelvana")
[ -n "$main" ] || fail "the main window did not open"
focus "$main"

# File > Add, from the keyboard.
menu f a
dialog=$(window_named "Add a term")
[ -n "$dialog" ] || fail "File > Add did not open the dialog"
focus "$dialog"
xdotool type --delay 20 "zebra crossing"
xdotool key Tab Tab
xdotool type --delay 20 "paso de cebra"
xdotool key Tab
xdotool type --delay 20 "el"
xdotool key Tab space
until_true holds_new_term || fail "Add definition did not save the term"
# The dialog stays open for the next term; Escape leaves it.
xdotool key Escape
until_true gone "Add a term" || fail "the dialog did not close"

# Help, then a click on the blank label in its bottom-right corner.
focus "$main"
menu h
help=$(window_named "Help")
[ -n "$help" ] || fail "Help did not open"
focus "$help"
xdotool mousemove --window "$help" 460 286 click 1
until_true test -f "$work/exported.txt" || fail "the hidden export wrote no exported.txt"
xdotool key Escape
until_true gone "Help" || fail "the help window did not close"

focus "$main"
menu f q
until_true eval '! kill -0 "$app" 2>/dev/null' || fail "File > Quit did not end the program"
app=""

holds_new_term || fail "data.txt lacks the new term"
[ "$(grep -c $'\r$' "$work/data.txt")" -eq "$(($(wc -l <"$data/data.txt") + 1))" ] ||
    fail "data.txt should hold the shipped terms and the new one"
cmp -s "$work/data.txt" "$work/exported.txt" || fail "exported.txt differs from data.txt"
echo "end-to-end: the term was added, exported and kept"
