#!/usr/bin/env bash
# Two copies of the real program on one folder, under a real X server: each
# adds a term, the second from a list it read before the first one saved.
# data.txt must keep both.
set -euo pipefail

source "$(dirname "$0")/ProgramInFolder.sh"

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
until_true gone "Add a term" || fail "the first copy's dialog did not close"

# The "ó" comes from the dialog's own accent keypad, as a learner would give it.
# xdotool types a letter that the keyboard map lacks by changing the map for a
# moment, and a program slowed down (under AddressSanitizer, say) may read the
# key only after the map has changed back, and so lose the letter.
focus "$second_window"
open_add_dialog "$second"
xdotool type --delay 20 "wombat"
xdotool key Tab Tab
xdotool type --delay 20 "w"
# The fourth key of the keypad, "ó", 25 pixels square at x 80, y 176.
xdotool mousemove --window "$dialog" 92 188 click 1
xdotool type --delay 20 "mbat"
xdotool key Tab
xdotool type --delay 20 "el"
xdotool key Tab space
until_true holds "wombat = w.mbat(el)" || fail "the second copy did not save its term"
xdotool key Escape
until_true gone "Add a term" || fail "the second copy's dialog did not close"

quit_program "$first_window" "$first"
quit_program "$second_window" "$second"

holds "aardvark = cerdo hormiguero(el)" || fail "the second copy wrote the first one's term away"
[ "$(grep -c $'\r$' "$work/data.txt")" -eq "$(($(wc -l <"$data/data.txt") + 2))" ] ||
    fail "data.txt should hold the shipped terms and both new ones"
echo "two copies: both terms were kept"
