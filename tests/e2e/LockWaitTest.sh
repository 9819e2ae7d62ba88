#!/usr/bin/env bash
# The real program under a real X server while another copy keeps the folder
# locked: a save waits for it, and the keys the learner types meanwhile reach
# the fields they were typed into, both when the lock comes free within the
# wait and when the save gives up and says that another copy is saving.
set -euo pipefail

source "$(dirname "$0")/ProgramInFolder.sh"

start_program "$work" "$program"
app=$started
main=$(window_named "Quelvana" "$app")
[ -n "$main" ] || fail "the main window did not open"
focus "$main"

# Another copy holds the lock for longer than a save waits: the save is
# refused, and the field that the learner went back to keeps what was typed.
flock -x "$work" sleep 4 &
holder=$!
add_term "$app" "aardvark" "cerdo hormiguero" ""
xdotool key shift+Tab
xdotool type --delay 20 "el"
box=$(window_named "quelvana$" "$app")
[ -n "$box" ] || fail "no box said that another copy is saving"
holds "aardvark = cerdo hormiguero" && fail "the term was saved under another copy's lock"
focus "$box"
xdotool key Return
until_true gone "quelvana$" || fail "the box did not close"
wait "$holder"
focus "$dialog"
xdotool key Tab space
until_true holds "aardvark = cerdo hormiguero(el)" ||
    fail "the keys typed while the save waited were lost"

# The lock comes free within the wait: the save goes through, and what was
# typed meanwhile goes into the emptied fields for the next term.
flock -x "$work" sleep 0.5 &
holder=$!
xdotool type --delay 20 "wombat"
xdotool key Tab Tab
xdotool type --delay 20 "uombat"
xdotool key Tab Tab space
xdotool type --delay 20 "yak"
xdotool key Tab Tab
xdotool type --delay 20 "yak"
wait "$holder"
until_true holds "wombat = uombat" || fail "the save that waited for the lock did not go through"
xdotool key Tab Tab space
until_true holds "yak = yak" || fail "the keys typed while the save waited were lost"
xdotool key Escape
quit_program "$main" "$app"
echo "lock wait: every key typed while a save waited reached its field"
