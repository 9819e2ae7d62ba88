#!/usr/bin/env bash
# Two copies of the real program on one folder, under a real X server: each
# adds a term, the second from a list it read before the first one saved.
# data.txt must keep both.
set -euo pipefail

program=$(realpath "$1")
data=$(realpath "$2")
source "$(dirname "$0")/XSession.sh"
source "$(dirname "$0")/WindowSteps.sh"

holds() {
    LC_ALL=C grep -q "^$1"$'\r$' "$work/data.txt"
}

cp "$data/data.txt" "$data/help.txt" "$data/reference.txt" "$work/"
start_program "$work" "$program"
first=$started
first_window=$(window_named "Quelvana" "$first")
start_program "$work" "$program"
second=$started
second_window=$(window_named "Quelvana" "$second")
[ -n "$first_window" ] && [ -n "$second_window" ] || fail "the two main windows did not open"

focus "$first_window"
add_term "$first" "aardvark" "cerdo hormiguero" "el"
until_true holds "aardvark = cerdo hormiguero(el)" || fail "the first copy did not save its term"
xdotool key Escape

focus "$second_window"
# ASCII only: xdotool types any other letter by remapping a key for a moment,
# and the program may read the key before it sees the new map.
add_term "$second" "walrus" "morsa" "la"
until_true holds "walrus = morsa(la)" || fail "the second copy did not save its term"
xdotool key Escape

quit_program "$first_window" "$first"
quit_program "$second_window" "$second"

holds "aardvark = cerdo hormiguero(el)" || fail "the second copy wrote the first one's term away"
[ "$(grep -c $'\r$' "$work/data.txt")" -eq "$(($(wc -l <"$data/data.txt") + 2))" ] ||
    fail "data.txt should hold the shipped terms and both new ones"
echo "two copies: both terms were kept"
