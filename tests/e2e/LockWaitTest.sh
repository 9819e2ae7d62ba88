#!/usr/bin/env bash
# The real program under a real X server while another copy keeps the folder
# locked: a save waits for it, and the keys the learner types meanwhile reach
# the fields they were typed into, both when the lock comes free within the
# wait and when the save gives up and says that another copy is saving.
set -euo pipefail

source "$(dirname "$0")/ProgramInFolder.sh"

# Another copy's save, stood in for by flock: takes the folder's lock, and
# keeps it until release_lock, however long the steps between take.
hold_lock() {
    coproc locker { flock -x "$work" sh -c 'echo held && read -r _'; }
    locker_pid=$locker_PID
    locker_input=${locker[1]}
    programs+=("$locker_pid")
    local said=""
    read -r -t "$patience" -u "${locker[0]}" said || true
    [ "$said" = held ] || fail "flock did not take the folder's lock"
}
release_lock() {
    echo >&"$locker_input"
    wait "$locker_pid" || fail "flock did not end cleanly"
}

start_program "$work" "$program"
app=$started
main=$(window_named "Quelvana" "$app")
[ -n "$main" ] || fail "the main window did not open"
focus "$main"

# Another copy holds the lock for longer than a save waits: the save is
# refused, and the field that the learner went back to keeps what was typed.
hold_lock
open_add_dialog "$app"
xdotool type --delay 20 "aardvark"
xdotool key Tab Tab
xdotool type --delay 20 "cerdo hormiguero"
# The keys after "Add definition" go in the same stroke, so that they come
# while the save waits, however slow the machine.
xdotool key --delay 20 Tab Tab space shift+Tab e l
box=$(window_named "quelvana$" "$app")
[ -n "$box" ] || fail "no box said that another copy is saving"
holds "aardvark = cerdo hormiguero" && fail "the term was saved under another copy's lock"
focus "$box"
xdotool key Return
until_true gone "quelvana$" || fail "the box did not close"
release_lock
focus "$dialog"
xdotool key Tab space
until_true holds "aardvark = cerdo hormiguero(el)" ||
    fail "the keys typed while the save waited were lost"

# The lock comes free within the wait, as soon as the keys are sent: the save
# goes through, and what was typed meanwhile goes into the emptied fields for
# the next term.
hold_lock
xdotool type --delay 20 "wombat"
xdotool key Tab Tab
xdotool type --delay 20 "uombat"
xdotool key --delay 20 Tab Tab space y a k Tab Tab y a k
release_lock
until_true holds "wombat = uombat" || fail "the save that waited for the lock did not go through"
xdotool key Tab Tab space
until_true holds "yak = yak" || fail "the keys typed while the save waited were lost"
xdotool key Escape
quit_program "$main" "$app"
echo "lock wait: every key typed while a save waited reached its field"
